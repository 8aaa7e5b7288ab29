#include "support/KxLibWindows.h"

#include <cmath>

double ScaleFactorAt(int dpi) { return dpi == 0 ? 1.0 : dpi / 96.0; }

int ScaleValueAt(int n, int dpi) {
    if (dpi == 96) return n;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int>(std::nearbyint(ScaleFactorAt(dpi) * n));
}
