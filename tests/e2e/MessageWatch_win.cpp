// A hook library for end-to-end tests: set as a hook on a thread of the program under test, it is
// loaded into that program and reports to the test's own sink window what the thread sees. As a
// WH_CALLWNDPROC hook: every "monitor power" system command the thread's windows are sent
// (kWatchReport). As a WH_GETMESSAGE hook: every command message of another start (both markers)
// the thread takes from its queue (kRequestReport: the message, the process).
#include "settings/Startup.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kSinkClass = L"QuorvantMessageWatchSink";
constexpr UINT kWatchReport = WM_APP + 0x51;
constexpr UINT kRequestReport = WM_APP + 0x52;

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK QuorvantWatchCallWndProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (cwp->message == WM_SYSCOMMAND && (cwp->wParam & 0xFFF0) == SC_MONITORPOWER) {
            if (HWND sink = FindWindowW(kSinkClass, nullptr))
                PostMessageW(sink, kWatchReport, static_cast<WPARAM>(cwp->lParam), reinterpret_cast<LPARAM>(cwp->hwnd));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK QuorvantWatchGetMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m->wParam == kCommandMarkerW && static_cast<uint64_t>(m->lParam) == kCommandMarkerL) {
            if (HWND sink = FindWindowW(kSinkClass, nullptr))
                PostMessageW(sink, kRequestReport, m->message, static_cast<LPARAM>(GetCurrentProcessId()));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
