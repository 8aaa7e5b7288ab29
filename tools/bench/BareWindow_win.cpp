// The bare Win32 program the benchmark compares Quorvant.exe with: one window of the main
// window's size, a one-second timer that repaints a text (the time), and a tray icon, like a
// countdown program that does nothing else; built with the same compiler, flags and static linking.
// Its title stays as it is: only the text in the window changes each second. "hidden" keeps the
// window hidden (it ticks all the same, and repaints nothing). It ends on WM_CLOSE.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kTick = 1;
constexpr UINT kTrayMessage = WM_APP + 1;
wchar_t g_text[32] = L"";

// One timer per second, set again each time for the next boundary, so the ticks do not drift.
void ArmTick(HWND hwnd) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetTimer(hwnd, kTick, 1000 - now.wMilliseconds, nullptr);
}

void SetTray(HWND hwnd, DWORD what) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = 1;
    nid.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    std::wcscpy(nid.szTip, L"Bare");
    Shell_NotifyIconW(what, &nid);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == kTick) {
            SYSTEMTIME now;
            GetLocalTime(&now);
            std::swprintf(g_text, 32, L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
            if (IsWindowVisible(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
            ArmTick(hwnd);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        DrawTextW(dc, g_text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        SetTray(hwnd, NIM_DELETE);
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
    wc.lpszClassName = L"QuorvantBareWindow";
    RegisterClassW(&wc);
    RECT r{0, 0, 634, 541};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    SetTray(hwnd, NIM_ADD);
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
