// The engine's Windows side: the two named waitable timers, the per-second tick and the alarm
// thread. The alarm thread hands its firing to the main thread with a synchronous call it waits
// for; the tick runs there from a USER timer, so ticks, firings and user commands never overlap.
#pragma once

#include "core/Engine.h"
#include "support/Handles_win.h"
#include "support/Thread_win.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

inline constexpr wchar_t kAlarmTimerName[] = L"Quorvant";
inline constexpr wchar_t kWakeTimerName[] = L"Quorvant Wakeup";

// Sets a timer at an absolute UTC due time, with the resume flag when asked. A system that cannot
// wake reports ERROR_NOT_SUPPORTED after a successful call: the timer is then set without it.
// Success is judged by the return value alone (Wine leaves ERROR_NOT_SUPPORTED behind anyway).
bool SetWaitableTimerAt(HANDLE timer, const FILETIME& dueUtc, bool wakeUp);

// A manual-reset named waitable timer.
class WaitableTimer {
public:
    WaitableTimer() = default;
    static WaitableTimer CreateNamed(const std::wstring& name); // empty when it cannot be created
    explicit operator bool() const { return bool(handle_); }
    HANDLE Get() const { return handle_.Get(); }
    // At a local wall-clock moment (converted to UTC by the rule of that moment's date).
    bool SetAt(DateTime localMoment, bool wakeUp);
    // Signals 1 ms from now without wake-up: ends a thread's wait at shutdown.
    bool SignalSoon();
    // A fresh handle to the timer of that name (the same timer while it exists); the old handle is
    // closed. False, and the old handle kept, when none can be had.
    bool Reopen(const std::wstring& name);
    void Close() { handle_.Reset(); }

private:
    win::KernelHandle handle_;
};

// Runs tick at the start of every wall-clock second on the main thread, from WM_TIMER of a
// message-only window of its own: no thread, and the tick comes in every message loop, modal ones
// too (menus, message boxes, dialogs, moving or sizing a window). Made, driven and destroyed on
// the main thread. The timer is set each time for the milliseconds to the next boundary (at most
// a second, so a clock set back is noticed); one that comes before it is set again for the rest,
// so no tick comes early, and a main thread kept busy across boundaries gets one tick, not a
// backlog. While ticking is off no timer is set at all (no wake-up), and on again it ticks from
// the next boundary. Nothing ticks before Start or after Stop.
// When QUORVANT_TICK_LOG names a file, each tick appends its distance from the second boundary in
// milliseconds; QUORVANT_ALARM_LOG likewise receives each firing's lateness against its second, when it
// begins and when it has ended, as two numbers on a line (for the benchmark).
class TSecondTimer {
public:
    explicit TSecondTimer(std::function<void()> tick);
    ~TSecondTimer();
    TSecondTimer(const TSecondTimer&) = delete;
    TSecondTimer& operator=(const TSecondTimer&) = delete;

    // Ticks from firstTick on (a moment in the current second ticks after the system's shortest
    // timer wait), once; later calls do nothing.
    void Start(DateTime firstTick);
    bool Started() const { return started_; }
    // After Start; off takes the timer away.
    void SetTicking(bool on);
    void Stop(); // no tick runs after it, not even one already due

private:
    bool Ticking() const { return started_ && !schedule_.Paused() && !stopped_; }
    struct DestroyWindowHandle {
        void operator()(HWND h) const { DestroyWindow(h); }
    };
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void SetTimerFor(int64_t ms);
    void SetTimerForNextTick();
    void Elapsed(); // WM_TIMER: the tick when its boundary has come, otherwise the timer again

    std::function<void()> tick_;
    win::UniqueHandle<HWND, DestroyWindowHandle> window_;
    TickSchedule schedule_;
    bool started_ = false, stopped_ = false; // ticking while started: schedule_ not paused
};

// Waits on the alarm timer and runs fire on the main thread each time it signals. A failed wait
// runs recover on the main thread, which answers the handle to wait on from then (nullptr: keep
// the old one), and the wait begins again; one that keeps failing is retried less and less often.
// It exists while the program idles because the alarm rings at its second without the tick: its
// wait has no time limit, so it wakes only for the alarm (or the end).
class TTimerThread : public win::Thread {
public:
    // WaitForMultipleObjects without a time limit; replaceable so tests can make it fail.
    using WaitFunction = std::function<DWORD(DWORD count, const HANDLE* handles)>;
    using RecoverFunction = std::function<HANDLE(DWORD error)>;

    TTimerThread(HANDLE alarmTimer, std::function<void()> fire, RecoverFunction recover = {}, WaitFunction wait = {});
    ~TTimerThread() override;
    // Ends the wait without touching the timer, which another process may share.
    void Stop();
    DWORD WaitError() const { return waitError_; } // of the last failed wait; 0 when none failed

protected:
    void Execute() override;

private:
    bool Pause(DWORD ms); // false when asked to stop meanwhile

    HANDLE timer_;
    win::KernelHandle stopEvent_;
    std::function<void()> fire_;
    RecoverFunction recover_;
    WaitFunction wait_;
    std::atomic<DWORD> waitError_{0};
};

// The waitable timers, the tick and the alarm thread of one running program: EngineTimers for the
// portable engine, the alarm thread created suspended and started by the first successful setting,
// the tick set from the end of the start-up while something needs it, and the shutdown in its order.
class EngineRuntime : public EngineTimers {
public:
    // Names other than the product's let tests run beside a running program.
    EngineRuntime(const std::wstring& alarmName = kAlarmTimerName, const std::wstring& wakeName = kWakeTimerName);
    ~EngineRuntime() override;
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    bool TimersCreated() const { return alarm_ && wake_; }
    // On the main thread: the tick timer (not set yet) and the alarm thread (suspended); tick and
    // fire run on the main thread.
    void CreateTickAndAlarm(std::function<void()> tick, std::function<void()> fire);
    // Starts the ticks; start-up does this last. The tick timer is first set on the first need.
    void StartTicking(DateTime firstTick);

    bool Arm(Which timer, DateTime localMoment, bool wakeUp) override;
    void SetTicking(bool on) override;

    // A failed wait of the alarm thread is logged each time, and reported through this once per
    // run, on the main thread, after the alarm timer was set up again.
    void SetOnAlarmWaitFailed(std::function<void(const std::wstring& text)> report) {
        onAlarmWaitFailed_ = std::move(report);
    }
    // Before CreateTickAndAlarm: the alarm thread's wait (tests make it fail).
    void SetAlarmWait(TTimerThread::WaitFunction wait) { alarmWait_ = std::move(wait); }

    // Stops the ticks, runs dropFloatingWindows, stops the alarm thread, lets both timers
    // signal 1 ms later (so no wake-up stays pending for a program that has ended) and closes them.
    // A duplicate instance passes leaveTimers: the named timers belong to the instance that stays.
    void Shutdown(const std::function<void()>& dropFloatingWindows = {}, bool leaveTimers = false);

    TSecondTimer* SecondTimer() const { return second_.get(); }
    TTimerThread* AlarmThread() const { return timerThread_.get(); }

private:
    void AlarmSignalled(const std::function<void()>& fire); // main thread
    HANDLE RecoverAlarmWait(DWORD error);                   // main thread

    std::wstring alarmName_;
    WaitableTimer alarm_, wake_;
    std::unique_ptr<TSecondTimer> second_;
    std::unique_ptr<TTimerThread> timerThread_;
    // Main thread only, like every other member: the alarm thread merely signals.
    DateTime armedAlarm_ = kNoMoment; // the moment the alarm timer was last set for
    bool shutDown_ = false;
    bool tickingAllowed_ = false; // StartTicking ran
    bool tickingWanted_ = true;
    std::function<void(const std::wstring&)> onAlarmWaitFailed_;
    bool waitFailureReported_ = false;
    TTimerThread::WaitFunction alarmWait_;
};
