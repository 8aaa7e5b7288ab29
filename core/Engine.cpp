#include "core/Engine.h"

#include "core/LocaleFormats.h"
#include "core/TimeMath.h"
#include "support/AppError.h"
#include "support/KxLib.h"

#include <algorithm>
#include <unordered_map>

namespace {

// A signal may reach FireNextTimer after the list was re-armed for a later timer (the firing was
// already on its way to the main thread); such a timer is not due yet and must not ring early.
constexpr int64_t kEarlySignalToleranceMs = 500;

std::wstring WindowIdOf(std::wstring_view line) {
    return PadRight(ReadWindow(line), 9);
}

} // namespace

TimerScan ScanTimers(const std::vector<std::wstring>& lines, DateTime tickMoment) {
    TimerScan scan;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (!ReadEnabled(line)) continue;
        scan.noTimerEnabled = false;
        DateTime t = ReadAlarmTime(line);
        if (t <= tickMoment) continue;
        if (t < scan.next) { // strictly: the first line wins a tie
            scan.next = t;
            scan.nextIndex = static_cast<int>(i);
        }
        if (t < scan.wake && ReadWakeUp(line)) scan.wake = t;
        if (ReadMetronome(line)) scan.metronome = true;
    }
    return scan;
}

std::optional<TTimerRecord> FiredRecord(std::wstring_view line, DateTime tickMoment) {
    TTimerRecord r = ParseTimerLine(line);
    if (r.IsDateTimeTimer() && r.OnZeroOccurs != Recurrence::OneTime) return std::nullopt;
    if (!r.IsDateTimeTimer() && r.OnZeroOccurs == OnZero::Restart) {
        RestartAfterZero(r, tickMoment);
    } else if (!r.IsDateTimeTimer() && r.OnZeroOccurs == OnZero::Stopwatch) {
        r.AlarmTime = tickMoment;
    } else {
        r.Enabled = false;
        r.RemainingSeconds = r.CountdownSeconds;
    }
    return r;
}

std::optional<TTimerRecord> SettledOverdueRecord(std::wstring_view line, DateTime tickMoment) {
    if (ReadAlarmTime(line) > tickMoment) return std::nullopt;
    TTimerRecord r = ParseTimerLine(line);
    if (r.IsDateTimeTimer() || r.OnZeroOccurs == OnZero::Restart) {
        ArmTimer(r, tickMoment);
    } else if (r.OnZeroOccurs == OnZero::Stop) {
        r.Enabled = false;
    } else {
        return std::nullopt; // a stopwatch goes on counting up
    }
    return r;
}

std::wstring TrayHintText(const TimerList& list, const TimerScan& scan) {
    if (scan.nextIndex < 0 || scan.nextIndex >= list.Count()) return L"Quorvant";
    const std::wstring& line = list.Line(scan.nextIndex);
    DateTime t = ReadAlarmTime(line);
    std::wstring when = ShortDateText(t);
    if (t.MillisecondOfDay() != 0) when += L" " + LongTimeText(t);
    return when + L" - " + ReadLabel(line);
}

std::wstring TickCaptionText(DateTime tickMoment) {
    return LongDateText(tickMoment) + L" " + LongTimeText(tickMoment) + L" - Quorvant";
}

bool TickNeeded(const TickNeeds& n) {
    return n.mainWindowVisible || n.floatingWindows || n.alarmWindowVisible || n.metronome;
}

int64_t TickSchedule::MillisecondsToWait(DateTime nowWithMs) {
    if (paused_) return kNoTick;
    int64_t ahead = next_.MillisecondsSince(nowWithMs);
    if (ahead > DateTime::kMsPerSecond) {
        // The next tick can only lie more than a second ahead when the clock was set back: tick
        // at once, so the display follows the new time instead of pausing for the jump.
        next_ = nowWithMs.WholeSeconds();
        return 0;
    }
    if (ahead <= 0) return 0;
    return ahead < kMaxSleepMs ? ahead : kMaxSleepMs;
}

void TickSchedule::TickDone(DateTime nowWithMs) {
    // The second after the one just ticked, unless now lies beyond it: then the first boundary at
    // or after now. A slow tick or a jump forward gives one tick and no backlog, and a tick that
    // ends exactly on the next boundary still ticks that second.
    DateTime whole = nowWithMs.WholeSeconds();
    DateTime firstFromNow = whole == nowWithMs ? whole : whole.AddSeconds(1);
    next_ = std::max(next_.AddSeconds(1), firstFromNow);
}

void TickSchedule::Resume(DateTime nowWithMs) {
    paused_ = false;
    next_ = nowWithMs.WholeSeconds().AddSeconds(1);
}

TimerEngine::TimerEngine(TimerListStore& store, EngineTimers& timers, const EngineViews& views,
                         IntervalTimer& timeChangeTimer)
    : store_(store), list_(store.List()), timers_(timers), views_(views), timeChange_(timeChangeTimer) {
    timeChange_.SetInterval(kTimeChangeRefreshMs);
    timeChange_.SetOnTimer([this] {
        timeChange_.SetEnabled(false);
        RefreshTimers();
    });
}

void TimerEngine::ArmOrPark(EngineTimers::Which timer, DateTime moment, bool wakeUp) {
    // A refused setting leaves that timer as it was; nothing is reported.
    if (moment == kNoMoment)
        timers_.Arm(timer, tickMoment_.AddDays(kParkDays), false);
    else
        timers_.Arm(timer, moment, wakeUp);
    if (timer == EngineTimers::Alarm && nextAlarmWatch_) {
        const int i = scan_.nextIndex;
        const bool known = moment != kNoMoment && i >= 0 && i < list_.Count();
        nextAlarmWatch_->NextAlarmArmed(moment, known ? list_.Line(i) : std::wstring());
    }
}

void TimerEngine::RefreshTimers() {
    if (views_.application.ApplicationEnding()) return;
    CatchUpPausedTicks();
    SortTimerList(list_, arrangeBy_);
    try {
        store_.SaveTimerList();
    } catch (...) {
        // The list stays in memory and the next refresh saves it again; the alarms are armed
        // whatever the store said.
        HandleCurrentException();
    }

    scan_ = ScanTimers(list_.Lines(), tickMoment_);
    ArmOrPark(EngineTimers::Alarm, scan_.next, false);
    ArmOrPark(EngineTimers::Wake, scan_.wake == kNoMoment ? kNoMoment : scan_.wake.AddSeconds(-kWakeLeadSeconds), true);

    ShowTrayState();
    metronomeOn_ = scan_.metronome;
    views_.floating.Rebuild();
    if (startupDone_) UpdateTicking(); // floating windows and the metronome may have come or gone
    floatingLines_.clear(); // sorted, changed or rebuilt: every window's line is looked up again
    RefreshDisplay();
    views_.list.UpdateListActions();
}

void TimerEngine::RefreshDisplay() {
    tickMoment_ = CurrentSecond();
    if (views_.list.ListShowing()) {
        views_.list.ShowTickCaption(TickCaptionText(tickMoment_));
        views_.list.RepaintTimerList();
    }
    const std::vector<std::wstring> ids = views_.floating.Ids();
    const std::vector<std::wstring>& lines = list_.Lines();
    if (floatingLines_.size() != ids.size()) floatingLines_.assign(ids.size(), -1);
    bool stale = false;
    for (size_t w = 0; w < ids.size() && !stale; ++w) {
        const int i = floatingLines_[w];
        stale = i < 0 || static_cast<size_t>(i) >= lines.size() || WindowIdOf(lines[static_cast<size_t>(i)]) != ids[w];
    }
    if (stale) {
        // One pass over the list; the first line with an id is its window's line.
        std::unordered_map<std::wstring, int> first;
        for (size_t i = 0; i < lines.size(); ++i) first.try_emplace(WindowIdOf(lines[i]), static_cast<int>(i));
        for (size_t w = 0; w < ids.size(); ++w) {
            auto found = first.find(ids[w]);
            floatingLines_[w] = found == first.end() ? -1 : found->second;
        }
    }
    for (size_t w = 0; w < ids.size(); ++w)
        if (floatingLines_[w] >= 0)
            views_.floating.ShowMoment(
                w, DisplayMoment(lines[static_cast<size_t>(floatingLines_[w])], tickMoment_).value_or(DateTime()));
    // At each tick and when the main window shows: with nothing left that counts each second the
    // ticks stop, and start again when something needs them (from the end of the start-up, when
    // the program has shown what counts).
    if (startupDone_) ApplyTickNeeds(TickNeedsWith(!ids.empty()));
}

void TimerEngine::Tick() {
    RefreshDisplay();
    if (views_.alarm.Visible()) views_.alarm.UpdateAlarmClock();
    if (metronomeOn_) views_.metronome.PlayMetronomeTick();
}

void TimerEngine::ShowTrayState() {
    views_.tray.UpdateTray(scan_.noTimerEnabled, TrayHintText(list_, scan_));
}

int TimerEngine::FindLine(const std::wstring& line, int preferred, const std::vector<bool>& handled) const {
    auto usable = [&](int i) {
        return i >= 0 && i < list_.Count() && list_.Line(i) == line &&
               (static_cast<size_t>(i) >= handled.size() || !handled[static_cast<size_t>(i)]);
    };
    if (usable(preferred)) return preferred;
    for (int i = 0; i < list_.Count(); ++i)
        if (usable(i)) return i;
    return -1;
}

void TimerEngine::FireNextTimer() {
    // With the ticks paused the alarm is settled at the second it came in, as after a tick.
    CatchUpPausedTicks();
    int index = scan_.nextIndex;
    // A signal with nothing due (another process set the named timer, or the list was re-armed
    // meanwhile) sets the timer again: a manual-reset timer left signalled would fire at once again.
    if (index < 0 || index >= list_.Count()) {
        ArmOrPark(EngineTimers::Alarm, kNoMoment, false);
        return;
    }
    DateTime due = ReadAlarmTime(list_.Line(index));
    int64_t early = due.MillisecondsSince(NowWithMilliseconds());
    if (early > kEarlySignalToleranceMs) {
        ArmOrPark(EngineTimers::Alarm, scan_.next, false);
        return;
    }
    if (early > 0) {
        // A little early: settle the firing at its due second, as if the tick had reached it.
        // Settled at the second before, a recurring timer would still be due (and be armed for
        // the same moment, ringing twice) and a stopwatch would start a second early.
        settledEarly_ = due;
        tickMoment_ = std::max(tickMoment_, due);
    }

    // Every enabled timer due at the same second rings, in list order from the armed one: after
    // the first firing the others would lie at or before TickMoment and be skipped.
    std::vector<std::wstring> due_lines;
    due_lines.push_back(list_.Line(index));
    for (int i = index + 1; i < list_.Count(); ++i) {
        const std::wstring& line = list_.Line(i);
        if (ReadEnabled(line) && ReadAlarmTime(line) == due) due_lines.push_back(line);
    }

    bool recurring = false;
    std::vector<bool> handled(static_cast<size_t>(list_.Count()), false);
    for (size_t k = 0; k < due_lines.size(); ++k) {
        const std::wstring& line = due_lines[k];
        int i = FindLine(line, k == 0 ? index : -1, handled);
        if (i < 0) continue; // changed or deleted meanwhile
        WriteLog(L"Alarm: " + ReadLabel(line));
        views_.alarm.ShowAlarm(line);
        // The alarm window may run messages (a command could have changed the list): write back
        // only over the same line.
        i = FindLine(line, i, handled);
        if (i < 0) continue;
        if (static_cast<size_t>(i) < handled.size()) handled[static_cast<size_t>(i)] = true;
        std::optional<TTimerRecord> fired = FiredRecord(line, tickMoment_);
        if (!fired) {
            recurring = true; // the overdue pass moves it (and any other past one) on
            continue;
        }
        list_.SetLine(i, FormatTimerLine(*fired));
    }
    if (recurring)
        OverduePass();
    else
        RefreshTimers();
}

DateTime TimerEngine::CurrentSecond() const {
    DateTime now = NowWithMilliseconds();
    // Until the clock reaches the second an early firing was settled at, the engine does not step
    // back before it: a refresh meanwhile would arm what was just settled for that second again.
    if (now < settledEarly_ && settledEarly_.MillisecondsSince(now) <= kEarlySignalToleranceMs) return settledEarly_;
    return now.WholeSeconds();
}

void TimerEngine::CatchUpPausedTicks() {
    if (ticksPaused_) tickMoment_ = CurrentSecond();
}

TickNeeds TimerEngine::CurrentTickNeeds() {
    return TickNeedsWith(!views_.floating.Ids().empty());
}

TickNeeds TimerEngine::TickNeedsWith(bool floatingWindows) {
    TickNeeds n;
    n.mainWindowVisible = views_.list.ListShowing();
    n.floatingWindows = floatingWindows;
    n.alarmWindowVisible = views_.alarm.Visible();
    n.metronome = metronomeOn_;
    return n;
}

void TimerEngine::UpdateTicking() {
    ApplyTickNeeds(CurrentTickNeeds());
}

void TimerEngine::ApplyTickNeeds(const TickNeeds& needs) {
    if (views_.application.ApplicationEnding()) return;
    const bool paused = !TickNeeded(needs);
    if (paused == ticksPaused_) return;
    CatchUpPausedTicks(); // a resume starts from the current second
    ticksPaused_ = paused;
    timers_.SetTicking(!paused);
}

void TimerEngine::OverduePass() {
    tickMoment_ = CurrentSecond();
    {
        TimerListUpdate update(list_);
        for (int i = 0; i < list_.Count(); ++i) {
            std::optional<TTimerRecord> settled = SettledOverdueRecord(list_.Line(i), tickMoment_);
            if (!settled) continue;
            std::wstring line = FormatTimerLine(*settled);
            if (line != list_.Line(i)) list_.SetLine(i, std::move(line));
        }
    }
    RefreshTimers();
}

void TimerEngine::SystemTimeChanged() {
    WriteLog(L"System Time Changed");
    // A single shot: a second change while it waits does not put it off.
    if (!timeChange_.Enabled()) timeChange_.SetEnabled(true);
}

void TimerEngine::PowerBroadcast(uintptr_t event) {
    CatchUpPausedTicks();
    if (event == kPowerResumeSuspend || event == kPowerResumeAutomatic) resumeMoment_ = tickMoment_;
}
