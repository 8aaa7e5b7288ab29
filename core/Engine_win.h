// The engine's Windows side: the two named waitable timers, the tick thread and the alarm thread.
// Both threads hand their work to the main thread the application bound (support's threads), the
// alarm thread with a synchronous call it waits for, the tick thread with a posted call, so ticks,
// firings and user commands never overlap.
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

// Runs tick at the start of every wall-clock second on the main thread, posted: at most one tick
// waits there at a time, and none runs after Stop. It sleeps until the next
// boundary (a high-resolution timer where the system has one), at most a second at a time. While
// ticking is off it sleeps without a time limit (no wake-up at all) until it is switched on again,
// and then ticks from the next boundary.
// When QUORVANT_TICK_LOG names a file, each tick appends its distance from the second boundary in
// milliseconds; QUORVANT_ALARM_LOG likewise receives each firing's lateness against its second, when it
// begins and when it has ended, as two numbers on a line (for the benchmark).
class TSecondTimerThread : public win::Thread {
public:
    explicit TSecondTimerThread(std::function<void()> tick);
    ~TSecondTimerThread() override;
    // Before Start: the first tick's moment (the start of the current second runs at once).
    void SetNextTickMoment(DateTime moment) { schedule_.Start(moment); }
    void Stop(); // asks it to end and wakes it
    // From the main thread, any time.
    void SetTicking(bool on);

protected:
    void Execute() override;

private:
    bool Sleep(int64_t ms); // false when woken to stop
    bool WaitUntilTicking(); // false when woken to stop
    // A tick posted to the main thread and not run yet; stopped once Stop was called, so a tick
    // still queued then does not run. Shared with the posted calls, which may outlive the thread.
    struct Posted {
        std::atomic<bool> pending{false}, stopped{false};
    };
    std::function<void()> tick_;
    std::shared_ptr<Posted> posted_ = std::make_shared<Posted>();
    TickSchedule schedule_; // the thread's own
    std::atomic<bool> ticking_{true};
    win::KernelHandle stopEvent_;
    win::KernelHandle resumeEvent_; // auto-reset: set each time ticking is switched on
    win::KernelHandle sleepTimer_;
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

// The waitable timers and threads of one running program: EngineTimers for the portable engine, the
// threads created suspended, the alarm thread started by the first successful setting, and the
// shutdown in its order.
class EngineRuntime : public EngineTimers {
public:
    // Names other than the product's let tests run beside a running program.
    EngineRuntime(const std::wstring& alarmName = kAlarmTimerName, const std::wstring& wakeName = kWakeTimerName);
    ~EngineRuntime() override;
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    bool TimersCreated() const { return alarm_ && wake_; }
    // Creates both threads suspended; tick and fire run on the main thread.
    void CreateThreads(std::function<void()> tick, std::function<void()> fire);
    // Starts the ticks; start-up does this last. The tick thread itself starts on the first need.
    void StartTicking(DateTime firstTick);

    bool Arm(Which timer, DateTime localMoment, bool wakeUp) override;
    void SetTicking(bool on) override;

    // A failed wait of the alarm thread is logged each time, and reported through this once per
    // run, on the main thread, after the alarm timer was set up again.
    void SetOnAlarmWaitFailed(std::function<void(const std::wstring& text)> report) {
        onAlarmWaitFailed_ = std::move(report);
    }
    // Before CreateThreads: the alarm thread's wait (tests make it fail).
    void SetAlarmWait(TTimerThread::WaitFunction wait) { alarmWait_ = std::move(wait); }

    // Stops the tick thread, runs dropFloatingWindows, stops the alarm thread, lets both timers
    // signal 1 ms later (so no wake-up stays pending for a program that has ended) and closes them.
    // A duplicate instance passes leaveTimers: the named timers belong to the instance that stays.
    void Shutdown(const std::function<void()>& dropFloatingWindows = {}, bool leaveTimers = false);

    TSecondTimerThread* SecondThread() const { return second_.get(); }
    TTimerThread* AlarmThread() const { return timerThread_.get(); }

private:
    void AlarmSignalled(const std::function<void()>& fire); // main thread
    HANDLE RecoverAlarmWait(DWORD error);                   // main thread

    std::wstring alarmName_;
    WaitableTimer alarm_, wake_;
    std::unique_ptr<TSecondTimerThread> second_;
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
