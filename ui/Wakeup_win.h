// TWakeupForm: the alarm notification window. It shows the alarm in front of every window (or a
// pop-up alert in its place), turns the volume and the monitor on, plays the sound, offers Snooze
// and OK, counts how late the alarm is, and collects the alarms that come while it is open.
#pragma once

#include "alarm/Wakeup.h"
#include "core/DateTime.h"
#include "core/ListCommands.h"
#include "framework/Alert_win.h"
#include "framework/Controls_win.h"
#include "framework/ImageList_win.h"
#include "framework/Timer_win.h"
#include "ui/KxForms_win.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// What the window reaches outside itself; the program fills these once. Empty hooks do
// nothing; the system services have working defaults, which tests replace.
struct WakeupHooks {
    // The sound engine: PlayAlarmSound(sound, loop, openNonAudio, reportErrors), StopAlarmSound
    // (which also restores the volume) and StartPlayDurationTimer.
    std::function<void(const std::wstring& sound, bool loop)> playAlarmSound;
    std::function<void()> stopAlarmSound;
    std::function<void()> startPlayDurationTimer;
    // The saved system volume and the volume object.
    std::function<void()> rememberSystemVolume;
    std::function<void(bool mute)> setSystemMute;
    std::function<void(int level)> setSystemVolume;
    // The snooze interval in seconds ("SnoozeTime", never below a second), as the program keeps it.
    std::function<int()> snoozeTime;
    // The engine's ResumeMoment.
    std::function<DateTime()> resumeMoment;
    // The floating window whose id is exactly this: its highlight is switched on and whether it
    // is always on top comes back; nullopt when there is none.
    std::function<std::optional<bool>(const std::wstring& windowId)> highlightFloatingWindow;
    std::function<void()> unhighlightFloatingWindows;
    // Takes the floating windows out of full screen, as for a dialog, so nothing covers the alarm.
    std::function<void()> leaveFullScreen;
    // The main window: the tray icon back to its normal picture, and the "Cancel Snooze" command
    // with the separator above it shown or hidden.
    std::function<void()> resetTrayIcon;
    std::function<void(bool visible)> setCancelSnoozeVisible;

    // System services (defaults: the real ones).
    std::function<bool()> win10OrLater;
    std::function<void()> monitorPowerOn;        // WM_SYSCOMMAND / SC_MONITORPOWER -1 to the application window
    std::function<void()> nudgeMouse;            // a synthetic relative mouse move of (0, 0)
    std::function<void(unsigned ms)> wait;       // blocks the main thread
    std::function<void(HWND)> bringToFront;      // BringWindowToFront
    std::function<COLORREF()> contentBackground; // the current look's content background
};

class TWakeupForm : public TKxForm, public AlarmNotifier {
public:
    TWakeupForm();
    ~TWakeupForm() override;

    WakeupHooks Hooks;

    // AlarmNotifier
    void ShowAlarm(const std::wstring& line) override;
    void DismissAlarm() override;
    void CancelSnooze() override;
    std::wstring AlarmLine() override { return alarmLine_; }
    bool Visible() override { return fw::Form::Visible(); }

    void UpdateAlarmClock();
    // While an alarm is active: the window or its pop-up alerts in front of every window again
    // (after another window, ours or another program's, was activated or pressed over them).
    void KeepInFront();
    void ApplyLanguage() override;

    // The pictures of the pop-up alert (a picture list and its index), at every dpi. Without it
    // the alert takes the main picture list at its own dpi's size, or the program's icon where the
    // list is missing.
    void SetAlertPicture(const fw::ImageList* images, int index);

    const std::wstring& AlarmSummary() const { return alarmSummary_; }
    bool AlarmActive() const { return alarmActive_; }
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
    const fw::ImageList* alertImages_ = nullptr;
    int alertImageIndex_ = -1;
};
