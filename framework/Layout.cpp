/*
 * Stateless integer arithmetic that places tooltips and alerts, fades alerts in and reads spin
 * edit text. Results depend on the arguments alone.
 */
#include "framework/Layout.h"

#include "support/KxLib.h"

#include <algorithm>

namespace fw {

Point TooltipPosition(Point hint, Size text, const Rect& monitor) {
    Point p = hint;
    if (p.x + text.width > monitor.right) p.x = monitor.right - text.width;
    // With bottom 1080 and text height 20, a hint at y 1070 moves to 1020, so the tip ends at
    // 1040, clear of the hint.
    if (p.y + text.height > monitor.bottom) p.y = monitor.bottom - 3 * text.height;
    return p;
}

Rect AlertBounds(const Rect& workArea, Size size, int stackHeight, int margin) {
    Rect r;
    r.right = workArea.right - margin;
    r.left = r.right - size.width;
    r.bottom = workArea.bottom - margin - stackHeight;
    r.top = r.bottom - size.height;
    // An alert that no longer fits above the others starts again at the bottom.
    if (r.top < workArea.top) {
        r.bottom = workArea.bottom - margin;
        r.top = r.bottom - size.height;
    }
    return r;
}

int AlertAlpha(uint32_t elapsedMs, uint32_t animationMs, int target) {
    if (animationMs == 0 || elapsedMs >= animationMs) return target;
    // The product is formed in 64 bits so it cannot wrap: target 255 at 100 of 200 ms gives 127.
    return static_cast<int>(static_cast<int64_t>(target) * elapsedMs / animationMs);
}

int64_t SpinValueFromText(const std::wstring& text, int64_t minimum, int64_t maximum, int64_t fallback) {
    std::wstring t = Trim(text);
    int64_t value = fallback;
    bool negative = !t.empty() && t[0] == L'-';
    size_t start = (!t.empty() && (t[0] == L'-' || t[0] == L'+')) ? 1 : 0;
    // A lone sign or an empty text has no digits and leaves value at fallback.
    bool digits = start < t.size() && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(start), t.end(),
                                                  [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    // Eighteen digits fit in int64_t, so the loop below cannot overflow.
    if (digits && t.size() - start > 18) {
        value = negative ? minimum : maximum; // more than any spin edit holds
    } else if (digits) {
        value = 0;
        for (size_t i = start; i < t.size(); ++i) value = value * 10 + (t[i] - L'0');
        if (negative) value = -value;
    }
    // std::clamp needs minimum <= maximum.
    return std::clamp(value, minimum, maximum);
}

} // namespace fw
