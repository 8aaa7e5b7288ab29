// Main-thread timers and worker threads.
#include "tests/framework/WinTestUtil.h"

#include "framework/Thread_win.h"
#include "framework/Timer_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace fw;
using namespace fwtest;

TEST(Timer, FiresWhileEnabled_RestartsWhenEnabledAgain_AndCanFireOnce) {
    EnsureApp();
    Timer timer(200);
    // When it was last enabled and when it fired, as the main thread saw them.
    ULONGLONG started = 0;
    std::vector<ULONGLONG> firedAfterStart;
    timer.SetOnTimer([&] { firedAfterStart.push_back(GetTickCount64() - started); });
    IntervalTimer& asInterface = timer;
    EXPECT_EQ(asInterface.Interval(), 200u);
    EXPECT_FALSE(asInterface.Enabled());

    // Enabled again every 40 ms, a 200 ms timer never gets to run out. A busy machine may hold a
    // restart back past the interval; then it may fire, but never sooner than its interval after
    // the last start (a timer that ignored the restarts would fire 40 ms after the fourth).
    started = GetTickCount64();
    timer.SetEnabled(true);
    Timer restarter(40, true);
    int restarts = 0;
    restarter.OnTimer = [&] {
        started = GetTickCount64();
        timer.SetEnabled(true);
        if (++restarts == 8) restarter.SetEnabled(false);
    };
    EXPECT_TRUE(PumpUntil([&] { return restarts == 8; }));
    EXPECT_TRUE(PumpUntil([&] { return firedAfterStart.size() >= 2; }));
    for (ULONGLONG ms : firedAfterStart) EXPECT_GE(ms, 180u); // a coarse system clock may round
    timer.SetEnabled(false);
    size_t now = firedAfterStart.size();
    Pump(450); // a negative: a disabled timer does not fire
    EXPECT_EQ(firedAfterStart.size(), now);

    timer.SetInterval(0);
    timer.SetEnabled(true);
    // A negative: several intervals of the smallest kind pass.
    Pump(150);
    EXPECT_EQ(firedAfterStart.size(), now); // an interval of 0 never runs

    Timer once(30);
    once.SetSingleShot(true);
    int onceFired = 0;
    once.OnTimer = [&] { ++onceFired; };
    once.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return onceFired > 0; }));
    Pump(200); // a negative: the single shot does not come again
    EXPECT_EQ(onceFired, 1);
    EXPECT_FALSE(once.Enabled());

    int after = 0;
    Timer::After(20, [&] { ++after; });
    EXPECT_TRUE(PumpUntil([&] { return after > 0; }));
    Pump(100); // a negative: nor does the After call
    EXPECT_EQ(after, 1);
}

namespace {
struct CountingThread : Thread {
    std::atomic<int>* destroyed;
    std::atomic<int> loops{0};
    explicit CountingThread(std::atomic<int>* d) : destroyed(d) {}
    ~CountingThread() override {
        Terminate();
        if (!FreeOnTerminate()) WaitFor();
        ++*destroyed;
    }
    void Execute() override {
        while (!Terminated()) {
            ++loops;
            Sleep(5); // the thread's work: a loop that yields
        }
    }
};
} // namespace

TEST(Thread, StartsSuspended_StopsOnRequest_FreesItselfAndKeepsItsErrors) {
    EnsureApp();
    std::atomic<int> destroyed{0};
    {
        CountingThread t(&destroyed);
        // A negative: a thread that ran would have looped by now.
        Sleep(30);
        EXPECT_EQ(t.loops, 0); // nothing runs before Start
        EXPECT_EQ(t.WaitFor(0), static_cast<DWORD>(WAIT_OBJECT_0));
        t.Start();
        // A busy machine may give the new thread its first turn late: wait for it to run.
        EXPECT_TRUE(PumpUntil([&] { return t.loops > 0; }, 10000));
        EXPECT_EQ(t.WaitFor(50), static_cast<DWORD>(WAIT_TIMEOUT)); // and it keeps running
        t.Terminate();
        EXPECT_EQ(t.WaitFor(10000), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_TRUE(t.Finished());
    }
    EXPECT_EQ(destroyed, 1);

    auto* self = new CountingThread(&destroyed);
    self->SetFreeOnTerminate(true);
    self->Start();
    self->Terminate(); // it deletes itself once Execute returns
    EXPECT_TRUE(PumpUntil([&] { return destroyed == 2; }));

    FunctionThread failing([](Thread&) { throw std::runtime_error("worker failed"); });
    failing.Start();
    failing.WaitFor();
    EXPECT_EQ(failing.FatalError(), L"worker failed");
}
