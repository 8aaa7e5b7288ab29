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

#include <functional>
#include <memory>
#include <string>

// What the dialog uses of the program.
struct AlarmFormServices {
    SoundEngine* sound = nullptr;
    SystemVolume* volume = nullptr;
    SavedSystemVolume* savedVolume = nullptr;
    std::function<bool()> wakeSupported;                                // none: supported
    std::function<unsigned(unsigned limit)> random;                     // 0 <= result < limit
    std::function<void(const std::wstring& url)> openUrl;               // none: ShellOpen
    std::function<bool()> onlineTimerAvailable;                         // none: quorvant::OnlineTimerAvailable
    std::function<void(const quorvant::OnlineTimerInput&)> openOnlineTimer;   // none: quorvant::OpenOnlineTimer
    std::function<bool()> lightTheme;                                   // none: light
    std::function<bool(fw::FileDialog& box, HWND owner)> runFileDialog; // none: the system's box
    fw::Form* owner = nullptr;                                          // the dialog is centred on it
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
    void SetVolume(SystemVolume* volume, SavedSystemVolume* saved) {
        services_.volume = volume;
        services_.savedVolume = saved;
    }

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
class TAlarmEditor : public TimerEditor {
public:
    // The dialog is made at its first need, in the look and language of that moment.
    explicit TAlarmEditor(AlarmFormServices services);
    bool IsOpen() override;
    bool Edit(TTimerRecord& record) override;
    // Drops the dialog so that its next need makes it anew (in the current look); an open one is
    // dropped once it closes.
    void Recreate();
    // The pictures for the window's scale factor (after a dpi or system setting change).
    void RefreshPictures();
    // The volume helper comes after the dialog at start-up.
    void SetVolume(SystemVolume* volume, SavedSystemVolume* saved) {
        services_.volume = volume;
        services_.savedVolume = saved;
        if (form_) form_->SetVolume(volume, saved);
    }
    // The dialog, made here when it is not made yet.
    TAlarmForm& Form();
    bool Made() const { return form_ != nullptr; }
    void SetPlayButtonPlaying(bool playing) {
        if (form_) form_->SetPlayButtonPlaying(playing);
    }

private:
    AlarmFormServices services_;
    std::unique_ptr<TAlarmForm> form_;
    bool recreatePending_ = false; // a switch of the look came while the dialog was open
};
