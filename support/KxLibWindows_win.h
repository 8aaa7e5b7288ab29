// Window and screen utilities (Win32 side). The arithmetic and decisions live in KxLibWindows.h.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// ---- Scaling (the process is per-monitor aware: each window has the dpi of its monitor)

// The system's dpi: the primary monitor's at log-on. For what belongs to no window.
int ScreenDpi();
double ScaleFactor();
int ScaleValue(int n);
// The pixels per inch a window is drawn at, what its sizes, fonts, pictures and glyphs follow:
// the one its top-level window was given (SetWindowDpi: when it was made and at each
// WM_DPICHANGED), otherwise the system's answer for the window. The one place the program asks.
int WindowDpi(HWND window);
double ScaleFactor(HWND window);
int ScaleValue(int n, HWND window);
// Remembered for a top-level window until ForgetWindowDpi (the framework calls both): the system
// is not asked again, since a test sends WM_DPICHANGED where the window system never does.
void SetWindowDpi(HWND window, int dpi);
void ForgetWindowDpi(HWND window);
// The dpi of a monitor (GetDpiForMonitor where the system has it, else the system's), and of the
// monitor a window of these bounds is about to appear on.
int MonitorDpi(HMONITOR monitor);
int DpiForRect(const RECT& bounds);
// Every monitor reports this dpi (0: the real one again), so a test can make a window at another dpi.
void SetMonitorDpiForTesting(int dpi);

// ---- Placing forms in the work area of the monitor the window lies on

RECT WorkAreaOf(HWND window);
// Nothing for a minimized or maximized window; otherwise moved inside the work area.
void KeepInWorkArea(HWND window);
void FitToWorkArea(HWND window);
void CenterInWorkArea(HWND window);

// ---- The system error box and the program's stay-on-top forms

// forms: the program's form handles in index order; activeForm: the active form's handle or null.
// Suspend takes the stay-on-top style off every form that has it and lifts the active form to the
// top of the normal windows; Restore gives the style back (last form first) and lifts the active
// form in front again. The pair is never nested.
void SuspendStayOnTop(const std::vector<HWND>& forms, HWND activeForm);
void RestoreStayOnTop(const std::vector<HWND>& forms);
// The system message box with the error icon and ProgramCaption, around which the program's forms
// lose their stay-on-top style.
void ShowSystemErrorBox(const std::wstring& text, HWND owner, const std::vector<HWND>& forms, HWND activeForm);

// ---- Foreground

// Brings a visible window to the front (through KxBringWindow.exe beside the program on Windows 8
// and later), or restores it when it is the minimized foreground window.
void BringWindowToFront(HWND window);
// Puts a visible topmost window in front of every other window again, without activating it. It
// leaves the topmost band and comes back: the window system restacks the screen only for a window
// that moves in the z-order, and under Wine's X11 desktop a clicked or activated window ends up
// over a topmost one on screen while the list still has the topmost one first.
void RaiseTopmostWindow(HWND window);

// ---- Theme and colours

bool IsLightSystemTheme();
// color may name a system colour (SystemColor in KxLibWindows.h).
COLORREF ResolveColor(COLORREF color);
COLORREF ContrastTextColor(COLORREF color);
COLORREF AlertTextColor(COLORREF background);

// ---- Fonts

// Start-up: "Segoe UI" becomes the user-interface font on Windows 8 and later when installed.
void DetectUiFont();
// A font of the screen (installed or private to this process) has exactly this full name.
bool ScreenFontExists(const std::wstring& fullName);

// ---- Foreign windows

std::wstring GetWindowClassText(HWND window);
// The main program file of the window's process; empty when it cannot be read.
std::wstring GetWindowProcessPath(HWND window);

// ---- Miscellaneous

// Sleeps in 10 ms alertable steps, processing the pending messages after each, until milliseconds
// have passed.
void WaitProcessingMessages(DWORD milliseconds);
// What "process the pending messages" means; by default ProcessPendingMessages. The framework's
// message loop installs its own. An empty function restores the default.
void SetMessageProcessor(std::function<void()> processor);
// A plain PeekMessage / TranslateMessage / DispatchMessage pump; a WM_QUIT is posted again.
void ProcessPendingMessages();

// DrawTextExW of text into rect with the given DT_ flags; the height of the text, 0 on failure.
int DrawTextInRect(HDC dc, RECT& rect, const std::wstring& text, UINT flags);

// A copy of the whole window including its frame, saved as a PNG file. False on any failure.
bool SaveScreenshot(HWND window, const std::wstring& fileName);
