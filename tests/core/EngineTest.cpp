#include "core/Engine.h"

#include "core/LocaleFormats.h"
#include "core/TimeMath.h"
#include "tests/NullEngineViews.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The fixture's clock starts here and stands still until a test sets it.
const DateTime kNoon = At(2024, 6, 15, 12, 0, 0);

// Builds one line of the timer list. The setters return the object so they can be chained, and the
// timer is enabled unless Off is called.
struct Line {
    TTimerRecord r;
    explicit Line(const std::wstring& label) {
        r.Label = label;
        r.Enabled = true;
    }
    // zero is the moment the countdown ends and is not worked out from seconds, so a caller who
    // wants a running countdown must pass matching values, such as 60 and kNoon plus 60 s.
    Line& Countdown(int32_t seconds, DateTime zero, int32_t onZero = OnZero::Stop) {
        r.CountdownSeconds = r.RemainingSeconds = seconds;
        r.AlarmTime = zero;
        r.OnZeroOccurs = onZero;
        return *this;
    }
    Line& Date(DateTime at, int32_t recurrence = Recurrence::OneTime) {
        // This value in CountdownSeconds marks a timer set to a date; OnZeroOccurs then holds a
        // recurrence instead of an on-zero action.
        r.CountdownSeconds = kDateTimeTimer;
        r.AlarmTime = at;
        r.OnZeroOccurs = recurrence;
        return *this;
    }
    Line& Off() {
        r.Enabled = false;
        return *this;
    }
    Line& Wake() {
        r.WakeUp = true;
        return *this;
    }
    Line& Metronome() {
        r.Metronome = true;
        return *this;
    }
    Line& Window(const std::wstring& id) {
        r.Window = id;
        return *this;
    }
    // Implicit on purpose: a chain of setters can stand directly in a list of strings.
    operator std::wstring() const { return FormatTimerLine(r); }
};

// The last arming of one timer, with the number of armings so far, so a test can tell a repeated
// arming for the same moment from none.
struct Armed {
    DateTime moment;
    bool wake = false;
    int count = 0;
};

class FakeTimers : public EngineTimers {
public:
    bool Arm(Which timer, DateTime moment, bool wakeUp) override {
        Armed& a = armed[timer];
        a.moment = moment;
        a.wake = wakeUp;
        ++a.count;
        return true;
    }
    void SetTicking(bool on) override { ticking.push_back(on); }
    std::map<Which, Armed> armed;
    std::vector<bool> ticking; // each switch the engine asked for
};

// Every role the engine shows through, recorded.
class FakeHost : public NullEngineViews {
public:
    bool ApplicationEnding() override { return ending; }
    bool ListShowing() override { return visible; }
    void ShowTickCaption(const std::wstring& c) override { caption = c; }
    void RepaintTimerList() override { ++repaints; }
    std::vector<std::wstring> Ids() const override { return floatingIds; }
    void ShowMoment(size_t w, DateTime m) override { shown[w] = m; }
    bool Visible() override { return alarmVisible; }
    void UpdateAlarmClock() override { ++alarmClockUpdates; }
    void PlayMetronomeTick() override { ++metronomeTicks; }
    void ShowAlarm(const std::wstring& line) override { alarms.push_back(ReadLabel(line)); }
    void UpdateTray(bool stopped, const std::wstring& h) override {
        trayStopped = stopped;
        hint = h;
    }
    void Rebuild() override { ++rebuilds; }
    void UpdateListActions() override { ++actionUpdates; }

    bool ending = false, visible = false, alarmVisible = false;
    std::wstring caption, hint;
    int repaints = 0, alarmClockUpdates = 0, metronomeTicks = 0, rebuilds = 0, actionUpdates = 0;
    bool trayStopped = false;
    std::vector<std::wstring> floatingIds;
    std::map<size_t, DateTime> shown;
    std::vector<std::wstring> alarms;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : store(lazySave, nullptr), engine(store, timers, host.Views(), timeChange) {
        OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"d MMMM yyyy", L"HH:mm", L"HH:mm:ss"});
    }
    ~EngineTest() override { ClearLocaleFormatsOverride(); }

    // Changes the list only. The engine arms nothing for the new lines until RefreshTimers runs.
    void Load(std::vector<std::wstring> lines) { store.List().Assign(std::move(lines)); }
    // Looks up by label because a refresh may sort the list and move lines. If several labels
    // match, the first counts; if none does, the test fails and goes on with an empty record.
    TTimerRecord Record(const std::wstring& label) const {
        for (const std::wstring& line : store.List().Lines())
            if (ReadLabel(line) == label) return ParseTimerLine(line);
        ADD_FAILURE() << "no timer with that label";
        return {};
    }
    // The waitable timer rings at its moment: the clock reads it, TickMoment is still the second before
    // (the usual order) unless the tick already ran.
    void RingAt(DateTime moment, DateTime tickMoment) {
        clock.Set(moment);
        engine.SetTickMoment(tickMoment);
        engine.FireNextTimer();
    }

    // The order of these members matters: store keeps lazySave and engine is built from store,
    // timers, host and timeChange, so engine must come last.
    ManualClock clock{kNoon};
    ManualIntervalTimer lazySave, timeChange;
    TimerListStore store;
    FakeTimers timers;
    FakeHost host;
    TimerEngine engine;
};

TEST(ScanTimers, FindsTheFirstOfTheEarliestAndTheWakeAndMetronomeAmongTimersAhead) {
    DateTime soon = kNoon.AddSeconds(60);
    // The disabled line is the earliest ahead and asks for a wake-up, so it would win both
    // searches if it were counted. The wake moment comes from the second line and the metronome
    // from the last, so neither has to belong to the next timer.
    std::vector<std::wstring> lines = {
        Line(L"past").Date(kNoon.AddSeconds(-5)).Metronome(),
        Line(L"off").Countdown(10, kNoon.AddSeconds(10)).Off().Wake(),
        Line(L"first").Countdown(60, soon),
        Line(L"second").Countdown(60, soon).Wake(),
        Line(L"later").Date(kNoon.AddSeconds(600)).Wake().Metronome(),
    };
    TimerScan scan = ScanTimers(lines, kNoon);
    EXPECT_EQ(scan.nextIndex, 2); // the tie goes to the earlier line
    EXPECT_EQ(scan.next, soon);
    EXPECT_EQ(scan.wake, soon);
    EXPECT_TRUE(scan.metronome); // only from the timer ahead: the past one's flag does not count
    EXPECT_FALSE(scan.noTimerEnabled);

    // With nothing ahead the index is -1 and both moments are kNoMoment. The past timer is still
    // enabled, so noTimerEnabled stays false; the line after drops it and the flag turns true.
    TimerScan onlyPast = ScanTimers({lines[0], lines[1]}, kNoon);
    EXPECT_EQ(onlyPast, (TimerScan{-1, kNoMoment, kNoMoment, false, false}));
    EXPECT_TRUE(ScanTimers({lines[1]}, kNoon).noTimerEnabled);
}

TEST_F(EngineTest, RefreshArmsTheAlarmAndTheWakeTimerTenSecondsEarlier) {
    // The earlier timer wants no wake-up and the later one does, so the two waitable timers must
    // be armed for different lines: 12:05:00 today and 06:30:00 tomorrow less ten seconds.
    Load({Line(L"wake").Date(At(2024, 6, 16, 6, 30, 0)).Wake(), Line(L"tea").Countdown(300, kNoon.AddSeconds(300))});
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].moment, kNoon.AddSeconds(300));
    EXPECT_FALSE(timers.armed[EngineTimers::Alarm].wake);
    EXPECT_EQ(timers.armed[EngineTimers::Wake].moment, At(2024, 6, 16, 6, 29, 50));
    EXPECT_TRUE(timers.armed[EngineTimers::Wake].wake);
    // Found by label, since the refresh sorts the list and tea need not stay at index 1.
    EXPECT_EQ(ReadLabel(store.List().Line(engine.NextIndex())), L"tea");
    EXPECT_EQ(host.hint, L"15.06.2024 12:05:00 - tea");
    EXPECT_FALSE(host.trayStopped);
    EXPECT_EQ(host.rebuilds, 1);
    EXPECT_EQ(host.actionUpdates, 1);
}

TEST_F(EngineTest, NothingAheadParksBothTimersAYearOut) {
    Load({Line(L"done").Date(kNoon.AddSeconds(-60)).Wake(), Line(L"stopped").Countdown(60, kNoon).Off()});
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    for (auto which : {EngineTimers::Alarm, EngineTimers::Wake}) {
        // The year counts from the tick moment. The past timer's wake flag must not reach the
        // parked timer, or the computer could be woken for nothing.
        EXPECT_EQ(timers.armed[which].moment, kNoon.AddDays(365));
        EXPECT_FALSE(timers.armed[which].wake);
    }
    EXPECT_EQ(engine.NextIndex(), -1);
    EXPECT_EQ(host.hint, L"Quorvant");
    EXPECT_FALSE(host.trayStopped); // one timer is enabled, though past

    Load({Line(L"stopped").Countdown(60, kNoon).Off()});
    engine.RefreshTimers();
    EXPECT_TRUE(host.trayStopped);
    EXPECT_TRUE(engine.NoTimerEnabled());
}

// Each arming of the alarm timer is told to the watch with the line due then (after an alarm, the
// next one's), and no moment and no line once it is parked.
TEST_F(EngineTest, TheNextAlarmWatchHearsEachArmingOfTheAlarmAndNoMomentWhenItIsParked) {
    using Heard = std::vector<std::pair<DateTime, std::wstring>>;
    struct Watch : NextAlarmWatch {
        void NextAlarmArmed(DateTime moment, const std::wstring& line) override {
            heard.emplace_back(moment, line.empty() ? L"" : ReadLabel(line));
        }
        Heard heard;
    } watch;
    engine.SetNextAlarmWatch(&watch);
    const DateTime zero = kNoon.AddSeconds(10), later = kNoon.AddSeconds(600);
    Load({Line(L"later").Date(later).Wake(), Line(L"tea").Countdown(10, zero)});
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    EXPECT_EQ(watch.heard, (Heard{{zero, L"tea"}})); // the wake timer's arming is not told
    RingAt(zero, zero.AddSeconds(-1));
    ASSERT_EQ(host.alarms.size(), 1u);
    EXPECT_EQ(watch.heard, (Heard{{zero, L"tea"}, {later, L"later"}}));
    Load({});
    engine.RefreshTimers();
    EXPECT_EQ(watch.heard, (Heard{{zero, L"tea"}, {later, L"later"}, {kNoMoment, L""}}));
}

TEST_F(EngineTest, TrayHintLeavesOutMidnight) {
    // Due at 00:00:00, so the hint shows the date alone.
    Load({Line(L"New Year").Date(At(2025, 1, 1))});
    engine.RefreshTimers();
    EXPECT_EQ(host.hint, L"01.01.2025 - New Year");
}

TEST_F(EngineTest, RefreshDoesNothingOnceTheApplicationEnds) {
    Load({Line(L"tea").Countdown(300, kNoon.AddSeconds(300))});
    // Set before the refresh, with a timer ahead that would otherwise be armed.
    host.ending = true;
    engine.RefreshTimers();
    EXPECT_TRUE(timers.armed.empty());
}

TEST_F(EngineTest, FiringAppliesTheOnZeroAction) {
    const DateTime zero = At(2024, 6, 15, 12, 0, 10);
    struct Case {
        const char* name;
        int32_t onZero;
        DateTime tickMoment;
        bool enabled;
        DateTime alarmTime;
        int32_t remaining;
    } cases[] = {
        // The refresh of 12:00:10 had not run yet: the next zero is exactly 10 s after this one.
        {"restart before the tick", OnZero::Restart, zero.AddSeconds(-1), true, At(2024, 6, 15, 12, 0, 20), 10},
        {"restart after the tick", OnZero::Restart, zero, true, At(2024, 6, 15, 12, 0, 21), 10},
        {"stopwatch", OnZero::Stopwatch, zero.AddSeconds(-1), true, zero.AddSeconds(-1), 10},
        {"stop", OnZero::Stop, zero.AddSeconds(-1), false, zero, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTimerRecord tea = Line(L"tea").Countdown(10, zero, c.onZero).r;
        // Differs from the full 10 s, so the last check can tell that Stop resets the remaining
        // time while the other actions leave it alone.
        tea.RemainingSeconds = 4; // what a pause may have left
        Load({FormatTimerLine(tea)});
        host.alarms.clear();
        // The refresh runs with the tick one second before zero in every case, so the timer is
        // still ahead and gets armed; RingAt then sets the tick moment of the case.
        engine.SetTickMoment(zero.AddSeconds(-1));
        engine.RefreshTimers();
        RingAt(zero, c.tickMoment);
        EXPECT_EQ(host.alarms, std::vector<std::wstring>{L"tea"});
        TTimerRecord r = Record(L"tea");
        EXPECT_EQ(r.Enabled, c.enabled);
        EXPECT_EQ(r.AlarmTime, c.alarmTime);
        EXPECT_EQ(r.RemainingSeconds, c.onZero == OnZero::Stop ? c.remaining : 4);
    }
}

TEST_F(EngineTest, TimersDueAtTheSameSecondAllRingInListOrder) {
    const DateTime zero = kNoon.AddSeconds(30);
    // Sorted by time, equal times by label: the labels give the list order.
    Load({Line(L"4 other").Countdown(90, zero.AddSeconds(60)), Line(L"3 daily").Date(zero, Recurrence::Daily),
          Line(L"1 countdown").Countdown(30, zero), Line(L"2 once").Date(zero)});
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    EXPECT_EQ(ReadLabel(store.List().Line(engine.NextIndex())), L"1 countdown");
    RingAt(zero, zero); // the tick reached the second first: the others would otherwise be skipped
    EXPECT_EQ(host.alarms, (std::vector<std::wstring>{L"1 countdown", L"2 once", L"3 daily"}));
    EXPECT_FALSE(Record(L"1 countdown").Enabled);
    EXPECT_FALSE(Record(L"2 once").Enabled); // a one-time date that rings stops
    // The recurrence moves the date on by a day and leaves the timer enabled.
    EXPECT_EQ(Record(L"3 daily").AlarmTime, zero.AddDays(1));
    // After three rings the engine arms the nearest timer left, which is the one 60 s later and
    // not tomorrow's daily one.
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].moment, zero.AddSeconds(60));
}

TEST_F(EngineTest, ASignalForATimerNotYetDueRingsNothing) {
    // The list was re-armed for a later timer while an earlier signal was on its way.
    Load({Line(L"later").Countdown(600, kNoon.AddSeconds(600))});
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    // Taken after the refresh, so the check below counts just the arming done by the early signal.
    int armings = timers.armed[EngineTimers::Alarm].count;
    // The clock is one second on, and the only timer is due 599 s after that.
    RingAt(kNoon.AddSeconds(1), kNoon);
    EXPECT_TRUE(host.alarms.empty());
    EXPECT_TRUE(Record(L"later").Enabled);
    // Set again for the same moment, so the manual-reset timer does not stay signalled.
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].count, armings + 1);
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].moment, kNoon.AddSeconds(600));

    engine.SetTickMoment(kNoon);
    // An empty list must also survive a signal: there is no next line to read.
    Load({});
    engine.RefreshTimers();
    engine.FireNextTimer(); // nothing armed: parked again
    EXPECT_TRUE(host.alarms.empty());
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].moment, engine.TickMoment().AddDays(365));
}

TEST_F(EngineTest, ASignalALittleEarlyRingsOnceAndSettlesAtItsSecond) {
    const DateTime due = kNoon.AddSeconds(30);
    // In each case the signal comes 300 ms before the due second, while the tick is still at the
    // second before. The alarm must ring, yet the timer must not look due again when its second
    // really starts.
    struct Case {
        const char* name;
        std::wstring line;
        DateTime alarmTime; // after the firing
    } cases[] = {
        {"daily", Line(L"t").Date(due, Recurrence::Daily), due.AddDays(1)},
        {"stopwatch", Line(L"t").Countdown(30, due, OnZero::Stopwatch), due},
        {"restart", Line(L"t").Countdown(30, due, OnZero::Restart), due.AddSeconds(31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The later timer gives the engine something else to arm once the first has rung.
        Load({c.line, Line(L"later").Countdown(600, kNoon.AddSeconds(600))});
        host.alarms.clear();
        engine.SetTickMoment(kNoon);
        engine.RefreshTimers();
        RingAt(due.AddMilliseconds(-300), due.AddSeconds(-1));
        EXPECT_EQ(host.alarms, std::vector<std::wstring>{L"t"});
        EXPECT_EQ(Record(L"t").AlarmTime, c.alarmTime);
        EXPECT_TRUE(Record(L"t").Enabled);

        // A command before the second comes refreshes the list; then the second comes.
        engine.RefreshTimers();
        EXPECT_NE(timers.armed[EngineTimers::Alarm].moment, due);
        // The tick moment is put back to the second before, as if the tick were late. Even so the
        // alarm count must stay at one.
        RingAt(due.AddMilliseconds(5), due.AddSeconds(-1));
        EXPECT_EQ(host.alarms.size(), 1u);
    }
}

TEST_F(EngineTest, OverduePassSettlesPastTimersSilently) {
    struct Case {
        DateTime now;
        DateTime dailyNext;
    } cases[] = {
        {At(2024, 6, 15, 6, 0, 0), At(2024, 6, 15, 7, 0, 0)}, // before 07:00: today
        {At(2024, 6, 15, 7, 0, 0), At(2024, 6, 16, 7, 0, 0)}, // at 07:00 or later: tomorrow
        {At(2024, 6, 15, 9, 0, 0), At(2024, 6, 16, 7, 0, 0)},
    };
    for (const Case& c : cases) {
        Load({Line(L"daily").Date(At(2024, 6, 14, 7, 0, 0), Recurrence::Daily),
              Line(L"once").Date(At(2024, 6, 1, 8, 0, 0)), Line(L"stop").Countdown(60, At(2024, 6, 14, 5, 0, 0)),
              Line(L"restart").Countdown(60, At(2024, 6, 14, 5, 0, 0), OnZero::Restart),
              Line(L"stopwatch").Countdown(60, At(2024, 6, 14, 5, 0, 0), OnZero::Stopwatch),
              Line(L"future").Countdown(60, c.now.AddSeconds(60))});
        // Taken before the pass, to prove that these two lines come out unchanged. The indexes are
        // those of the loaded order, as nothing has sorted the list yet.
        std::wstring once = store.List().Line(1), stopwatch = store.List().Line(4);
        clock.Set(c.now);
        engine.OverduePass();
        EXPECT_EQ(Record(L"daily").AlarmTime, c.dailyNext);
        EXPECT_TRUE(Record(L"daily").Enabled);
        EXPECT_EQ(FormatTimerLine(Record(L"once")), once); // counts up from its date
        EXPECT_FALSE(Record(L"stop").Enabled);
        // The restarted countdown gets its full 60 s from now; the whole cycles missed since
        // yesterday are not counted.
        EXPECT_EQ(Record(L"restart").AlarmTime, c.now.AddSeconds(60));
        EXPECT_EQ(FormatTimerLine(Record(L"stopwatch")), stopwatch);
        EXPECT_EQ(Record(L"future").AlarmTime, c.now.AddSeconds(60));
        // The pass reads the clock itself and makes it the tick moment; the test never sets that
        // moment here.
        EXPECT_EQ(engine.TickMoment(), c.now);
    }
    // The alarms are not cleared in the loop, so this covers all three passes.
    EXPECT_TRUE(host.alarms.empty());
}

TEST_F(EngineTest, TickRefreshesWhatIsShown) {
    Load({Line(L"running").Countdown(60, kNoon.AddSeconds(60)).Window(L"111111111"),
          Line(L"stopped countdown").Countdown(90, kNoon).Off().Window(L"222222222"),
          Line(L"stopped date").Date(kNoon).Off().Window(L"333333333 left"),
          Line(L"metronome").Countdown(30, kNoon.AddSeconds(30)).Metronome()});
    // Deliberately in another order than the lines, and with one id that no timer has. The first
    // id must match a Window field with more text after the id.
    host.floatingIds = {L"333333333", L"999999999", L"222222222", L"111111111"};
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    EXPECT_TRUE(engine.MetronomeOn());
    // The refresh has already shown moments, so they are cleared to leave only what Tick reports.
    host.shown.clear();
    int repaints = host.repaints;

    // Only the clock moves; Tick must take the new moment from it.
    clock.Set(kNoon.AddSeconds(1));
    engine.Tick();
    EXPECT_EQ(engine.TickMoment(), kNoon.AddSeconds(1));
    EXPECT_EQ(host.repaints, repaints); // hidden: no caption, no repaint
    EXPECT_EQ(host.shown.size(), 3u);   // the window without a timer gets nothing
    // A stopped date has no time to count, so its window gets the default moment.
    EXPECT_EQ(host.shown[0], DateTime());
    // A stopped countdown is shown as if started now: its 90 s are added to the new tick moment,
    // which is one second past noon. The running one below keeps its own alarm time.
    EXPECT_EQ(host.shown[2], kNoon.AddSeconds(91));
    EXPECT_EQ(host.shown[3], kNoon.AddSeconds(60));
    EXPECT_EQ(host.metronomeTicks, 1);
    EXPECT_EQ(host.alarmClockUpdates, 0);

    host.visible = host.alarmVisible = true;
    // The clock has not moved, so the caption still names 12:00:01; only the visibility flags
    // differ from the tick before.
    engine.Tick();
    EXPECT_EQ(host.caption, L"15 June 2024 12:00:01 - Quorvant");
    EXPECT_EQ(host.repaints, repaints + 1);
    EXPECT_EQ(host.alarmClockUpdates, 1);
}

TEST_F(EngineTest, TicksPauseWhileNothingCountsEachSecondAndResumeForWhatDoes) {
    struct Case {
        const char* name;
        bool visible, floating, alarmWindow, metronome;
        bool ticks;
    } cases[] = {
        {"nothing shown or heard", false, false, false, false, false},
        {"main window", true, false, false, false, true},
        {"a floating window", false, true, false, false, true},
        {"the alarm window", false, false, true, false, true},
        {"a metronome ahead", false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From paused: nothing at all needs the tick.
        host.visible = host.alarmVisible = false;
        host.floatingIds.clear();
        Load({Line(L"tea").Countdown(60, kNoon.AddSeconds(60))});
        engine.RefreshTimers();
        engine.UpdateTicking();
        ASSERT_TRUE(engine.TicksPaused());
        timers.ticking.clear();

        host.visible = c.visible;
        host.alarmVisible = c.alarmWindow;
        if (c.floating) host.floatingIds = {L"111111111"};
        if (c.metronome) {
            Load({Line(L"tea").Countdown(60, kNoon.AddSeconds(60)).Metronome()});
            engine.RefreshTimers();
        }
        engine.UpdateTicking();
        EXPECT_EQ(engine.TicksPaused(), !c.ticks);
        EXPECT_EQ(timers.ticking, c.ticks ? std::vector<bool>{true} : std::vector<bool>{}); // told only of a change
    }
}

// Without ticks TickMoment would stand still: everything that reads it goes by the clock instead.
// A tick still on its way when a command arms a timer: the command counts from the current second,
// not the last tick's (a new countdown would ring a second short). A clock set back waits for the
// tick, as before.
TEST_F(EngineTest, ATickOnItsWayLeavesTheCommandsTheCurrentSecond) {
    host.visible = true;
    engine.SetTickMoment(kNoon);
    engine.UpdateTicking();
    ASSERT_FALSE(engine.TicksPaused());
    clock.Set(kNoon.AddMilliseconds(1200));
    EXPECT_EQ(engine.TickMoment(), kNoon.AddSeconds(1));
    clock.Set(kNoon.AddSeconds(-5));
    EXPECT_EQ(engine.TickMoment(), kNoon);
}

TEST_F(EngineTest, WhilePausedTheEngineGoesByTheClock) {
    const DateTime passed = kNoon.AddSeconds(5), zero = kNoon.AddSeconds(30);
    Load({Line(L"count-up").Date(passed), Line(L"restart").Countdown(10, zero, OnZero::Restart)});
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].moment, passed);
    engine.UpdateTicking(); // hidden, nothing floating: paused
    ASSERT_TRUE(engine.TicksPaused());

    // The one-time timer's moment passed unseen: a refresh does not arm it again (it would ring late).
    clock.Set(kNoon.AddSeconds(20));
    EXPECT_EQ(engine.TickMoment(), kNoon.AddSeconds(20));
    engine.RefreshTimers();
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].moment, zero);

    // The restart counts from the second it rang, not from the last tick's.
    clock.Set(zero);
    engine.FireNextTimer();
    EXPECT_EQ(host.alarms, std::vector<std::wstring>{L"restart"});
    EXPECT_EQ(Record(L"restart").AlarmTime, zero.AddSeconds(11));

    // Resumed at a later second, the tick goes on from there.
    clock.Set(zero.AddSeconds(3));
    host.visible = true;
    engine.UpdateTicking();
    EXPECT_FALSE(engine.TicksPaused());
    EXPECT_EQ(engine.TickMoment(), zero.AddSeconds(3));
}

// The tick remembers each window's line; a list changed under it (no refresh yet) is looked up again.
TEST_F(EngineTest, TickShowsEachWindowItsOwnLineAfterTheListChangedUnderIt) {
    Load({Line(L"a").Countdown(60, kNoon.AddSeconds(10)).Window(L"111111111"),
          Line(L"b").Countdown(60, kNoon.AddSeconds(20)).Window(L"222222222"),
          Line(L"c").Countdown(60, kNoon.AddSeconds(30)).Window(L"333333333")});
    host.floatingIds = {L"333333333", L"111111111", L"222222222"};
    engine.SetTickMoment(kNoon);
    engine.RefreshTimers();
    // Keys are window positions, not line indexes: window 0 has the id of the third line, so it
    // shows the moment 30 s ahead.
    const std::map<size_t, DateTime> expected{
        {0, kNoon.AddSeconds(30)}, {1, kNoon.AddSeconds(10)}, {2, kNoon.AddSeconds(20)}};
    EXPECT_EQ(host.shown, expected);

    TimerList& list = store.List();
    // The remaining lines move up, so every remembered index is now wrong. After the two additions
    // the order is b, c, d, e, and window 1 belongs to d.
    list.Delete(0); // window 1 loses its line
    list.Add(Line(L"d").Countdown(60, kNoon.AddSeconds(40)).Window(L"111111111"));
    list.Add(Line(L"e").Countdown(60, kNoon.AddSeconds(50)).Window(L"111111111")); // the first one counts
    host.shown.clear();
    engine.Tick();
    const std::map<size_t, DateTime> moved{
        {0, kNoon.AddSeconds(30)}, {1, kNoon.AddSeconds(40)}, {2, kNoon.AddSeconds(20)}};
    EXPECT_EQ(host.shown, moved);

    // The higher index goes first; deleting 2 first would move e down to index 2 and leave nothing
    // at 3.
    list.Delete(3);
    list.Delete(2); // window 1 has no line now
    host.shown.clear();
    engine.Tick();
    // A window whose line is gone gets no call at all, rather than the moment it had before.
    EXPECT_EQ(host.shown, (std::map<size_t, DateTime>{{0, kNoon.AddSeconds(30)}, {2, kNoon.AddSeconds(20)}}));
}

TEST_F(EngineTest, TimeChangeRefreshesOnce15SecondsLaterAndResumeIsNoted) {
    Load({Line(L"tea").Countdown(300, kNoon.AddSeconds(300))});
    engine.SystemTimeChanged();
    engine.SystemTimeChanged(); // does not put the refresh off
    EXPECT_EQ(timeChange.Interval(), 15000u);
    // One start for two notices: a stream of time changes cannot keep pushing the refresh away.
    EXPECT_EQ(timeChange.Starts(), 1);
    EXPECT_TRUE(timers.armed.empty());
    timeChange.Fire();
    // The timer switches itself off, so one change leads to one refresh.
    EXPECT_FALSE(timeChange.Enabled());
    EXPECT_EQ(timers.armed[EngineTimers::Alarm].count, 1);

    engine.SetTickMoment(kNoon);
    engine.PowerBroadcast(4); // suspend: ignored
    // The default moment means that no resume has been noted.
    EXPECT_EQ(engine.ResumeMoment(), DateTime());
    engine.PowerBroadcast(kPowerResumeAutomatic);
    EXPECT_EQ(engine.ResumeMoment(), kNoon);
    engine.SetTickMoment(kNoon.AddSeconds(5));
    engine.PowerBroadcast(kPowerResumeSuspend);
    // Either resume event counts, and the later one replaces the moment noted before. The moment
    // is the last tick, not the clock, which has stood at noon all along.
    EXPECT_EQ(engine.ResumeMoment(), kNoon.AddSeconds(5));
}

// Follows one schedule through a series of made-up times. The steps build on each other, since
// TickDone chooses the next second from the one that was due, so they cannot be reordered.
TEST(TickSchedule, TicksAtEachBoundaryWithoutBacklogAndRecoversFromAClockSetBack) {
    TickSchedule s;
    s.Start(kNoon.AddMilliseconds(300));
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddMilliseconds(300)), 0); // the current second ticks at once
    s.TickDone(kNoon.AddMilliseconds(302));
    EXPECT_EQ(s.NextTick(), kNoon.AddSeconds(1));
    // 1000 - 302 = 698 ms to the next full second.
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddMilliseconds(302)), 698);
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddMilliseconds(999)), 1);
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddMilliseconds(1000)), 0);

    // A tick that ends exactly on a boundary does not tick that second twice.
    s.TickDone(kNoon.AddSeconds(1));
    EXPECT_EQ(s.NextTick(), kNoon.AddSeconds(2));
    // One that ends exactly on the next boundary ticks it at once.
    s.TickDone(kNoon.AddSeconds(3));
    EXPECT_EQ(s.NextTick(), kNoon.AddSeconds(3));
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddSeconds(3)), 0);
    s.TickDone(kNoon.AddSeconds(3).AddMilliseconds(1));

    // Forward an hour: one tick, then the next boundary after the new time.
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddSeconds(3600).AddMilliseconds(40)), 0);
    // Seconds 4 to 3600 share this one tick; the missed ones are not made up for.
    s.TickDone(kNoon.AddSeconds(3600).AddMilliseconds(45));
    EXPECT_EQ(s.NextTick(), kNoon.AddSeconds(3601));

    // Back an hour: noticed at the next wake-up, and the tick comes at once.
    DateTime back = kNoon.AddMilliseconds(500);
    // This call also changes the schedule: it finds the next tick an hour away and moves it back
    // to the start of the current second. It must therefore come before NextTick is read.
    EXPECT_EQ(s.MillisecondsToWait(back), 0);
    EXPECT_EQ(s.NextTick(), kNoon);
    s.TickDone(back);
    EXPECT_EQ(s.NextTick(), kNoon.AddSeconds(1));
}

TEST(TickSchedule, PausedNothingIsDueAndAResumeTicksAtTheNextBoundary) {
    TickSchedule s;
    s.Start(kNoon);
    s.Pause();
    EXPECT_EQ(s.MillisecondsToWait(kNoon.AddSeconds(5)), TickSchedule::kNoTick);
    // What resumed the ticks refreshed its own second.
    for (int64_t ms : {0, 400, 999}) {
        SCOPED_TRACE(ms);
        s.Pause();
        s.Resume(kNoon.AddSeconds(60).AddMilliseconds(ms));
        EXPECT_EQ(s.NextTick(), kNoon.AddSeconds(61));
        EXPECT_EQ(s.MillisecondsToWait(kNoon.AddSeconds(60).AddMilliseconds(ms)), 1000 - ms);
    }
}

} // namespace
