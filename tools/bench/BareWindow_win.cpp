// The bare Win32 program the benchmark compares Quorvant.exe with: one window of the main
// window's size, a one-second timer that repaints a text (the time), and a tray icon, like a
// countdown program that does nothing else; built with the same compiler, flags and static linking.
// Its title stays as it is: only the text in the window changes each second. "hidden" keeps the
// window hidden (it ticks all the same, and repaints nothing). It ends on WM_CLOSE.
//
// Built again as quorvant_bare_variants.exe (QUORVANT_BARE_VARIANTS), each variant doing one thing
// the program does, so the benchmark can show what Wine alone charges for it; the words combine:
//   registry N   before its window, reads the N list values the driver seeded (BareVariants.h)
//                the plain way, one RegQueryValueExW after another on this thread; ends with exit
//                code 3, no window, when fewer were there
//   threads K    K more threads, each waiting on an event without a time limit
//   title        the time in the title too, each second
//   menu         a menu bar of four items
// Those words are read only in that build: this program's own code and imports stay as they were.
// Built a third time as quorvant_bare_imports.exe (QUORVANT_BARE_IMPORTS) with Quorvant.exe's
// imports and manifest.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>

#ifdef QUORVANT_BARE_VARIANTS
#include "tools/bench/BareVariants.h"

#include <cwctype>
#include <string>
#include <vector>
#endif
#ifdef QUORVANT_BARE_IMPORTS
// The generated BareImports.cpp: true when every import of Quorvant.exe it names was bound.
bool BareImportsBound();
#endif

namespace {

constexpr UINT_PTR kTick = 1;
constexpr UINT kTrayMessage = WM_APP + 1;
wchar_t g_text[32] = L"";
#ifdef QUORVANT_BARE_VARIANTS
bool g_title = false;
#endif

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
#ifdef QUORVANT_BARE_VARIANTS
            if (g_title && IsWindowVisible(hwnd)) SetWindowTextW(hwnd, (std::wstring(L"Bare ") + g_text).c_str());
#endif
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

#ifdef QUORVANT_BARE_VARIANTS
struct Variants {
    int registryValues = -1; // none read
    int threads = 0;
    bool title = false;
    bool menu = false;
};

Variants ReadVariants(const wchar_t* commandLine) {
    Variants v;
    std::vector<std::wstring> words;
    for (const wchar_t* p = commandLine; *p;) {
        while (*p && std::iswspace(*p)) ++p;
        const wchar_t* start = p;
        while (*p && !std::iswspace(*p)) ++p;
        if (p > start) words.emplace_back(start, p);
    }
    for (size_t i = 0; i < words.size(); ++i) {
        bool counted = i + 1 < words.size();
        if (words[i] == L"registry" && counted) v.registryValues = std::stoi(words[++i]);
        else if (words[i] == L"threads" && counted) v.threads = std::stoi(words[++i]);
        else if (words[i] == L"title") v.title = true;
        else if (words[i] == L"menu") v.menu = true;
    }
    return v;
}

// The values read: kept, as a program keeps what it loads.
std::vector<std::wstring> g_values;

// The count, then each value by name with a first guess at its size, as a program that knows its
// layout reads it; false when fewer than `expected` were there.
bool ReadList(int expected) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kBareListKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD count = 0, size = sizeof count, type = 0;
    std::wstring name = std::wstring(kBareListName) + L"Count";
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS)
        count = 0;
    std::vector<wchar_t> buffer(256);
    for (DWORD i = 0; i < count; ++i) {
        name = kBareListName + std::to_wstring(i);
        LSTATUS rc;
        do {
            size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
            if (rc == ERROR_MORE_DATA) buffer.resize(size / sizeof(wchar_t) + 1);
        } while (rc == ERROR_MORE_DATA);
        if (rc == ERROR_SUCCESS && type == REG_SZ) g_values.emplace_back(buffer.data(), size / sizeof(wchar_t));
    }
    RegCloseKey(key);
    return g_values.size() >= static_cast<size_t>(expected);
}

// Threads that only wait, until the program ends.
class Waiters {
public:
    explicit Waiters(int count) : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        for (int i = 0; i < count && stop_; ++i)
            if (HANDLE t = CreateThread(nullptr, 0, Wait, stop_, 0, nullptr)) threads_.push_back(t);
    }
    ~Waiters() {
        if (!stop_) return;
        SetEvent(stop_);
        if (!threads_.empty())
            WaitForMultipleObjects(static_cast<DWORD>(threads_.size()), threads_.data(), TRUE, 5000);
        for (HANDLE t : threads_) CloseHandle(t);
        CloseHandle(stop_);
    }
    Waiters(const Waiters&) = delete;
    Waiters& operator=(const Waiters&) = delete;
    bool Complete(int count) const { return static_cast<int>(threads_.size()) == count; }

private:
    static DWORD WINAPI Wait(void* stop) {
        WaitForSingleObject(static_cast<HANDLE>(stop), INFINITE);
        return 0;
    }
    HANDLE stop_;
    std::vector<HANDLE> threads_;
};

HMENU MenuBar() {
    HMENU bar = CreateMenu();
    for (const wchar_t* caption : {L"&File", L"&Edit", L"&View", L"&Help"}) {
        HMENU popup = CreatePopupMenu();
        AppendMenuW(popup, MF_STRING, 1, L"Item");
        AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), caption);
    }
    return bar;
}
#endif

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int show) {
#ifdef QUORVANT_BARE_VARIANTS
    const Variants variants = ReadVariants(commandLine);
    if (variants.registryValues >= 0 && !ReadList(variants.registryValues)) return 3;
    Waiters waiters(variants.threads);
    if (!waiters.Complete(variants.threads)) return 4;
    g_title = variants.title;
#endif
#ifdef QUORVANT_BARE_IMPORTS
    if (!BareImportsBound()) return 3;
#endif
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QuorvantBareWindow";
    RegisterClassW(&wc);
    RECT r{0, 0, 634, 541};
#ifdef QUORVANT_BARE_VARIANTS
    // The menu bar is outside the client area: the window grows by it and the client area stays.
    HMENU menu = variants.menu ? MenuBar() : nullptr;
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, menu != nullptr);
#else
    HMENU menu = nullptr;
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
#endif
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                r.right - r.left, r.bottom - r.top, nullptr, menu, instance, nullptr);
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
