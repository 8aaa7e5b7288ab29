// TAlarmForm: the timer edit dialog. It loads its controls from the record when it is shown and
// stores them into it on OK; it previews sounds, hands the user's last sound and volume to the
// program's options as the defaults of new timers, and opens the timer as an online timer. TAlarmEditor holds the one
// instance behind TimerEditor and makes it anew when the look changes.
#pragma once

#include "alarm/SoundEngine.h"
#include "alarm/SystemVolume.h"
#include "core/ListCommands.h"
#include "framework/Controls_win.h"
#include "framework/DateTimeEdit_win.h"
#include "framework/Dialogs_win.h"
#include "framework/ImageList_win.h"
#include "framework/Timer_win.h"
#include "settings/ProgramOptions.h"
#include "ui/AlarmRules.h"
#include "ui/KxForms_win.h"
#include "ui/Themes.h"
#include "ui/WebLinks.h"

#include <memory>
#include <string>

// Whether this computer wakes from sleep for a timer (the first start tests it).
class WakeSupport {
public:
    virtual ~WakeSupport() = default;
    virtual bool WakeSupported() = 0;
};

// What the dialog asks of Windows; tests replace it.
class AlarmFormSystem {
public:
    virtual ~AlarmFormSystem() = default;
    virtual void OpenUrl(const std::wstring& url) = 0;                         // ShellOpen
    virtual bool OnlineTimerAvailable() = 0;                                   // quorvant::OnlineTimerAvailable
    virtual void OpenOnlineTimer(const quorvant::OnlineTimerInput& input) = 0; // quorvant::OpenOnlineTimer
    virtual bool LightTheme() = 0;                                             // light
    virtual bool RunFileDialog(fw::FileDialog& box, HWND owner) = 0;           // the system's box
};

// The parts the dialog acts through, wired once by the program. A missing part is left out of its
// step (no wake support: supported; no random source: 0); a missing system is Windows itself.
struct AlarmFormServices {
    SoundEngine* sound = nullptr;
    SystemVolume* volume = nullptr;
    SavedSystemVolume* savedVolume = nullptr;
    WakeSupport* wake = nullptr;
    RandomSource* random = nullptr;
    AlarmFormSystem* system = nullptr;
    fw::Form* owner = nullptr;         // the dialog is centred on it
    ProgramOptions* options = nullptr; // keeps the last sound and volume; none: they are not kept
};

class TAlarmForm : public TKxForm {
public:
    explicit TAlarmForm(AlarmFormServices services);
    ~TAlarmForm() override;

    // Loads the record, shows the dialog modally and on OK stores into the record.
    bool Execute(TTimerRecord& record);
    void ApplyLanguage() override;
    // Play (false) or Stop (true) picture on the play button; the sound engine calls it.
    void SetPlayButtonPlaying(bool playing);
    // ilMain at the size for the window's scale factor (AlarmFormPictureSize), then the texts.
    void RefreshPictures();
    // What the controls hold now.
    AlarmFormValues ReadControls() const;
    void LoadControls(const AlarmFormValues& values);

    fw::RadioButton rbCountdown, rbDateTime;
    fw::GroupBox gbCountdown;
    fw::Label lblHours, lblMinutes, lblSeconds;
    fw::SpinEdit edtHours, edtMinutes, edtSeconds;
    fw::Label lblOnZero;
    fw::ComboBox cbOnZero;
    fw::CheckBox chkMetronome;
    fw::GroupBox gbDateTime;
    fw::Label lblDateTime;
    fw::DateTimeEdit edtDateTime;
    fw::Label lblOccurs;
    fw::ComboBox cbOccurs;
    fw::Label lblLabel;
    fw::Memo memoLabel;
    fw::CheckBox chkWindow;
    fw::GroupBox gbAlarm;
    fw::CheckBox chkShowMessage;
    fw::Label lblSound;
    fw::ComboBox cbSound;
    fw::Button btnPlaySound; // a picture only; a push button so that the keyboard reaches it
    fw::Button btnSoundFile;
    fw::CheckBox chkVolumeOn;
    fw::TrackBar trbVolume;
    fw::Label lblVolume;
    fw::CheckBox chkSoundLoop, chkSnooze, chkWakeup;
    fw::Label lblWakeup;
    fw::CheckBox chkMonitorOn;
    fw::Button btnOpenWebsite, btnOk, btnCancel;
    fw::FileDialog odAudio;
    fw::Timer tmrCorrectFormPosition{50};

    // Handlers, public so that tests can run them as a click would.
    void rbModeClick();
    void cbSoundChange();
    void btnPlaySoundClick() { PlaySound(true); }
    void btnSoundFileClick();
    void trbVolumeChange();
    void chkVolumeOnClick();
    void lblWakeupClick();
    void btnOpenWebsiteClick();
    void btnOkClick();

private:
    static fw::FormOptions Options(fw::Form* owner);
    void FormShow();
    void ApplyWakeOption();
    void SelectMode(bool dateTime);
    void PlaceVolumeControls();
    void FitSoundRow();
    void PlaySound(bool clicked);
    void FitToCancelButton();

    AlarmFormServices services_;
    TTimerRecord* record_ = nullptr;
    std::wstring loadedWindow_; // the descriptor of the record being edited, kept from load to OK
    bool showing_ = false;      // the volume handlers keep no defaults while the dialog loads
    const fw::ImageList* pictures_ = nullptr; // shared (SharedPictureList)
};

// The edit dialog behind the commands' interface; Recreate makes a new instance (a switch of the
// look) without the commands noticing.
class TAlarmEditor : public TimerEditor, public PlayButtonView, public EditDialogLook {
public:
    // The dialog is made at its first need, in the look and language of that moment.
    explicit TAlarmEditor(AlarmFormServices services);
    bool IsOpen() override;
    bool Edit(TTimerRecord& record) override;
    // Drops the dialog so that its next need makes it anew (in the current look); an open one is
    // dropped once it closes.
    void Recreate() override;
    // The pictures for the window's scale factor (after a dpi or system setting change).
    void RefreshPictures() override;
    // The dialog, made here when it is not made yet.
    TAlarmForm& Form();
    bool Made() const { return form_ != nullptr; }
    void SetPlayButtonPlaying(bool playing) override {
        if (form_) form_->SetPlayButtonPlaying(playing);
    }

private:
    AlarmFormServices services_;
    std::unique_ptr<TAlarmForm> form_;
    bool recreatePending_ = false; // a switch of the look came while the dialog was open
};
