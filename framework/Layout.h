// Placement arithmetic of the framework's windows, kept apart from Win32 so it can be tested.
#pragma once

#include "framework/Types.h"

#include <cstdint>
#include <string>

namespace fw {

// Where a tracking tooltip of this text size goes for a hint at point on a monitor: at the point,
// moved left to end at the monitor's right edge when it would cross it, and up to three text
// heights above the monitor's bottom when it would cross that.
Point TooltipPosition(Point hint, Size text, const Rect& monitor);

// A pop-up alert of this size in the bottom-right corner of the work area, margin pixels in, above
// the alerts already shown (stackHeight: their heights plus the gaps between them).
Rect AlertBounds(const Rect& workArea, Size size, int stackHeight, int margin);
// Opacity of an alert elapsedMs into its show animation: rising evenly to target.
int AlertAlpha(uint32_t elapsedMs, uint32_t animationMs, int target);

// The value a spin edit holds for a typed text: the number clamped to [minimum, maximum], or
// fallback (clamped too) when the text is no whole number.
int64_t SpinValueFromText(const std::wstring& text, int64_t minimum, int64_t maximum, int64_t fallback);

} // namespace fw
