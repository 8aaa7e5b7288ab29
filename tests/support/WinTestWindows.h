// Small helpers of the Windows tests of the support library: real top-level windows, waiting
// with the messages flowing, and a program folder in a scratch folder.
#pragma once

#include "support/AppPaths.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "tests/TestUtil.h"

#include <windows.h>

#include <functional>
#include <string>

// A plain top-level window; its painting and its messages can be set per test.
class TestWindow {
public:
    explicit TestWindow(int x = 100, int y = 100, int width = 300, int height = 200, bool show = true) {
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = kClassName;
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            return RegisterClassW(&wc);
        }();
        (void)atom;
        hwnd = CreateWindowExW(0, kClassName, L"Support test", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                               nullptr, GetModuleHandleW(nullptr), this);
        if (show) ShowWindow(hwnd, SW_SHOWNORMAL);
    }
    ~TestWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    RECT Rect() const {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    bool IsTopmost() const { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    static constexpr const wchar_t* kClassName = L"QuorvantSupportTestWindow";
    HWND hwnd = nullptr;
    std::function<void(HDC, const RECT&)> onPaint;
    int appMessages = 0;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_APP) {
            ++self->appMessages;
            return 0;
        }
        if (self && msg == WM_PAINT && self->onPaint) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            self->onPaint(dc, client);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
};

// Keeps the messages flowing until done() or the time is up; the result of done().
inline bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds) return done();
        WaitProcessingMessages(20);
    }
    return true;
}

// ProgramFolder and TempFolder point into a scratch folder for the life of the object.
class ScratchProgramFolder {
public:
    ScratchProgramFolder() : saved_(AppPaths()) { SetAppPaths(dir_.File(L"Quorvant.exe"), dir_.Path()); }
    ~ScratchProgramFolder() { SetAppPaths(saved_.programFile, saved_.tempFolder); }
    ScratchProgramFolder(const ScratchProgramFolder&) = delete;
    ScratchProgramFolder& operator=(const ScratchProgramFolder&) = delete;
    const ScratchFolder& Dir() const { return dir_; }

private:
    ScratchFolder dir_;
    AppPathValues saved_;
};

// Capability flags changed for one test and put back afterwards.
class CapabilitiesScope {
public:
    explicit CapabilitiesScope(const CapabilityFlags& flags) : saved_(Capabilities()) { SetCapabilities(flags); }
    ~CapabilitiesScope() { SetCapabilities(saved_); }
    CapabilitiesScope(const CapabilitiesScope&) = delete;
    CapabilitiesScope& operator=(const CapabilitiesScope&) = delete;

private:
    CapabilityFlags saved_;
};

inline CapabilityFlags Windows10Flags() {
    CapabilityFlags f;
    f.vistaOrLater = f.win8OrLater = f.win10OrLater = f.is64BitWindows = true;
    return f;
}

inline CapabilityFlags Windows7Flags() {
    CapabilityFlags f;
    f.vistaOrLater = f.is64BitWindows = true;
    return f;
}
