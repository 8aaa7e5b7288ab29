// A bare Win32 program that shows how the rig stacks windows, without Quorvant: a normal window
// with a menu bar (blue) and a topmost window (red) over it. A click on the normal window's menu
// bar activates it; the system must keep the topmost window in front.
//
//   wine StackingProbe.exe [owned|unowned] [reassert-at-once|reassert-later]
//
// owned (the default): the topmost window is owned by a hidden window, as a program's dialogs are
// owned by its application window. reassert-*: how the topmost window puts itself in front again
// when it is deactivated (see below). Prints the window list's order and what the screen shows in
// the middle of the topmost window; ends with 1 when the screen disagrees with the window list.
//
// In the rig (Wine 8, X11 driver, virtual desktop) the list stays "topmost normal" while the
// screen shows the normal window, owned or unowned, and with reassert-at-once; reassert-later
// keeps the topmost window on screen. The X11 driver restacks an X window only when its window
// moves to the front of the list, while a clicked window is raised on screen regardless (also one
// that is already active, which no activation message tells the topmost window about).
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

HWND normal = nullptr, topmost = nullptr;
// How the topmost window answers its deactivation: 0 not at all; 1 HWND_TOPMOST at once (the list
// already has it first: nothing changes on screen); 2 once the activation has finished, out of the
// topmost band and back (the screen is restacked).
int reassert = 0;
constexpr UINT kReassert = WM_APP + 1;

LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(w, &r);
        HBRUSH b = CreateSolidBrush(w == topmost ? RGB(255, 0, 0) : RGB(0, 0, 255));
        FillRect(reinterpret_cast<HDC>(wp), &r, b);
        DeleteObject(b);
        return 1;
    }
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (msg == WM_ACTIVATE && w == topmost && LOWORD(wp) == WA_INACTIVE) {
        if (reassert == 1) SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, keep);
        if (reassert == 2) PostMessageW(w, kReassert, 0, 0);
    }
    if (msg == kReassert) {
        SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
        SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, keep);
    }
    return DefWindowProcW(w, msg, wp, lp);
}

// Polls the driving thread's condition every 20 ms; false after ms milliseconds.
template <class Condition> bool WaitFor(Condition condition, DWORD ms = 10000) {
    for (DWORD start = GetTickCount(); !condition();) {
        if (GetTickCount() - start >= ms) return false;
        Sleep(20);
    }
    return true;
}

bool InMenu() {
    GUITHREADINFO gi{};
    gi.cbSize = sizeof(gi);
    return GetGUIThreadInfo(GetWindowThreadProcessId(normal, nullptr), &gi) && (gi.flags & GUI_INMENUMODE);
}

void Click(int x, int y) {
    SetCursorPos(x, y);
    WaitFor([&] {
        POINT c;
        GetCursorPos(&c);
        return c.x == x && c.y == y;
    });
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

void Key(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    Sleep(200); // a typist's pace: the menu's loop takes each key before the next
}

const char* Name(HWND w) {
    return w == topmost ? "topmost" : w == normal ? "normal" : nullptr;
}

// The user's part runs on a second thread: the menu's own loop runs on the windows' thread.
DWORD WINAPI Drive(LPVOID) {
    WaitFor([] { return IsWindowVisible(normal) && IsWindowVisible(topmost) && GetForegroundWindow() == topmost; });
    RECT t;
    GetWindowRect(topmost, &t);
    POINT middle{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
    POINT client{0, 0};
    ClientToScreen(normal, &client);
    Click(client.x + 12, client.y - GetSystemMetrics(SM_CYMENU) / 2);
    WaitFor(InMenu);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    WaitFor([] { return !InMenu(); });
    Sleep(700); // what the screen shows once a later restack (reassert-later) has had its time

    printf("window list, front first:");
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (Name(w)) printf(" %s", Name(w));
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, middle.x, middle.y);
    ReleaseDC(nullptr, screen);
    const char* seen = c == RGB(255, 0, 0) ? "topmost" : c == RGB(0, 0, 255) ? "normal" : "other";
    printf("\nscreen in the middle of the topmost window: %s (%06lx)\n", seen, static_cast<unsigned long>(c));
    fflush(stdout);
    PostMessageW(normal, WM_CLOSE, 0, 0);
    return strcmp(seen, "topmost") == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    bool owned = true;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "unowned")) owned = false;
        if (!strcmp(argv[i], "reassert-at-once")) reassert = 1;
        if (!strcmp(argv[i], "reassert-later")) reassert = 2;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"StackingProbe";
    RegisterClassW(&wc);

    HWND hidden = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  instance, nullptr);
    HMENU bar = CreateMenu(), file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 1, L"Exit");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File");
    normal = CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, L"normal", WS_OVERLAPPEDWINDOW, 40, 40, 700, 500,
                             nullptr, bar, instance, nullptr);
    topmost = CreateWindowExW(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, wc.lpszClassName, L"topmost", WS_POPUP | WS_CAPTION,
                              250, 200, 300, 200, owned ? hidden : nullptr, nullptr, instance, nullptr);
    ShowWindow(normal, SW_SHOW);
    ShowWindow(topmost, SW_SHOW);
    SetForegroundWindow(topmost);

    HANDLE driver = CreateThread(nullptr, 0, Drive, nullptr, 0, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
        if (!IsWindow(normal)) break;
    }
    WaitForSingleObject(driver, INFINITE);
    DWORD code = 1;
    GetExitCodeThread(driver, &code);
    return static_cast<int>(code);
}
