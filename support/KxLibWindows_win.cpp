#include "support/KxLibWindows_win.h"

#include "support/KxLibWindows.h"

int ScreenDpi() {
    static const int dpi = [] {
        HDC dc = GetDC(nullptr);
        int value = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ReleaseDC(nullptr, dc);
        return value;
    }();
    return dpi;
}

double ScaleFactor() { return ScaleFactorAt(ScreenDpi()); }
int ScaleValue(int n) { return ScaleValueAt(n, ScreenDpi()); }
