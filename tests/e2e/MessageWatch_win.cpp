// A hook library for end-to-end tests: set as a WH_CALLWNDPROC hook on a thread of the program
// under test, it is loaded into that program and reports every "monitor power" system command the
// thread's windows are sent, by posting kWatchReport to the test's own sink window.
#include <windows.h>

namespace {

constexpr const wchar_t* kSinkClass = L"QuorvantMessageWatchSink";
constexpr UINT kWatchReport = WM_APP + 0x51;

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

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
