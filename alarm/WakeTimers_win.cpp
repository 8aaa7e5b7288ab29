/*
 * Runs powercfg through the shell and uses a short-lived waitable timer to ask whether Windows can
 * wake from sleep.
 */
#include "alarm/WakeTimers_win.h"

#include <shellapi.h>

#include <memory>

namespace {
struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;
} // namespace

void RunPowercfg(HWND owner, const std::wstring& parameters) {
    ShellExecuteW(owner, nullptr, L"powercfg", parameters.c_str(), L"", SW_HIDE);
}

bool TestWakeSupport() {
    OwnedHandle timer(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    if (!timer) return true;
    bool supported = true;
    LARGE_INTEGER due;
    due.QuadPart = -1000000; // 100 ms from now
    // SetWaitableTimer can succeed and still report ERROR_NOT_SUPPORTED for the resume flag;
    // without this reset an older error could pass for its answer.
    SetLastError(0);
    if (SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, TRUE))
        supported = GetLastError() != ERROR_NOT_SUPPORTED;
    return supported;
}
