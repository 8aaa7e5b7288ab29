// Main-thread timers and worker threads.
#include "tests/framework/WinTestUtil.h"

#include "framework/Thread_win.h"
#include "framework/Timer_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace fw;
using namespace fwtest;

TEST(Timer, FiresWhileEnabled_RestartsWhenEnabledAgain_AndCanFireOnce) {
    EnsureApp();
    Timer timer(100);
    int fired = 0;
    timer.SetOnTimer([&] { ++fired; });
    IntervalTimer& asInterface = timer;
    EXPECT_EQ(asInterface.Interval(), 100u);
    EXPECT_FALSE(asInterface.Enabled());

    // Enabled again every 40 ms, a 100 ms timer never gets to run out.
    timer.SetEnabled(true);
    Timer restarter(40, true);
    int restarts = 0;
    restarter.OnTimer = [&] {
        timer.SetEnabled(true);
        if (++restarts == 8) restarter.SetEnabled(false);
    };
    EXPECT_TRUE(PumpUntil([&] { return restarts == 8; }));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(PumpUntil([&] { return fired >= 2; }));
    timer.SetEnabled(false);
    int now = fired;
    Pump(250);
    EXPECT_EQ(fired, now);

    timer.SetInterval(0);
    timer.SetEnabled(true);
    Pump(150);
    EXPECT_EQ(fired, now); // an interval of 0 never runs

    Timer once(30);
    once.SetSingleShot(true);
    int onceFired = 0;
    once.OnTimer = [&] { ++onceFired; };
    once.SetEnabled(true);
    Pump(200);
    EXPECT_EQ(onceFired, 1);
    EXPECT_FALSE(once.Enabled());

    int after = 0;
    Timer::After(20, [&] { ++after; });
    Pump(150);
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
            Sleep(5);
        }
    }
};
} // namespace

TEST(Thread, StartsSuspended_StopsOnRequest_FreesItselfAndKeepsItsErrors) {
    EnsureApp();
    std::atomic<int> destroyed{0};
    {
        CountingThread t(&destroyed);
        Sleep(30);
        EXPECT_EQ(t.loops, 0); // nothing runs before Start
        EXPECT_EQ(t.WaitFor(0), static_cast<DWORD>(WAIT_OBJECT_0));
        t.Start();
        EXPECT_EQ(t.WaitFor(50), static_cast<DWORD>(WAIT_TIMEOUT));
        t.Terminate();
        EXPECT_EQ(t.WaitFor(5000), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_TRUE(t.Finished());
        EXPECT_GT(t.loops, 0);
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
