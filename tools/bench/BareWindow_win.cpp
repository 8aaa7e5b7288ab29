// The bare Win32 program the benchmark compares Quorvant.exe with: one window of the main
// window's size that shows the time and ticks once a second, at the second's boundary, like a
// countdown program that does nothing else; built with the same compiler, flags and static linking.
// "hidden" keeps the window hidden (it ticks all the same). It ends on WM_CLOSE.
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kTick = 1;

// One timer per second, set again each time for the next boundary, so the ticks do not drift.
void ArmTick(HWND hwnd) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetTimer(hwnd, kTick, 1000 - now.wMilliseconds, nullptr);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == kTick) {
            SYSTEMTIME now;
            GetLocalTime(&now);
            wchar_t caption[32];
            std::swprintf(caption, 32, L"Bare %02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
            SetWindowTextW(hwnd, caption);
            if (IsWindowVisible(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
            ArmTick(hwnd);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        wchar_t text[32];
        int n = GetWindowTextW(hwnd, text, 32);
        DrawTextW(dc, text, n, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QvBareWindow";
    RegisterClassW(&wc);
    RECT r{0, 0, 634, 541};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    ArmTick(hwnd);
    if (!std::wcsstr(commandLine, L"hidden")) {
        ShowWindow(hwnd, show);
        UpdateWindow(hwnd);
    }
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
