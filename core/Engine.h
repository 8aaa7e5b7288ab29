// The per-second engine: the next-alarm scan, firing, the overdue pass and the tick, as decisions
// over the program's timer list. The clock is NowSeconds (tests inject one); the waitable timers,
// the windows and the alarm window come in through the interfaces below (Engine_win.h binds the
// timers to Windows; the windows implement the roles they act in).
#pragma once

#include "core/DateTime.h"
#include "core/TimerList.h"
#include "core/TimerRecord.h"
#include "support/IntervalTimer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 1 January 5000: no moment found.
inline constexpr DateTime kNoMoment = DateTime::FromDate(std::chrono::year{5000} / 1 / 1);
// The wake timer rings this long before the alarm, so the machine is up when it is due.
inline constexpr int64_t kWakeLeadSeconds = 10;
// A parked timer is set this far after TickMoment.
inline constexpr int64_t kParkDays = 365;
// The list is refreshed this long after the system time changed.
inline constexpr unsigned kTimeChangeRefreshMs = 15000;

// What the scan of RefreshTimers finds.
struct TimerScan {
    int nextIndex = -1;         // first line in list order with the earliest moment ahead
    DateTime next = kNoMoment;  // its AlarmTime
    DateTime wake = kNoMoment;  // the earliest moment ahead of a timer that wakes the computer
    bool metronome = false;     // a timer with its moment ahead ticks
    bool noTimerEnabled = true; // no line is enabled at all
    bool operator==(const TimerScan&) const = default;
};
// Only enabled lines whose AlarmTime lies after tickMoment count for the moments and the metronome.
TimerScan ScanTimers(const std::vector<std::wstring>& lines, DateTime tickMoment);

// The line's change when a non-recurring timer fires: "Restart timer" counts again from the
// second after tickMoment, "Run as stopwatch" counts up from tickMoment, everything else stops at
// its full duration. A recurring date-time timer is left to the overdue pass: nullopt.
std::optional<TTimerRecord> FiredRecord(std::wstring_view line, DateTime tickMoment);
// The overdue pass's rule for one line (enabled or not) whose AlarmTime is at or before
// tickMoment: a date-time timer is armed (a recurring one moves past now, a one-time one counts
// up), a "Stop timer" countdown is switched off, a "Restart timer" countdown is armed again.
// nullopt when the line is not overdue or the rule leaves it as it is.
std::optional<TTimerRecord> SettledOverdueRecord(std::wstring_view line, DateTime tickMoment);

// The tray: the stopped icon while no timer is enabled; the hint names the next timer to fire.
std::wstring TrayHintText(const TimerList& list, const TimerScan& scan);
// The main window's title while it shows: long date, long time, " - Quorvant".
std::wstring TickCaptionText(DateTime tickMoment);

// What the per-second tick serves. With none of it the program need not wake each second: alarms
// keep their own waitable timer.
struct TickNeeds {
    bool mainWindowVisible = false;  // its title and the list's time column
    bool floatingWindows = false;    // each counts its timer
    bool alarmWindowVisible = false; // its clock and overdue label
    bool metronome = false;          // a tick sound each second
};
bool TickNeeded(const TickNeeds& needs);

// When the tick comes: at the start of every wall-clock second. After a tick the next one
// is the following whole second (one tick and no backlog after a forward jump); a clock set back
// is noticed when the next tick lies more than a second ahead, and the tick comes at once. Paused,
// no tick is due until Resume, which ticks next at the first boundary after its moment.
class TickSchedule {
public:
    // Sleeps are capped so a clock set back is noticed within this time.
    static constexpr int64_t kMaxSleepMs = 1000;
    // MillisecondsToWait while paused: no tick until resumed.
    static constexpr int64_t kNoTick = -1;

    void Start(DateTime now) {
        next_ = now.WholeSeconds();
        paused_ = false;
    }
    DateTime NextTick() const { return next_; }
    // 0 when the tick is due; kNoTick while paused; otherwise how long to sleep (at most kMaxSleepMs).
    int64_t MillisecondsToWait(DateTime nowWithMs);
    void TickDone(DateTime nowWithMs);
    void Pause() { paused_ = true; }
    bool Paused() const { return paused_; }
    // The second that resumes was refreshed already by what needed the tick again.
    void Resume(DateTime nowWithMs);

private:
    DateTime next_;
    bool paused_ = false;
};

// The alarm timer waits for the next alarm (TTimerThread fires it); the wake timer only wakes the
// computer. Both are set at local moments; false when the system refused.
class EngineTimers {
public:
    enum Which { Alarm, Wake };
    virtual ~EngineTimers() = default;
    virtual bool Arm(Which timer, DateTime localMoment, bool wakeUp) = 0;
    // Whether the tick comes each second, or nothing wakes for it until told otherwise.
    virtual void SetTicking(bool /*on*/) {}
};

// What gets ready for the next alarm: told at each arming the moment the alarm timer is set for and
// the first line due then; kNoMoment and no line while it is parked.
class NextAlarmWatch {
public:
    virtual ~NextAlarmWatch() = default;
    virtual void NextAlarmArmed(DateTime moment, const std::wstring& line) = 0;
};

// The engine as the list commands and the main window drive it: the second they count from, and
// the refresh after a change (sorts, saves, arms and shows).
class TimerSchedule {
public:
    virtual ~TimerSchedule() = default;
    virtual DateTime TickMoment() const = 0;
    virtual void RefreshTimers() = 0;
};

// The list's order the user picks in the main window: the engine sorts by it and refreshes.
class ListOrder {
public:
    virtual ~ListOrder() = default;
    virtual void Arrange(int arrangement) = 0;
};

// A window that counts each second may have come or gone: the engine sees whether the tick is
// still needed.
class TickDemand {
public:
    virtual ~TickDemand() = default;
    virtual void UpdateTicking() = 0;
};

// Windows' notifications the main window receives, and its showing: the engine answers them.
class EngineEvents {
public:
    virtual ~EngineEvents() = default;
    virtual void RefreshDisplay() = 0; // the time texts brought up to date
    virtual void SystemTimeChanged() = 0;
    virtual void PowerBroadcast(uintptr_t event) = 0;
};

// The roles the engine shows and hands over through, each implemented by the part that acts; the
// program wires them once.
// The main window: its title and list while it shows, and the commands' states after a refresh.
class TimerListView {
public:
    virtual ~TimerListView() = default;
    virtual bool ListShowing() = 0;
    virtual void ShowTickCaption(const std::wstring& caption) = 0;
    virtual void RepaintTimerList() = 0;
    virtual void UpdateListActions() = 0;
};

// The tray icon: the stopped picture while no timer is enabled; the hint names the next timer.
class TrayView {
public:
    virtual ~TrayView() = default;
    virtual void UpdateTray(bool noTimerEnabled, const std::wstring& hint) = 0;
};

// The floating windows: a moment each at a tick, rebuilt from the list after a refresh.
class MomentWindows {
public:
    virtual ~MomentWindows() = default;
    virtual std::vector<std::wstring> Ids() const = 0;           // each 9 characters, untrimmed
    virtual void ShowMoment(size_t window, DateTime moment) = 0; // DateTime(): nothing to show
    virtual void Rebuild() = 0;
};

// The notification window: an alarm that fires, and its clock at each tick while it shows.
class AlarmDisplay {
public:
    virtual ~AlarmDisplay() = default;
    virtual void ShowAlarm(const std::wstring& line) = 0;
    virtual bool Visible() = 0;
    virtual void UpdateAlarmClock() = 0;
};

// The metronome's tick, once a second while a timer with the option counts.
class Metronome {
public:
    virtual ~Metronome() = default;
    virtual void PlayMetronomeTick() = 0;
};

// Whether the program is ending: nothing is shown or rebuilt any more.
class ApplicationState {
public:
    virtual ~ApplicationState() = default;
    virtual bool ApplicationEnding() = 0;
};

struct EngineViews {
    TimerListView& list;
    TrayView& tray;
    MomentWindows& floating;
    AlarmDisplay& alarm;
    Metronome& metronome;
    ApplicationState& application;
};

// What the notification window asks of the engine: the moment of the last resume, and the tray
// back to what the last scan found, without the alarm's picture.
class AlarmEngine {
public:
    virtual ~AlarmEngine() = default;
    virtual DateTime ResumeMoment() const = 0;
    virtual void ShowTrayState() = 0;
};

// The engine's state, owned by the program. Main thread only: the tick timer keeps the moment of
// its next tick in a TickSchedule of its own.
class TimerEngine : public AlarmEngine, public TimerSchedule, public ListOrder, public TickDemand, public EngineEvents {
public:
    // timeChangeTimer: the program's single-shot 15 s timer for the refresh after a clock change.
    TimerEngine(TimerListStore& store, EngineTimers& timers, const EngineViews& views, IntervalTimer& timeChangeTimer);
    TimerEngine(const TimerEngine&) = delete;
    TimerEngine& operator=(const TimerEngine&) = delete;

    void SetArrangeBy(int arrangeBy) { arrangeBy_ = arrangeBy; }
    void SetNextAlarmWatch(NextAlarmWatch* watch) { nextAlarmWatch_ = watch; }
    void Arrange(int arrangement) override {
        SetArrangeBy(arrangement);
        RefreshTimers();
    }

    void RefreshTimers() override;
    void Tick();                    // RefreshDisplay, then the alarm window's clock and the metronome
    void RefreshDisplay() override; // TickMoment from the clock, the main window and the floating windows
    void FireNextTimer();
    void OverduePass();

    // What the tick serves now, from the host and the metronome.
    TickNeeds CurrentTickNeeds();
    // Pauses the ticks when nothing needs them and resumes them when something does again: at
    // each tick's display, after each refresh, and whenever the program sees that a window that
    // counts may have appeared.
    // While paused, TickMoment follows the clock, as the ticks would have moved it.
    void UpdateTicking() override;
    bool TicksPaused() const { return ticksPaused_; }

    // Windows' notifications.
    void SystemTimeChanged() override;
    void PowerBroadcast(uintptr_t event) override;

    // A tick still on its way (its timer message comes after input and paint) must not arm a timer
    // a second short: a command counts from the current second at the latest.
    DateTime TickMoment() const override {
        return ticksPaused_ ? CurrentSecond() : std::max(tickMoment_, CurrentSecond());
    }
    void SetTickMoment(DateTime moment) { tickMoment_ = moment; }
    int NextIndex() const { return scan_.nextIndex; }
    const TimerScan& LastScan() const { return scan_; }
    bool MetronomeOn() const { return metronomeOn_; }
    bool NoTimerEnabled() const { return scan_.noTimerEnabled; }
    DateTime ResumeMoment() const override { return resumeMoment_; }
    void ShowTrayState() override;
    bool StartupDone() const { return startupDone_; }
    void SetStartupDone() { startupDone_ = true; }

private:
    void ArmOrPark(EngineTimers::Which timer, DateTime moment, bool wakeUp);
    int FindLine(const std::wstring& line, int preferred, const std::vector<bool>& handled) const;
    DateTime CurrentSecond() const; // NowSeconds, held at an early firing's second until it comes
    void CatchUpPausedTicks();      // the second a running tick would have reached
    // The tick's needs with the floating windows' presence already known (the display has their
    // ids at hand), and the pause or resume they call for.
    TickNeeds TickNeedsWith(bool floatingWindows);
    void ApplyTickNeeds(const TickNeeds& needs);

    TimerListStore& store_;
    TimerList& list_;
    EngineTimers& timers_;
    EngineViews views_;
    IntervalTimer& timeChange_;
    NextAlarmWatch* nextAlarmWatch_ = nullptr;
    int arrangeBy_ = 0;
    DateTime tickMoment_;
    TimerScan scan_;
    bool metronomeOn_ = false;
    // The line each floating window showed at the last tick (-1: none), checked and only looked up
    // again when the list no longer holds the window's id there.
    std::vector<int> floatingLines_;
    DateTime resumeMoment_;
    DateTime settledEarly_; // the due second of the last firing whose signal came early
    bool startupDone_ = false;
    bool ticksPaused_ = false;
};

// The power events after which ResumeMoment is taken: resume after a user's suspend, and the
// automatic resume.
inline constexpr uintptr_t kPowerResumeSuspend = 7, kPowerResumeAutomatic = 18;
