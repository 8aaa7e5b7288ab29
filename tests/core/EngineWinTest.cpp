// The engine on real waitable timers, its alarm thread and its tick timer: alarms fire at their
// second, ticks land in theirs, also inside modal loops.
#include "core/Engine_win.h"

#include "core/TimeMath.h"
#include "framework/Application_win.h"
#include "support/KxLib.h"
#include "tests/NullEngineViews.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Names of our own, so a running program's timers are never touched.
std::wstring TimerName(const wchar_t* which) {
    return L"QuorvantTest " + std::wstring(which) + L" " + std::to_wstring(GetCurrentProcessId());
}

class RecordingHost : public NullEngineViews {
public:
    void ShowAlarm(const std::wstring& line) override {
        alarms.push_back(ReadLabel(line));
        firedAt.push_back(NowWithMilliseconds());
    }
    std::vector<std::wstring> alarms;
    std::vector<DateTime> firedAt;
};

std::wstring Countdown(const std::wstring& label, int32_t seconds, DateTime zero) {
    TTimerRecord r;
    r.CountdownSeconds = r.RemainingSeconds = seconds;
    r.AlarmTime = zero;
    r.Enabled = true;
    r.Label = label;
    return FormatTimerLine(r);
}

class EngineWin : public ::testing::Test {
protected:
    EngineWin() : runtime(TimerName(L"alarm"), TimerName(L"wake")), store(lazySave, nullptr) { fwtest::EnsureApp(); }

    ManualIntervalTimer lazySave, timeChange;
    EngineRuntime runtime;
    TimerListStore store;
    RecordingHost host;
    TimerEngine engine{store, runtime, host.Views(), timeChange};
};

TEST_F(EngineWin, AnAlarmArmedAheadFiresAtItsSecondOnTheMainThread) {
    ASSERT_TRUE(runtime.TimersCreated());
    int ticks = 0;
    DWORD mainThread = GetCurrentThreadId(), fireThread = 0;
    runtime.CreateTickAndAlarm([&] { ++ticks; },
                          [&] {
                              fireThread = GetCurrentThreadId();
                              engine.FireNextTimer();
                          });
    DateTime zero = NowSeconds().AddSeconds(2);
    store.List().Assign({Countdown(L"later", 60, zero.AddSeconds(60)), Countdown(L"tea", 2, zero)});
    engine.SetTickMoment(NowSeconds());
    engine.RefreshTimers(); // arms the alarm timer and starts the alarm thread
    ASSERT_TRUE(runtime.AlarmThread()->Started());
    EXPECT_FALSE(runtime.SecondTimer()->Started()); // only start-up starts the ticks

    ASSERT_TRUE(fwtest::PumpUntil([&] { return !host.alarms.empty(); }, 6000));
    EXPECT_EQ(host.alarms, std::vector<std::wstring>{L"tea"});
    EXPECT_EQ(fireThread, mainThread);
    EXPECT_GE(host.firedAt[0], zero);                // never before its second
    EXPECT_EQ(host.firedAt[0].WholeSeconds(), zero); // and within it
    for (const std::wstring& line : store.List().Lines()) {
        if (ReadLabel(line) == L"tea") {
            EXPECT_FALSE(ReadEnabled(line)); // "Stop timer"
        }
    }

    // Re-armed for the other timer: nothing more fires meanwhile.
    fwtest::Pump(300); // a negative: nothing is due in this time
    EXPECT_EQ(host.alarms.size(), 1u);
    EXPECT_EQ(ticks, 0);
}

TEST_F(EngineWin, AFailedAlarmWaitIsLoggedShownOnceAndAlarmsStillFire) {
    // The first wait fails, and the one after the first alarm: as a handle gone bad would.
    std::atomic<int> calls{0};
    runtime.SetAlarmWait([&](DWORD count, const HANDLE* handles) -> DWORD {
        int call = ++calls;
        if (call == 1 || call == 3) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        return WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    });
    std::vector<std::wstring> shown;
    runtime.SetOnAlarmWaitFailed([&](const std::wstring& text) { shown.push_back(text); });
    runtime.CreateTickAndAlarm([] {}, [&] { engine.FireNextTimer(); });
    SetDebugMode(true);
    ClearLogLines();

    DateTime zero = NowSeconds().AddSeconds(2);
    store.List().Assign({Countdown(L"tea", 2, zero), Countdown(L"cake", 3, zero.AddSeconds(1))});
    engine.SetTickMoment(NowSeconds());
    engine.RefreshTimers();
    bool fired = fwtest::PumpUntil([&] { return host.alarms.size() == 2 && !shown.empty(); }, 8000);
    size_t failureLines = 0;
    for (const std::wstring& line : LogLines())
        if (line.find(L"Waiting for the alarm timer failed (system error 6)") != std::wstring::npos) ++failureLines;
    SetDebugMode(false);
    ClearLogLines();

    ASSERT_TRUE(fired);
    EXPECT_EQ(host.alarms, (std::vector<std::wstring>{L"tea", L"cake"}));
    EXPECT_EQ(host.firedAt[0].WholeSeconds(), zero); // at its second, despite the failure before
    ASSERT_EQ(shown.size(), 1u);                     // once, though it failed twice
    EXPECT_NE(shown[0].find(L"system error 6"), std::wstring::npos) << shown[0];
    EXPECT_EQ(failureLines, 2u);
    EXPECT_EQ(runtime.AlarmThread()->WaitError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_GE(calls, 4);
}

TEST_F(EngineWin, TicksComeOncePerWallClockSecondWithinThatSecond) {
    std::vector<DateTime> ticks;
    DWORD mainThread = GetCurrentThreadId(), tickThread = 0;
    runtime.CreateTickAndAlarm(
        [&] {
            ticks.push_back(NowWithMilliseconds());
            tickThread = GetCurrentThreadId();
        },
        [] {});
    runtime.StartTicking(NowSeconds());
    EXPECT_TRUE(ticks.empty()); // from the message loop, never inside the caller
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks.size() >= 4; }, 6000));
    runtime.Shutdown();
    EXPECT_EQ(tickThread, mainThread);
    for (size_t i = 1; i < ticks.size(); ++i) {
        // Consecutive seconds, one tick each, none before its second and no backlog.
        EXPECT_EQ(ticks[i].WholeSeconds(), ticks[i - 1].WholeSeconds().AddSeconds(1)) << i;
    }
}

TEST_F(EngineWin, TicksOffNoneComeAndOnTheyTickFromTheNextBoundary) {
    std::vector<DateTime> ticks;
    bool offInTick = false;
    runtime.CreateTickAndAlarm(
        [&] {
            ticks.push_back(NowWithMilliseconds());
            if (offInTick) runtime.SetTicking(false); // as the engine does once nothing counts
        },
        [] {});
    // Off before the start (a program that starts hidden): no tick timer at all.
    runtime.SetTicking(false);
    runtime.StartTicking(NowSeconds());
    EXPECT_FALSE(runtime.SecondTimer()->Started());
    auto resumeAndTick = [&] {
        ticks.clear();
        const DateTime resumed = NowWithMilliseconds();
        runtime.SetTicking(true);
        EXPECT_TRUE(ticks.empty()); // the engine switches it on from inside its own refresh
        ASSERT_TRUE(fwtest::PumpUntil([&] { return !ticks.empty(); }, 3000));
        EXPECT_EQ(ticks[0].WholeSeconds(), resumed.WholeSeconds().AddSeconds(1));
    };
    resumeAndTick();
    ASSERT_TRUE(runtime.SecondTimer()->Started());

    // Off while running: none however long it stays off.
    runtime.SetTicking(false);
    ticks.clear();
    fwtest::Pump(2500); // a negative: two boundaries pass meanwhile
    EXPECT_TRUE(ticks.empty()) << ticks.size();

    // Off from inside a tick: that tick is the last one.
    offInTick = true;
    resumeAndTick();
    fwtest::Pump(2500); // a negative, as above
    EXPECT_EQ(ticks.size(), 1u);
    offInTick = false;
    resumeAndTick();
    runtime.Shutdown();
}

TEST_F(EngineWin, ABusyMainThreadGetsOneTickNotABacklog_AndNoneRunsAfterShutdown) {
    std::vector<DateTime> ticks;
    runtime.CreateTickAndAlarm([&] { ticks.push_back(NowWithMilliseconds()); }, [] {});
    runtime.StartTicking(NowSeconds()); // the current second ticks at once
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks.size() == 1; }, 3000));

    Sleep(2500); // the main thread busy across two boundaries
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks.size() == 3; }, 3000));
    // One tick for what it missed, then the next at the following boundary, not at once.
    EXPECT_EQ(ticks[2].WholeSeconds(), ticks[1].WholeSeconds().AddSeconds(1));
    EXPECT_GE(ticks[1].MillisecondsSince(ticks[0]), 2500);

    Sleep(1200); // busy across the next boundary: its tick is due
    ASSERT_TRUE(HIWORD(GetQueueStatus(QS_TIMER)) & QS_TIMER);
    runtime.Shutdown();
    fwtest::Pump(1100); // a negative: the due tick and the next boundary pass meanwhile
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(EngineWin, WakeFlagFallsBackAndShutdownEndsTheWaitingThread) {
    ASSERT_TRUE(runtime.TimersCreated());
    // With the resume flag: Wine reports ERROR_NOT_SUPPORTED after a successful call.
    EXPECT_TRUE(runtime.Arm(EngineTimers::Wake, NowSeconds().AddSeconds(3600), true));
    runtime.CreateTickAndAlarm([] {}, [] {});
    EXPECT_TRUE(runtime.Arm(EngineTimers::Alarm, NowSeconds().AddSeconds(3600), false));
    ASSERT_TRUE(runtime.AlarmThread()->Started());

    win::KernelHandle alarm(OpenWaitableTimerW(SYNCHRONIZE, FALSE, TimerName(L"alarm").c_str()));
    ASSERT_TRUE(alarm);
    runtime.Shutdown();
    EXPECT_EQ(runtime.AlarmThread(), nullptr); // waited for and gone
    // The timer was let signal, so no wake-up stays pending.
    EXPECT_EQ(WaitForSingleObject(alarm.Get(), 2000), WAIT_OBJECT_0);
    EXPECT_FALSE(runtime.Arm(EngineTimers::Alarm, NowSeconds().AddSeconds(60), false));
}

TEST_F(EngineWin, ADuplicateLeavesTheSharedTimersAlone) {
    runtime.CreateTickAndAlarm([] {}, [] {});
    ASSERT_TRUE(runtime.Arm(EngineTimers::Alarm, NowSeconds().AddSeconds(3600), false));
    win::KernelHandle shared(CreateWaitableTimerW(nullptr, TRUE, TimerName(L"alarm").c_str()));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    runtime.Shutdown({}, true);
    EXPECT_EQ(WaitForSingleObject(shared.Get(), 200), static_cast<DWORD>(WAIT_TIMEOUT));
}

// The system clock as the test's program reads it: moved by the user from then on, and in whole
// seconds, so every tick reads its boundary exactly (as a timer precise to the millisecond often
// lets it).
std::atomic<int64_t> clockShiftMs{0};
DateTime ShiftedClock() {
    return SystemLocalTime().AddMilliseconds(clockShiftMs).WholeSeconds();
}

struct ClockJump {
    const char* name;
    int64_t shiftMs;
};

void PrintTo(const ClockJump& jump, std::ostream* os) {
    *os << jump.name;
}

class EngineWinClockJump : public EngineWin, public ::testing::WithParamInterface<ClockJump> {
protected:
    EngineWinClockJump() { SetLocalClock(ShiftedClock); }
    ~EngineWinClockJump() override {
        SetLocalClock(nullptr);
        clockShiftMs = 0;
    }
};

TEST_P(EngineWinClockJump, TicksFollowTheNewTimeWithinASecondAndWithoutBacklog) {
    std::vector<DateTime> ticks;
    runtime.CreateTickAndAlarm([&] { ticks.push_back(NowWithMilliseconds()); }, [] {});
    runtime.StartTicking(NowSeconds());
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks.size() == 2; }, 3000));
    ticks.clear();
    clockShiftMs = GetParam().shiftMs;
    const DateTime jumped = NowWithMilliseconds();
    // Set back, the boundary the timer waits for lies an hour ahead: the tick must not wait for it.
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks.size() == 2; }, 5000));
    EXPECT_GE(ticks[0], jumped.WholeSeconds());
    // Forward, a second at a time would be an hour's backlog: one tick, then the next boundary.
    EXPECT_EQ(ticks[1].WholeSeconds(), ticks[0].WholeSeconds().AddSeconds(1));
}

INSTANTIATE_TEST_SUITE_P(Jumps, EngineWinClockJump,
                         ::testing::Values(ClockJump{"SetBackAnHour", -DateTime::kMsPerHour},
                                           ClockJump{"SetForwardAnHour", DateTime::kMsPerHour}),
                         [](const auto& info) { return std::string(info.param.name); });

// A modal loop of the main thread, as menus and message boxes run them: run blocks in it until end
// (on the main thread, also from inside it) ends it.
struct ModalLoop {
    const char* name;
    void (*run)(HWND owner);
    void (*end)();
};

HWND ThreadDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) {
            wchar_t cls[16] = L"";
            GetClassNameW(hwnd, cls, 16);
            if (std::wstring(cls) != L"#32770") return TRUE;
            *reinterpret_cast<HWND*>(out) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

const ModalLoop kModalLoops[] = {
    {"MessageBox", [](HWND owner) { MessageBoxW(owner, L"Ticks go on", L"QuorvantTest", MB_OK); },
     [] {
         if (HWND box = ThreadDialog()) EndDialog(box, IDOK);
     }},
    {"PopupMenu",
     [](HWND owner) {
         HMENU menu = CreatePopupMenu();
         AppendMenuW(menu, MF_STRING, 1, L"Ticks go on");
         SetForegroundWindow(owner);
         TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 20, 20, 0, owner, nullptr);
         DestroyMenu(menu);
     },
     [] { EndMenu(); }},
};

void PrintTo(const ModalLoop& loop, std::ostream* os) {
    *os << loop.name;
}

class EngineWinModal : public EngineWin, public ::testing::WithParamInterface<ModalLoop> {};

TEST_P(EngineWinModal, TicksComeWhileItRuns) {
    const ModalLoop& loop = GetParam();
    HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(owner);
    std::vector<DateTime> inside;
    bool running = false;
    runtime.CreateTickAndAlarm(
        [&] {
            if (!running) return;
            inside.push_back(NowWithMilliseconds());
            if (inside.size() == 2) loop.end(); // the second one comes from a timer set inside the loop
        },
        [] {});
    runtime.StartTicking(NowSeconds().AddSeconds(1));
    // Should no tick come, the loop is ended all the same, and the test fails instead of hanging.
    win::KernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    win::FunctionThread watchdog([&done, end = loop.end](win::Thread&) {
        if (WaitForSingleObject(done.Get(), 8000) == WAIT_TIMEOUT) win::PostToMainThread(end);
    });
    watchdog.Start();
    running = true;
    loop.run(owner);
    running = false;
    SetEvent(done.Get());
    watchdog.WaitFor();
    runtime.Shutdown();
    DestroyWindow(owner);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[1].WholeSeconds(), inside[0].WholeSeconds().AddSeconds(1));
}

INSTANTIATE_TEST_SUITE_P(Loops, EngineWinModal, ::testing::ValuesIn(kModalLoops),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
