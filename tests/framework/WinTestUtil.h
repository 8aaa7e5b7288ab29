// Helpers of the framework's Wine tests: the application, message pumping, keyboard state, and
// saving a window as a bitmap file.
#pragma once

#include "framework/Application_win.h"

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fwtest {

// The application (once per process), with an exception handler that records what reaches it.
void EnsureApp();

// In a rig made for a dpi (QUORVANT_EXPECT_DPI names it), whether the screen has that dpi; true
// outside such a rig.
bool ScreenHasTheRigsDpi();
// The value a {dpi, value} table gives for the screen's dpi; 0 for a dpi it lacks.
int AtScreenDpi(std::initializer_list<std::pair<int, int>> table);
const std::wstring& LastException();
int ExceptionCount();
void ClearExceptions();

// Handles messages (through the framework's loop, hook and dialog keys) for ms milliseconds.
void Pump(unsigned ms);
// Handles messages until pred holds; false when timeoutMs passed first. The default is generous:
// a machine busy with other test runs may hold a window's messages back for seconds.
bool PumpUntil(const std::function<bool()>& pred, unsigned timeoutMs = 10000);

// Handles messages until the thread's queue holds no posted, sent or input message (what the test
// posted and what handling it posted in turn); false when timeoutMs passed first.
bool PumpPosted(unsigned timeoutMs = 10000);

// Puts the cursor at a screen point and waits (handling messages) until it has stayed there a
// while: Wine warps the X pointer, and a busy X server may report an older place after the move.
// False when it did not settle within timeoutMs.
bool SettleCursor(int x, int y, unsigned timeoutMs = 5000);

// Holds the cursor on one screen point for the object's life (a clip rectangle of one pixel), so a
// late report of an older place cannot move it away: a hover over a control stays a hover.
class HeldCursor {
public:
    HeldCursor(int x, int y);
    ~HeldCursor();
    HeldCursor(const HeldCursor&) = delete;
    HeldCursor& operator=(const HeldCursor&) = delete;
};

// Sets the thread's view of Ctrl, Shift and Alt, as GetKeyState reports them.
void SetModifiers(bool ctrl, bool shift, bool alt);
// Posts WM_KEYDOWN (WM_SYSKEYDOWN with Alt) and the key's release, as the keyboard would.
void PostKey(HWND hwnd, unsigned vk);

// The window with its frame, as on screen, into a 24-bit BMP file.
bool SaveWindowBitmap(HWND hwnd, const std::wstring& path);

// A copy of part of the screen, as the user sees it; coordinates relative to its top-left corner.
class ScreenPixels {
public:
    ScreenPixels() = default;
    ScreenPixels(const RECT& screenArea); // captured now
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const; // CLR_INVALID outside
    // How many pixels of the area have exactly that colour.
    int Count(const RECT& area, COLORREF color) const;
    // The colour most pixels of the area have.
    COLORREF Dominant(const RECT& area) const;
    // The pixel of the area that stands out most from background (the ink of a text).
    COLORREF Ink(const RECT& area, COLORREF background) const;
    bool SaveBmp(const std::wstring& path) const;
    // How many pixels differ from the other capture's; -1 when the two sizes differ.
    int Differing(const ScreenPixels& other) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<COLORREF> pixels_;
};

// The window (frame included) or its client area, as on screen; coordinates relative to the
// window's or the client area's top-left corner.
ScreenPixels CaptureWindow(HWND hwnd);
ScreenPixels CaptureClient(HWND hwnd);
// Handles messages until the window (frame included) looks the same on screen in several captures
// in a row: its paints are done. False when it did not settle within timeoutMs.
bool PumpUntilSteady(HWND hwnd, unsigned timeoutMs = 10000);
// A child's rectangle in its form's client coordinates.
RECT ChildRect(HWND child, HWND form);

// The layout numbers of a window, one line each, to compare two windows with: its dpi (the one the
// program asks, WindowDpi), the sizes of its frame and client area, then for every child window in
// creation order its class, rectangle in the window's client coordinates, visibility, font height
// and what its kind has of its own: the item height of a list box, the picture size, button height
// (what the bar's height follows) and each button's width of a tool bar, the picture size of a push
// button.
std::vector<std::string> LayoutOf(HWND window);
// Every monitor reports this dpi while the object lives, so windows made meanwhile are made at it
// (Wine gives every monitor the X server's dpi and never sends WM_DPICHANGED).
class ScopedMonitorDpi {
public:
    explicit ScopedMonitorDpi(int dpi);
    ~ScopedMonitorDpi();
    ScopedMonitorDpi(const ScopedMonitorDpi&) = delete;
    ScopedMonitorDpi& operator=(const ScopedMonitorDpi&) = delete;
};
// Sends WM_DPICHANGED as the window system does, the window's new bounds being its top-left corner
// and size.
void SendDpiChange(HWND window, int dpi, POINT topLeft, SIZE size);

// The rig's taskbar (Wine's, at the bottom of the virtual desktop; shown while some program has a
// tray icon) and its visible buttons: the window each stands for (null for the start button) and
// its rectangle in the taskbar's client coordinates.
struct TaskbarButton {
    HWND window;
    RECT rect;
};
HWND Taskbar();
std::vector<TaskbarButton> VisibleTaskbarButtons(HWND taskbar);
bool HasTaskbarButton(HWND taskbar, HWND window);

// A black high-contrast colour scheme of the system, put back when the object goes.
class HighContrastScheme {
public:
    HighContrastScheme();
    ~HighContrastScheme();
    HighContrastScheme(const HighContrastScheme&) = delete;
    HighContrastScheme& operator=(const HighContrastScheme&) = delete;

private:
    std::vector<COLORREF> saved_;
};

// WCAG contrast of two colours, 1 to 21: text reads from about 3 up.
double Contrast(COLORREF a, COLORREF b);

} // namespace fwtest
