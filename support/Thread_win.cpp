#include "support/Thread_win.h"

#include "support/AppError.h"

#include <process.h>

namespace win {

namespace {
std::atomic<MainThread*> boundMainThread{nullptr};
} // namespace

void BindMainThread(MainThread* mainThread) {
    boundMainThread = mainThread;
}

bool OnMainThread() {
    MainThread* m = boundMainThread;
    return m && m->IsCurrent();
}

bool MainThreadEnding() {
    MainThread* m = boundMainThread;
    return m && m->Ending();
}

void PostToMainThread(std::function<void()> fn) {
    if (MainThread* m = boundMainThread) m->Post(std::move(fn));
}

Thread::~Thread() {
    if (started_ && !finished_ && !freeOnTerminate_) {
        Terminate();
        WaitFor();
    }
}

FunctionThread::~FunctionThread() {
    // Stop while the function (a member of this class) still exists.
    if (Started() && !Finished() && !FreeOnTerminate()) {
        Terminate();
        WaitFor();
    }
}

void Thread::Start() {
    if (started_.exchange(true)) return;
    unsigned id = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, Entry, this, CREATE_SUSPENDED, &id);
    if (!h) {
        finished_ = true;
        return;
    }
    // The handle is stored before the thread runs: a self-freeing thread may end at once.
    handle_.Reset(reinterpret_cast<HANDLE>(h));
    ResumeThread(handle_.Get());
}

unsigned __stdcall Thread::Entry(void* p) {
    auto* self = static_cast<Thread*>(p);
    try {
        self->Execute();
    } catch (const std::exception& e) {
        self->fatalError_ = ExceptionText(e);
    } catch (...) {
        self->fatalError_ = L"unknown exception";
    }
    bool freeSelf = self->freeOnTerminate_;
    self->finished_ = true;
    if (freeSelf) delete self;
    return 0;
}

DWORD Thread::WaitFor(DWORD timeoutMs) {
    if (!started_ || !handle_) return WAIT_OBJECT_0;
    HANDLE h = handle_.Get();
    if (!OnMainThread()) return WaitForSingleObject(h, timeoutMs);
    // On the main thread: a worker blocked in Synchronize needs us to serve its call, or both wait forever.
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD left = timeoutMs == INFINITE ? INFINITE : (elapsed >= timeoutMs ? 0 : timeoutMs - elapsed);
        DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) return WAIT_OBJECT_0;
        if (r == WAIT_OBJECT_0 + 1) {
            MSG m;
            PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // delivers the sent messages
            continue;
        }
        return r == WAIT_TIMEOUT ? WAIT_TIMEOUT : WAIT_FAILED;
    }
}

bool Thread::Synchronize(const std::function<void()>& fn) {
    MainThread* m = boundMainThread;
    return m && m->Call(fn);
}

} // namespace win
