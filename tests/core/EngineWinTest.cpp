// The engine on real waitable timers and threads: alarms fire at their second, ticks land in theirs.
#include "core/Engine_win.h"

#include "core/TimeMath.h"
#include "framework/Application_win.h"
#include "support/KxLib.h"
#include "tests/NullEngineViews.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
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
    runtime.CreateThreads([&] { ++ticks; },
                          [&] {
                              fireThread = GetCurrentThreadId();
                              engine.FireNextTimer();
                          });
    DateTime zero = NowSeconds().AddSeconds(2);
    store.List().Assign({Countdown(L"later", 60, zero.AddSeconds(60)), Countdown(L"tea", 2, zero)});
    engine.SetTickMoment(NowSeconds());
    engine.RefreshTimers(); // arms the alarm timer and starts the alarm thread
    ASSERT_TRUE(runtime.AlarmThread()->Started());
    EXPECT_FALSE(runtime.SecondThread()->Started()); // only start-up starts the ticks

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
    runtime.CreateThreads([] {}, [&] { engine.FireNextTimer(); });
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
    runtime.CreateThreads([&] { ticks.push_back(NowWithMilliseconds()); }, [] {});
    runtime.StartTicking(NowSeconds());
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks.size() >= 4; }, 6000));
    runtime.Shutdown();
    for (size_t i = 1; i < ticks.size(); ++i) {
        // Consecutive seconds, one tick each, no backlog.
        EXPECT_EQ(ticks[i].WholeSeconds(), ticks[i - 1].WholeSeconds().AddSeconds(1)) << i;
    }
}

TEST_F(EngineWin, TicksOffTheThreadSleepsAndOnItTicksFromTheNextBoundary) {
    std::vector<DateTime> ticks;
    runtime.CreateThreads([&] { ticks.push_back(NowWithMilliseconds()); }, [] {});
    // Off before the start (a program that starts hidden): no tick thread at all.
    runtime.SetTicking(false);
    runtime.StartTicking(NowSeconds());
    EXPECT_FALSE(runtime.SecondThread()->Started());
    auto resumeAndTick = [&] {
        ticks.clear();
        const DateTime resumed = NowWithMilliseconds();
        runtime.SetTicking(true);
        ASSERT_TRUE(fwtest::PumpUntil([&] { return !ticks.empty(); }, 3000));
        EXPECT_EQ(ticks[0].WholeSeconds(), resumed.WholeSeconds().AddSeconds(1));
    };
    resumeAndTick();
    ASSERT_TRUE(runtime.SecondThread()->Started());

    // Off while running: at most the tick under way, then none however long it stays off.
    runtime.SetTicking(false);
    auto pumpFor = [](unsigned ms) { fwtest::PumpUntil([] { return false; }, ms); };
    pumpFor(200);
    ticks.clear();
    pumpFor(2500);
    EXPECT_TRUE(ticks.empty()) << ticks.size();
    resumeAndTick();
    runtime.Shutdown();
}

TEST_F(EngineWin, WakeFlagFallsBackAndShutdownEndsTheWaitingThread) {
    ASSERT_TRUE(runtime.TimersCreated());
    // With the resume flag: Wine reports ERROR_NOT_SUPPORTED after a successful call.
    EXPECT_TRUE(runtime.Arm(EngineTimers::Wake, NowSeconds().AddSeconds(3600), true));
    runtime.CreateThreads([] {}, [] {});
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
    runtime.CreateThreads([] {}, [] {});
    ASSERT_TRUE(runtime.Arm(EngineTimers::Alarm, NowSeconds().AddSeconds(3600), false));
    win::KernelHandle shared(CreateWaitableTimerW(nullptr, TRUE, TimerName(L"alarm").c_str()));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    runtime.Shutdown({}, true);
    EXPECT_EQ(WaitForSingleObject(shared.Get(), 200), static_cast<DWORD>(WAIT_TIMEOUT));
}

} // namespace

TEST(SecondTimerThread, ABusyMainThreadGetsOneTickNotABacklog_AndATickStillQueuedAtStopDoesNotRun) {
    fwtest::EnsureApp();
    int ticks = 0;
    TSecondTimerThread thread([&] { ++ticks; });
    thread.SetNextTickMoment(NowSeconds()); // the current second ticks at once
    thread.Start();
    ASSERT_TRUE(fwtest::PumpUntil([&] { return ticks == 1; }, 3000));

    Sleep(2500); // the main thread busy across two boundaries
    fwtest::PumpPosted();
    EXPECT_EQ(ticks, 2);

    Sleep(1200); // busy across the next one: its tick waits in the queue
    thread.Stop();
    fwtest::PumpPosted();
    EXPECT_EQ(ticks, 2);
    thread.WaitFor();
}
