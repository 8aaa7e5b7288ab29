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

FormBounds KeptInWorkArea(FormBounds form, const WorkArea& work) {
    // Right and bottom first, then left and top, so the top-left corner wins for a large form.
    if (form.left + form.width > work.right) form.left = work.right - form.width;
    if (form.top + form.height > work.bottom) form.top = work.bottom - form.height;
    if (form.left < work.left) form.left = work.left;
    if (form.top < work.top) form.top = work.top;
    return form;
}

FormBounds FittedToWorkArea(FormBounds form, const WorkArea& work) {
    if (work.Height() < form.height) form.height = work.Height();
    if (work.Width() < form.width) form.width = work.Width();
    return form;
}

FormBounds CenteredInWorkArea(FormBounds form, const WorkArea& work) {
    // Integer division truncates toward zero, also for the negative gap of a large form.
    form.top = work.top + (work.Height() - form.height) / 2;
    form.left = work.left + (work.Width() - form.width) / 2;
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
