#include "support/KxLibWindows.h"

#include <cmath>

namespace {
bool useSegoeUi = false;
}

double ScaleFactorAt(int dpi) {
    return dpi == 0 ? 1.0 : dpi / 96.0;
}

int ScaleValueAt(int n, int dpi) {
    if (dpi == 96) return n;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(ScaleFactorAt(dpi) * n));
}

Rect KeptInWorkArea(Rect form, const Rect& work) {
    // Right and bottom first, then left and top, so the top-left corner wins for a large form.
    int left = form.left, top = form.top;
    if (left + form.Width() > work.right) left = work.right - form.Width();
    if (top + form.Height() > work.bottom) top = work.bottom - form.Height();
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    return form.MovedTo(left, top);
}

Rect FittedToWorkArea(Rect form, const Rect& work) {
    if (work.Height() < form.Height()) form.bottom = form.top + work.Height();
    if (work.Width() < form.Width()) form.right = form.left + work.Width();
    return form;
}

uint32_t ContrastTextColorFor(uint32_t rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    // Rounding (halves to even) absorbs the weights' binary error: mid grey is exactly 127.
    const double darkness = std::nearbyint((255 - r) * 0.56 + (255 - g) * 0.33 + (255 - b) * 0.11);
    return darkness < 127 ? kBlack : kWhite;
}

uint32_t AlertTextColorFor(uint32_t rgb) {
    return ContrastTextColorFor(rgb) == kWhite ? RgbColor(248, 166, 166) : RgbColor(234, 51, 35);
}

bool IsLightThemeFrom(bool isWin10OrLater, std::optional<uint32_t> appsUseLightTheme) {
    if (!isWin10OrLater || !appsUseLightTheme) return true;
    return *appsUseLightTheme != 0;
}

std::wstring UiFontName() {
    return useSegoeUi ? L"Segoe UI" : L"Tahoma";
}
void SetUseSegoeUi(bool use) {
    useSegoeUi = use;
}
std::wstring DigitFontName() {
    return L"a_Digits";
}

std::wstring WindowHandleParameter(WindowHandle window) {
    // Window handles carry 32 significant bits in 32- and 64-bit processes alike.
    return std::to_wstring(static_cast<uint32_t>(window));
}

void BringWindowToFrontWith(WindowHandle window, ForegroundSystem& system, bool useHelper,
                            const std::wstring& helperPath) {
    if (window == 0 || !system.IsWindow(window)) return;
    if (system.ForegroundWindow() == window) {
        if (system.IsMinimized(window)) system.RestoreWithoutWaiting(window);
        return;
    }
    if (!system.IsVisible(window)) return;
    // The helper's manifest grants it the user-interface access that lets it take the foreground.
    // Windows starts such a program only when it is signed and lies in a protected folder, so a
    // helper that does not start leaves the work to the steps below.
    if (useHelper && system.FileExists(helperPath) && system.StartHidden(helperPath, WindowHandleParameter(window)))
        return;
    const uint32_t saved = system.ForegroundLockTimeout();
    system.SetForegroundLockTimeout(0);
    if (system.ForegroundWindow() != window) {
        // A synthetic input event makes this process the last one to receive input, which
        // Windows requires before it hands over the foreground.
        if (!system.SetForegroundWindow(window)) system.SendEmptyMouseInput();
        system.SetForegroundWindow(window);
    }
    system.SetForegroundLockTimeout(saved);
    if (system.IsMinimized(window)) system.RestoreWithoutWaiting(window);
}
