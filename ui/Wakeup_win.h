// TWakeupForm: the alarm notification window. It shows the alarm in front of every window (or a
// pop-up alert in its place), turns the volume and the monitor on, plays the sound, offers Snooze
// and OK, counts how late the alarm is, and collects the alarms that come while it is open.
#pragma once

#include "alarm/SystemVolume.h"
#include "alarm/Wakeup.h"
#include "core/DateTime.h"
#include "core/Engine.h"
#include "core/ListCommands.h"
#include "framework/Alert_win.h"
#include "framework/Controls_win.h"
#include "framework/ImageList_win.h"
#include "framework/Timer_win.h"
#include "settings/ProgramOptions.h"
#include "ui/KxForms_win.h"

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

// What the notification window asks of Windows; tests replace it.
class AlarmSystem {
public:
    virtual ~AlarmSystem() = default;
    virtual bool Win10OrLater() = 0;
    virtual void MonitorPowerOn() = 0;  // WM_SYSCOMMAND / SC_MONITORPOWER -1 to the application window
    virtual void NudgeMouse() = 0;      // a synthetic relative mouse move of (0, 0)
    virtual void Wait(unsigned ms) = 0; // blocks the main thread
    virtual void BringToFront(HWND window) = 0;
    virtual COLORREF ContentBackground() = 0; // the current look's content background
};

// The parts the window acts through, wired once by the program. A missing part is left out of
// its step; a missing system is Windows itself.
struct WakeupParts {
    AlarmSound* sound = nullptr;
    AlarmVolume* volume = nullptr;
    const AlarmOptions* options = nullptr; // the snooze length
    AlarmEngine* engine = nullptr;         // the resume moment and the tray
    AlarmHighlight* floating = nullptr;
    SnoozeIndicator* snoozeIndicator = nullptr;
    AlarmSystem* system = nullptr;
};

class TWakeupForm : public TKxForm, public AlarmNotifier, public AlarmDisplay, public AlarmFront, public AlarmControl {
public:
    explicit TWakeupForm(const WakeupParts& parts = {});
    ~TWakeupForm() override;
    // The engine is made with this window as its alarm display, so it comes afterwards.
    void SetEngine(AlarmEngine* engine) { parts_.engine = engine; }

    // AlarmNotifier
    void ShowAlarm(const std::wstring& line) override;
    void DismissAlarm() override;
    void CancelSnooze() override;
    std::wstring AlarmLine() override { return alarmLine_; }
    bool Visible() override { return fw::Form::Visible(); }

    void UpdateAlarmClock() override;
    // While an alarm is active: the window or its pop-up alerts in front of every window again
    // (after another window, ours or another program's, was activated or pressed over them).
    void KeepInFront() override;
    void ApplyLanguage() override;

    // The pictures of the pop-up alert (a picture list and its index), at every dpi. Without it
    // the alert takes the main picture list at its own dpi's size, or the program's icon where the
    // list is missing.
    void SetAlertPicture(const fw::ImageList* images, int index);

    const std::wstring& AlarmSummary() const { return alarmSummary_; }
    bool AlarmActive() const override { return alarmActive_; }
    const MonitorOnSequence& MonitorOn() const { return monitorOn_; }

    fw::Label lblOverdue;
    fw::Label lblTime;
    fw::Label lblInfo;
    fw::Button btnSnooze;
    fw::Button btnOK;
    fw::Timer tmrSnooze{0};
    fw::Timer tmrMonitorOn{MonitorOnSequence::kIntervalMs};
    fw::AlertManager KxAlert;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    static fw::FormOptions Options();
    void FormHide();
    void btnOKClick();
    void btnSnoozeClick();
    void tmrSnoozeTimer();
    void CloseAlertsSilently();
    int SnoozeSeconds();
    fw::FontSpec FontOfSize(int points) const;
    const fw::ImageList* AlertPicturesAt(int dpi);
    void LayoutButtons();

    std::wstring alarmLine_;
    DateTime alarmMoment_;
    std::wstring alarmSummary_;
    bool alarmActive_ = false;
    bool dismissing_ = false;
    bool hiding_ = false; // inside the window's own hiding
    MonitorOnSequence monitorOn_;
    bool snoozeOffered_ = false; // the shown alarm's snooze, which the buttons' layout follows
    std::map<int, std::unique_ptr<fw::ImageList>> iconLists_; // by size; alerts keep pointing at theirs
    WakeupParts parts_;
    const fw::ImageList* alertImages_ = nullptr;
    int alertImageIndex_ = -1;
};
