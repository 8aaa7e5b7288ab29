/*
 * Works out the geometry and texts of floating countdown windows purely from the values passed in;
 * it keeps no state between calls and moves no window itself. A stored descriptor becomes bounds
 * and is written back in the same fixed columns. The parts of a moment pick a display mode, and
 * that one mode has to drive values, headings and separators alike, or numbers end up under the
 * wrong unit. The layout then fits these texts into rows by measuring fonts. Docked windows share
 * exactly one pixel row or column: cascading and snapping produce that overlap, and the marking of
 * attached windows tests for it.
 */
#include "ui/FloatingLayout.h"

#include "core/TimerRecord.h"
#include "support/KxLib.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace floating {

// Left is the right edge minus the same scaled width, so the box ends exactly at workAreaRight at
// any dpi.
Box DefaultBounds(int workAreaRight, int dpi) {
    return {workAreaRight - ScaleValueAt(200, dpi), ScaleValueAt(10, dpi), ScaleValueAt(200, dpi),
            ScaleValueAt(100, dpi)};
}

namespace {

std::optional<int> NumberAt(std::wstring_view window, size_t first) {
    // substr throws when its start lies beyond the end, so a short or empty descriptor has to be
    // turned away first.
    if (window.size() <= first) return std::nullopt;
    std::wstring text = Trim(window.substr(first, kNumberWidth));
    if (text.empty()) return std::nullopt;
    return TryStrToInt(text);
}

bool Blank(std::wstring_view text) {
    return Trim(text).empty();
}

} // namespace

// The id starts at offset 0, the numbers at 9, 18, 27 and 36, the flag at 45. Each number falls
// back on its own: an unreadable width takes the default while the left and top that were read are
// kept.
Descriptor ReadDescriptor(std::wstring_view window, const Box& defaults) {
    Descriptor d;
    d.id = PadRight(window.substr(0, std::min<size_t>(window.size(), kIdLength)), kIdLength);
    d.bounds = defaults;
    const size_t first = kIdLength;
    d.bounds.left = NumberAt(window, first).value_or(defaults.left);
    d.bounds.top = NumberAt(window, first + kNumberWidth).value_or(defaults.top);
    d.bounds.width = NumberAt(window, first + 2 * kNumberWidth).value_or(defaults.width);
    d.bounds.height = NumberAt(window, first + 3 * kNumberWidth).value_or(defaults.height);
    const size_t onTop = first + 4 * kNumberWidth;
    // Only a '0' switches this off; a descriptor too short to hold the flag counts as on top.
    d.alwaysOnTop = !(window.size() > onTop && window[onTop] == L'0');
    // Judged by the raw text, because the bounds already hold defaults by now and no longer show
    // whether a position was stored.
    d.positionBlank = window.size() <= first || Blank(window.substr(first, 4 * kNumberWidth));
    return d;
}

// Pads to the columns ReadDescriptor cuts at: bounds {1720, 10, 200, 100} put 1720 at offset 9, 10
// at 18, 200 at 27, 100 at 36 and the flag at 45. This holds only while no number needs more than
// nine characters.
std::wstring FormatDescriptor(std::wstring_view id, const Box& bounds, bool alwaysOnTop) {
    return PadRight(id, kIdLength) + PadRight(IntToStr(bounds.left), kNumberWidth) +
           PadRight(IntToStr(bounds.top), kNumberWidth) + PadRight(IntToStr(bounds.width), kNumberWidth) +
           PadRight(IntToStr(bounds.height), kNumberWidth) + (alwaysOnTop ? L"1" : L"0");
}

std::wstring ClosedDescriptor(std::wstring_view window) {
    // A text no longer than the id leaves nine blanks, which read back as a window never placed.
    std::wstring rest = window.size() > kIdLength ? std::wstring(window.substr(kIdLength)) : std::wstring();
    return std::wstring(kIdLength, L' ') + rest;
}

// The denominator must not be 0. Ties go to the even quotient: 5/2 gives 2 and 7/2 gives 4.
int RoundDiv(int numerator, int denominator) {
    if (denominator < 0) return RoundDiv(-numerator, -denominator);
    int q = numerator / denominator, r = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is moved into range first. For
    // -7/2, q = -3 and r = -1 become q = -4 and r = 1; that is a tie with q even, so the result is
    // -4.
    if (r < 0) {
        q -= 1;
        r += denominator;
    }
    // q + r / denominator with 0 <= r < denominator.
    if (2 * r > denominator || (2 * r == denominator && (q % 2 != 0))) ++q;
    return q;
}

// Grows the size until the text reaches a limit, then shrinks it until it fits, so an overshoot of
// the last growing step is taken back. At the smallest size the text may still be too large. With
// byHeightOnly the width plays no part.
int FitLabelFont(TextMeasurer& measurer, const std::wstring& caption, int size, int width, int height, bool italic,
                 bool byHeightOnly, int smallest) {
    int w = width;
    // Italic text gets only four fifths of the width.
    if (italic) w -= w / 5;
    // An empty caption would give nothing to measure, so a sample text stands in for it.
    const std::wstring text = caption.empty() ? std::wstring(L"gW") : caption;
    // The growing loops stop at kMaxFontSize: a label too large for any font must not spin for ever.
    if (byHeightOnly) {
        while (size < kMaxFontSize && measurer.TextHeight(text, size) < height) ++size;
        while (measurer.TextHeight(text, size) > height && size > smallest) --size;
        return size;
    }
    while (measurer.TextWidth(text, size) < w && measurer.TextHeight(text, size) < height) {
        ++size;
        if (size > kMaxFontSize) {
            size = kMaxFontSize;
            break;
        }
    }
    while ((measurer.TextWidth(text, size) > w || measurer.TextHeight(text, size) > height) && size > smallest) --size;
    return size;
}

DisplayMode ModeOf(const CalendarSpan& parts) {
    if (parts.years != 0) return DisplayMode::YearsToHours;
    if (parts.months != 0) return DisplayMode::MonthsToMinutes;
    return DisplayMode::DaysToSeconds;
}

// Units below the fourth are dropped, not rounded: 2 months, 3 days, 4 hours, 5 minutes and 6
// seconds give {2, 3, 4, 5}. HeadTexts and SeparatorTexts must keep the same order of units for
// each mode.
std::array<int, 4> ShownValues(const CalendarSpan& p) {
    switch (ModeOf(p)) {
    case DisplayMode::YearsToHours:
        return {p.years, p.months, p.days, p.hours};
    case DisplayMode::MonthsToMinutes:
        return {p.months, p.days, p.hours, p.minutes};
    case DisplayMode::DaysToSeconds:
        break;
    }
    return {p.days, p.hours, p.minutes, p.seconds};
}

std::wstring DigitText(int value) {
    return value > 99 ? IntToStr(value) : TwoDigits(value);
}

std::array<std::wstring, 4> HeadTexts(DisplayMode mode, const UnitWords& w) {
    switch (mode) {
    case DisplayMode::YearsToHours:
        return {w[0], w[1], w[2], w[3]};
    case DisplayMode::MonthsToMinutes:
        return {w[1], w[2], w[3], w[4]};
    case DisplayMode::DaysToSeconds:
        break;
    }
    return {w[2], w[3], w[4], w[5]};
}

// Dots join date units, a space parts days from hours, and the time separator joins time units.
std::array<std::wstring, 3> SeparatorTexts(DisplayMode mode, const std::wstring& t) {
    switch (mode) {
    case DisplayMode::YearsToHours:
        return {L".", L".", L" "};
    case DisplayMode::MonthsToMinutes:
        return {L".", L" ", t};
    case DisplayMode::DaysToSeconds:
        break;
    }
    return {L" ", t, t};
}

MomentUpdate UpdateForMoment(const CalendarSpan& parts, const CalendarSpan& last) {
    MomentUpdate u;
    // Wider than a change of mode: going from 2 months to 1 also asks for a new layout and marks
    // all four texts. Otherwise only slots that differ are filled: from 1:00:00 to 0:59:59 the
    // days stay unmarked and the rest become 00, 59 and 59.
    u.relayout = parts.years != last.years || parts.months != last.months;
    const std::array<int, 4> now = ShownValues(parts), before = ShownValues(last);
    for (size_t i = 0; i < 4; ++i) {
        // Without a change of mode the same slot shows the same unit, so comparing values is enough.
        if (u.relayout || now[i] != before[i]) {
            u.changed[i] = true;
            u.texts[i] = DigitText(now[i]);
        }
    }
    return u;
}

int CaptionWidth(int windowWidth, int captionLeft, int sideMargin, bool fullscreenVisible, int fullscreenLeft) {
    return fullscreenVisible ? fullscreenLeft - captionLeft : windowWidth - captionLeft - sideMargin;
}

// Stacks caption, headings and digits from top to bottom. For 200 x 100 without the reset button,
// the side margin is 10, colW 45 and rowH 23; the caption spans 2 to 24, the headings 24 to 47,
// and the digits take 48 to 96.
Layout LayoutFloatingWindow(const LayoutInput& in, const LayoutFonts& fonts) {
    Layout l;
    const int W = in.width, H = in.height;
    l.sideMargin = std::max(3, RoundDiv(W, 20));
    l.topMargin = 2;
    l.bottomMargin = in.resetVisible ? in.resetHeight : 4;
    const int colW = (W - 2 * l.sideMargin) / 4;
    const int rowH = (H - l.topMargin - l.bottomMargin) / 4;

    // The separator's width comes from the time separator at twice the row height.
    int sepSize = FitLabelFont(fonts.digits, in.timeSeparator, in.separatorSize, 0, 2 * rowH, false, true);
    // The cap at a quarter column keeps a wide separator from eating up the digits' room.
    const int sepW = std::min(fonts.digits.TextWidth(in.timeSeparator, sepSize), colW / 4);
    const int half = sepW / 2;

    const std::array<std::wstring, 4> heads = HeadTexts(in.mode, in.words);
    const std::array<std::wstring, 3> seprs = SeparatorTexts(in.mode, in.timeSeparator);

    LabelBox& c = l.caption;
    c.bounds.left = std::max(3, RoundDiv(W, 30));
    c.bounds.top = 2;
    c.bounds.width = CaptionWidth(W, c.bounds.left, l.sideMargin, in.fullscreenVisible, in.fullscreenLeft);
    c.bounds.height = std::min(W / 9, rowH);
    c.text = in.caption;
    c.size = FitLabelFont(fonts.ui, c.text, in.captionSize, c.bounds.width, c.bounds.height, false, true);

    // These widths plus the three 2-pixel gaps add up to exactly 4 * colW, so the last heading
    // ends at the right margin, apart from what the division by 4 dropped.
    const std::array<int, 4> headWidths{colW - 1, colW - 2, colW - 2, colW - 1};
    // Starts above any size the fitting grows to, so the first heading replaces it; afterwards all
    // four headings share the smallest size.
    int smallest = kMaxFontSize + 1;
    for (size_t i = 0; i < 4; ++i) {
        LabelBox& h = l.heads[i];
        h.bounds.left = i == 0 ? l.sideMargin : l.heads[i - 1].bounds.Right() + 2;
        h.bounds.top = c.bounds.Bottom();
        h.bounds.width = headWidths[i];
        h.bounds.height = rowH;
        h.text = heads[i];
        h.size = FitLabelFont(fonts.ui, h.text, in.headSizes[i], h.bounds.width, h.bounds.height, false, false);
        smallest = std::min(smallest, h.size);
    }
    for (LabelBox& h : l.heads) h.size = smallest;

    const int digitTop = l.heads[0].bounds.Bottom() + 1;
    const int digitHeight = H - digitTop - l.bottomMargin;
    // Outer groups give up half a separator, inner ones a whole one. With colW 45 and sepW 11, the
    // first group ends at 49 and the second starts at 61, leaving room for the separator at 50 to
    // 61.
    const std::array<int, 4> cut{half, sepW, sepW, half};
    for (size_t i = 0; i < 4; ++i) {
        LabelBox& d = l.digits[i];
        d.bounds.left = l.heads[i].bounds.left + (i == 0 ? 0 : half);
        d.bounds.top = digitTop;
        d.bounds.width = l.heads[i].bounds.width - cut[i];
        d.bounds.height = digitHeight;
    }
    // The second slot holds hours, days or months, never years, so its text length stays steady
    // and the shared size does not jump.
    const std::wstring& reference = in.digitTexts[1];
    const int digitSize = FitLabelFont(fonts.digits, reference, in.digitSizes[1], l.digits[1].bounds.width,
                                       l.digits[1].bounds.height, false, false);
    for (size_t i = 0; i < 4; ++i) {
        LabelBox& d = l.digits[i];
        d.size = digitSize;
        // Only the years can be wider than two digits; they must not spill out of their label (four
        // of them in a 100 x 50 window at 144 dpi need less than the smallest size), and the other
        // groups keep their size.
        const std::wstring& text = in.digitTexts[i];
        if (text.size() > std::max<size_t>(reference.size(), 2))
            d.size = std::min(digitSize, FitLabelFont(fonts.digits, text, in.digitSizes[i], d.bounds.width,
                                                      d.bounds.height, false, false, 1));
    }

    for (size_t i = 0; i < 3; ++i) {
        LabelBox& s = l.separators[i];
        s.bounds = {l.digits[i].bounds.Right() + 1, l.digits[0].bounds.top, sepW, l.digits[0].bounds.height};
        s.size = digitSize;
        s.text = seprs[i];
    }
    return l;
}

// The tests run from small to large and their order matters. A window taller than a third of the
// work height counts as a scale 1.25 times larger: with the default scaled sizes, scale 1.0 and
// work height 1040, height 100 gives Play16, while height 400 gives Play24.
PictureList ChoosePictureList(const ButtonInput& in) {
    const int s = std::max(in.scaled12, in.height - 6 - in.scaled48);
    double f = in.scaleFactor;
    if (in.primaryWorkHeight / 3 < in.height) f *= 1.25;
    if (s < 19 && f < 1.5) return PictureList::Play10;
    if ((s < 32 && f < 2.0) || f < 1.25) return PictureList::Play16;
    if (s < 48 || f < 1.75) return PictureList::Play24;
    return PictureList::Play32;
}

ButtonPlaces PlaceButtons(int width, int height, int imageWidth, int startLeft, int fullscreenTop) {
    ButtonPlaces p;
    const int size = imageWidth + 8;
    p.size = size;
    // Start and stop share one place, one pixel above the bottom edge; reset adjoins them on the
    // right.
    p.start = {startLeft, height - size - 1, size, size};
    p.stop = p.start;
    p.reset = {p.start.Right(), p.start.top, size, size};
    p.fullscreen = {width - size - 1, fullscreenTop, size, size};
    p.exitFullscreen = {width - size, 0, size, size};
    return p;
}

Box GripBox(int clientWidth, int clientHeight, int gripSize) {
    return {clientWidth - gripSize - 1, clientHeight - gripSize - 1, gripSize, gripSize};
}

Box CascadePlacement(const std::vector<Box>& others, Box r) {
    const size_t n = others.size() + 1;
    // One pass per other window: moving below one window can land on another that was already
    // checked. The limit also guarantees an end.
    for (size_t pass = 0; pass + 1 < n; ++pass) {
        for (size_t i = 0; i < others.size(); ++i) {
            const Box& o = others[i];
            // The first step always goes below the first window and takes its size. With others at
            // {0, 0, 200, 100} and {0, 99, 200, 100}, the box goes to top 99, then to 198. It
            // still shares one row with the second, so the next pass puts it in the same place
            // again.
            if ((pass == 0 && i == 0) || o.Intersects(r)) r = {o.left, o.top + o.height - 1, o.width, o.height};
        }
    }
    return r;
}

std::vector<bool> MarkAttachedWindows(const std::vector<Box>& windows, size_t grabbed) {
    std::vector<bool> attached(windows.size(), false);
    // Follows docked windows recursively. Skipping those already marked ends cycles, and skipping
    // the grabbed one keeps its own entry false.
    std::function<void(size_t)> mark = [&](size_t from) {
        const Box& w = windows[from];
        for (size_t i = 0; i < windows.size(); ++i) {
            if (i == grabbed || attached[i]) continue;
            const Box& o = windows[i];
            const bool onEdge = w.left + w.width - 1 == o.left || w.top + w.height - 1 == o.top;
            // For a window {0, 0, 200, 100}, a neighbour {-199, 99, 200, 100} shares just the
            // bottom-left pixel and is left behind.
            const bool cornerOnly = w.left + 1 - o.width == o.left && w.top + w.height - 1 == o.top;
            if (onEdge && w.Intersects(o) && !cornerOnly) {
                attached[i] = true;
                mark(i);
            }
        }
    };
    // An index out of range marks nothing.
    if (grabbed < windows.size()) mark(grabbed);
    return attached;
}

namespace {

// Each target replaces the value when the proposed value lies within the snap distance of it.
void SnapTo(int proposed, int target, int& value) {
    // Strictly less: 7 pixels away snaps, 8 does not.
    if (std::abs(proposed - target) < kSnapBuffer) value = target;
}

} // namespace

// Every target is compared with the requested x or y, not the value snapped so far, so snaps
// cannot add up. The +1 and -1 targets create the docking overlap: width 200 beside a window at
// left 500 has target 301, so a request for 305 becomes 301 and the last column lands on 500.
Position SnapMove(int x, int y, int width, int height, const WorkArea& work, const std::vector<Box>& others) {
    Position p{x, y};
    SnapTo(x, work.left, p.x);
    SnapTo(y, work.top, p.y);
    SnapTo(x, work.right - width, p.x);
    SnapTo(y, work.bottom - height, p.y);
    for (const Box& o : others) {
        SnapTo(x, o.left - width + 1, p.x);
        SnapTo(y, o.top - height + 1, p.y);
        SnapTo(x, o.Right() - width, p.x);
        SnapTo(y, o.Bottom() - height, p.y);
        SnapTo(x, o.left, p.x);
        SnapTo(y, o.top, p.y);
        SnapTo(x, o.Right() - 1, p.x);
        SnapTo(y, o.Bottom() - 1, p.y);
    }
    return p;
}

Extent SnapResize(int left, int top, int width, int height, const std::vector<Box>& others) {
    Extent e{width, height};
    for (const Box& o : others) {
        SnapTo(width, o.left - left + 1, e.width);
        SnapTo(height, o.top - top + 1, e.height);
        SnapTo(width, o.left + o.width - left, e.width);
        SnapTo(height, o.top + o.height - top, e.height);
    }
    // The minimum comes after snapping, since a target may lie below it: width 100 snapped to 95
    // returns to 100.
    e.width = std::max(e.width, kMinWidth);
    e.height = std::max(e.height, kMinHeight);
    return e;
}

// Returns an offset to add to every window of the group, not a position; an empty group gives 0,
// 0.
Position KeepGroupInWorkArea(const std::vector<Box>& group, const WorkArea& work) {
    if (group.empty()) return {};
    int left = group[0].left, top = group[0].top, right = group[0].Right(), bottom = group[0].Bottom();
    for (const Box& b : group) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.Right());
        bottom = std::max(bottom, b.Bottom());
    }
    Position d;
    if (right > work.right) d.x -= right - work.right;
    if (bottom > work.bottom) d.y -= bottom - work.bottom;
    // Left and top are corrected last and so win when the group is larger than the work area: a
    // span of 900 to 2100 in 0 to 1000 first gets -1100, then +200, and starts at 0.
    if (left + d.x < work.left) d.x += work.left - (left + d.x);
    if (top + d.y < work.top) d.y += work.top - (top + d.y);
    return d;
}

} // namespace floating
