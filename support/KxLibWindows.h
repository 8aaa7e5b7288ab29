// Portable halves of the window and screen utilities: the arithmetic and decisions behind the
// Win32 functions of KxLibWindows_win.h, with plain inputs.
#pragma once

#include "support/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

// ---- Scaling

// dpi over 96; 1.0 for a dpi of 0.
double ScaleFactorAt(int dpi);
// n at 96 dpi scaled to dpi, rounded to the nearest integer with halves to the even neighbour.
int ScaleValueAt(int n, int dpi);

// ---- Placing forms in the work area of their monitor (pixels; centring: CentredRect)

// Moved so the right and bottom edges lie inside, then the left and top edges: a form larger
// than the work area ends at its top-left corner.
Rect KeptInWorkArea(Rect form, const Rect& work);
// Height, then width, reduced to the work area's where the form is larger.
Rect FittedToWorkArea(Rect form, const Rect& work);

// ---- Colours: Windows colour values 0x00BBGGRR; a value with the top byte 0xFF names the system
// colour whose index is in the low byte.

constexpr uint32_t RgbColor(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
constexpr uint32_t kSystemColorFlag = 0xFF000000u;
constexpr uint32_t SystemColor(int index) {
    return kSystemColorFlag | uint32_t(index & 0xFF);
}
constexpr uint32_t kBlack = RgbColor(0, 0, 0);
constexpr uint32_t kWhite = RgbColor(255, 255, 255);

// Black or white text, whichever reads better on rgb (a resolved colour value).
uint32_t ContrastTextColorFor(uint32_t rgb);
// Light red on dark backgrounds, strong red otherwise.
uint32_t AlertTextColorFor(uint32_t rgb);

// Apps use the light theme: always before Windows 10, else the "AppsUseLightTheme" value when it
// exists, else light.
bool IsLightThemeFrom(bool isWin10OrLater, std::optional<uint32_t> appsUseLightTheme);

// ---- Fonts

// "Segoe UI" once the start-up detection found it on Windows 8 or later, otherwise "Tahoma".
std::wstring UiFontName();
void SetUseSegoeUi(bool use);
// The face name of the private digit font.
std::wstring DigitFontName();

// ---- Bringing a window to the foreground

using WindowHandle = uintptr_t;

// The system calls the foreground steps make, so a test can stand in for Windows.
class ForegroundSystem {
public:
    virtual ~ForegroundSystem() = default;
    virtual bool IsWindow(WindowHandle window) = 0;
    virtual WindowHandle ForegroundWindow() = 0;
    virtual bool IsMinimized(WindowHandle window) = 0;
    virtual bool IsVisible(WindowHandle window) = 0;
    virtual void RestoreWithoutWaiting(WindowHandle window) = 0;
    virtual bool FileExists(const std::wstring& path) = 0;
    // Starts program through the shell, hidden, with one parameter; does not wait. False when it
    // could not be started.
    virtual bool StartHidden(const std::wstring& program, const std::wstring& parameter) = 0;
    virtual uint32_t ForegroundLockTimeout() = 0;
    virtual void SetForegroundLockTimeout(uint32_t milliseconds) = 0;
    virtual bool SetForegroundWindow(WindowHandle window) = 0;
    virtual void SendEmptyMouseInput() = 0;
};

// The helper program's only parameter: the handle's 32 significant bits as an unsigned decimal.
std::wstring WindowHandleParameter(WindowHandle window);

// Restores a minimized foreground window; brings a visible background window to the front,
// through the helper program at helperPath when useHelper is set and the file exists and starts,
// otherwise with the foreground lock timeout lifted for the moment.
void BringWindowToFrontWith(WindowHandle window, ForegroundSystem& system, bool useHelper,
                            const std::wstring& helperPath);
