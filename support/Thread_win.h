// Worker threads and the main thread they hand work to. A thread is created suspended: derive and
// override Execute, then Start. Terminate asks it to stop (Execute polls Terminated); WaitFor waits
// for the end. Synchronize runs a function on the main thread and waits for it.
#pragma once

#include "support/Handles_win.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

namespace win {

// The main thread as worker threads reach it. The application binds it once, on the main thread,
// before any worker starts (the framework's application object does, in Init), so the layers below
// the framework hand work over through it too.
class MainThread {
public:
    virtual bool IsCurrent() const = 0;
    virtual bool Ending() const = 0;
    // Runs fn there and waits for it; false when it did not run because the application is ending.
    virtual bool Call(const std::function<void()>& fn) = 0;
    // Runs fn later, from the message loop (from any thread).
    virtual void Post(std::function<void()> fn) = 0;

protected:
    ~MainThread() = default;
};

void BindMainThread(MainThread* mainThread);
// Until one is bound: no thread is the main thread, nothing is ending, calls do not run and posts
// are dropped.
bool OnMainThread();
bool MainThreadEnding();
void PostToMainThread(std::function<void()> fn);

class Thread {
public:
    Thread() = default;
    // A thread still running is asked to stop and waited for (unless it frees itself).
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Start(); // once; later calls do nothing
    bool Started() const { return started_; }
    bool Finished() const { return finished_; }
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until Execute has returned; on the main thread it keeps serving Synchronize calls
    // meanwhile. WAIT_OBJECT_0 when it ended, WAIT_TIMEOUT otherwise. Not for a thread that frees itself.
    DWORD WaitFor(DWORD timeoutMs = INFINITE);
    // The object deletes itself once Execute has returned. Set before Start; never WaitFor it then.
    void SetFreeOnTerminate(bool on) { freeOnTerminate_ = on; }
    bool FreeOnTerminate() const { return freeOnTerminate_; }
    HANDLE Handle() const { return handle_.Get(); }
    // The text of an exception that ended Execute (it never leaves the thread).
    const std::wstring& FatalError() const { return fatalError_; }

    // Runs fn on the main thread and waits for it; an exception stays there and goes to the
    // application's exception handler, as from a posted call. False when it did not run because the
    // application is ending.
    static bool Synchronize(const std::function<void()>& fn);

protected:
    virtual void Execute() = 0;

private:
    static unsigned __stdcall Entry(void* self);
    KernelHandle handle_;
    std::atomic<bool> started_{false}, finished_{false}, terminated_{false}, freeOnTerminate_{false};
    std::wstring fatalError_;
};

// A thread that runs a function (handy for small jobs and tests).
class FunctionThread : public Thread {
public:
    explicit FunctionThread(std::function<void(Thread&)> body) : body_(std::move(body)) {}
    ~FunctionThread() override;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(Thread&)> body_;
};

} // namespace win
