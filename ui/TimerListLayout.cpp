/*
 * Works out where the parts of a timer list item go and how they look, without touching a window.
 * LayoutTimerList turns dpi, mode, list width and measured texts into one TimerListLayout, and the
 * hit zones, pictures and columns are all derived from it, so what is painted and what is clicked
 * stay aligned. The item functions read the timer's state from its text line. Bands and hot
 * tracking stand apart: they need only colours, a height or item indices. Nothing is kept between
 * calls, so a new dpi, mode or list width needs a new layout.
 */
#include "ui/TimerListLayout.h"

#include "core/ListCommands.h"
#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "ui/MainRows.h"

#include <algorithm>
#include <optional>

namespace quorvant {

int TimeColumnFontSize(bool singleLine) {
    return singleLine ? 10 : 14;
}

int CheckPictureSize(double scaleFactor, bool singleLine) {
    if (scaleFactor >= 1.75) return singleLine ? 32 : 48;
    if (scaleFactor < 1.25) return singleLine ? 16 : 24;
    return singleLine ? 24 : 32;
}

TimerListLayout LayoutTimerList(int dpi, bool singleLine, int listWidth, const TimerListTextSizes& text) {
    auto scaled = [dpi](int n) { return ScaleValueAt(n, dpi); };
    TimerListLayout l;
    l.dpi = dpi;
    l.singleLine = singleLine;
    l.pictureSize = CheckPictureSize(ScaleFactorAt(dpi), singleLine);
    // In normal mode the wide margin needs a list wider than the scaled 400; at exactly that width
    // the narrow one is used.
    l.itemMargin = singleLine ? scaled(6) : scaled(400) < listWidth ? scaled(20) : scaled(8);
    l.halfMargin = l.itemMargin / 2;
    // This is the right edge of the reset picture: with pictures of 24, margin 20 and half margin
    // 10 it is (24 + 10) * 2 + 20 = 88, and ItemPicturesFor puts the reset picture at 64 to 88.
    l.timeColumnLeft = (l.pictureSize + l.halfMargin) * 2 + l.itemMargin;
    // In single-line mode the time column is followed by room for a second time's width.
    const int a = singleLine ? text.timeWidth : 0;
    l.labelColumnLeft = a + std::max(text.timeWidth, text.daysWidth) + l.timeColumnLeft + l.itemMargin;
    // Three text rows and 7 pixels, but not below the scaled 55: rows of 18 give 61.
    l.itemHeight = singleLine ? scaled(24) : std::max(3 * text.rowHeight + 7, scaled(55));
    return l;
}

bool InToggleZone(const TimerListLayout& l, const ItemRect& item, int x, int y) {
    // Right and bottom edges are exclusive, so a point on the border of two items belongs to one
    // of them. The zone ends halfway between the two pictures.
    return y >= item.top && y < item.bottom && x >= item.left &&
           x < item.left + l.pictureSize + l.itemMargin + l.halfMargin;
}

bool InResetZone(const TimerListLayout& l, const ItemRect& item, int x, int y) {
    // The same sum as the end of the toggle zone, so the zones meet without gap or overlap. With
    // 24, 20 and 10 this one runs from 54 to 108.
    const int from = item.left + l.pictureSize + l.itemMargin + l.halfMargin;
    const int to = item.left + 2 * l.pictureSize + 2 * l.halfMargin + 2 * l.itemMargin;
    return y >= item.top && y < item.bottom && x >= from && x < to;
}

ItemFrame ItemFrameFor(int width, int height, int itemCount, int itemHeight, int listClientHeight) {
    ItemFrame f;
    // The product is taken in 64 bits so that a long list can't overflow. Items that fill the
    // height exactly count as scrolling.
    f.scrolling = !(static_cast<int64_t>(itemCount) * itemHeight < listClientHeight);
    const int e = f.scrolling ? 1 : 0;
    f.band = {1, 1, width - 1 - e, height - 2};
    return f;
}

ItemPictures ItemPicturesFor(const TimerListLayout& l, int height, std::wstring_view line, bool inToggleZone,
                             bool inResetZone) {
    ItemPictures p;
    const bool enabled = ReadEnabled(line);
    const int32_t countdown = ReadCountdownSeconds(line);
    p.y = (height - l.pictureSize) / 2;
    p.toggleX = l.itemMargin;
    // 0 is stopped and 1 running; the pointer in the zone adds 2, so a running timer under the
    // pointer gets 3.
    p.toggleIndex = (enabled ? 1 : 0) + (inToggleZone ? 2 : 0);
    p.hasReset = countdown != kDateTimeTimer;
    if (p.hasReset) {
        p.resetX = l.itemMargin + l.pictureSize + 2 * l.halfMargin;
        // A stopped countdown can still be reset once its remaining time differs from its full
        // time. If not, picture 6 wins even under the pointer.
        const bool active = enabled || ReadRemainingSeconds(line) != countdown;
        p.resetIndex = !active ? 6 : inResetZone ? 5 : 4;
    }
    return p;
}

TimeColumn TimeColumnFor(const TimerListLayout& l, int height, std::wstring_view line, DateTime tickMoment) {
    TimeColumn c;
    std::optional<DateTime> b = DisplayMoment(line, tickMoment);
    // The other fields keep their defaults here, so callers must test shown first.
    if (!b) return c;
    c.shown = true;
    c.dim = !ReadEnabled(line);
    c.text = TimeColumnText(*b, tickMoment, l.singleLine ? L" " : L"\r\n");
    // Read from the finished text, because the separator is only there when the text has two
    // parts.
    c.twoLines = c.text.find(L"\r\n") != std::wstring::npos;
    c.rect = {l.timeColumnLeft, 3, l.labelColumnLeft - ScaleValueAt(10, l.dpi), height - 3};
    return c;
}

ItemRect TextColumnRect(const TimerListLayout& l, int width, int height) {
    return {l.labelColumnLeft, 3, width - 6, height - 3};
}

std::wstring LabelDisplayText(std::wstring_view label) {
    // Only the pair is replaced; a lone CR or LF stays.
    return ReplaceAll(label, L"\r\n", L" ");
}

std::wstring SingleLineText(std::wstring_view line) {
    return ScheduleText(line) + L" " + LabelDisplayText(ReadLabel(line));
}

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t n = static_cast<int64_t>(a) * b;
    // Rounds the magnitude and puts the sign back afterwards, so -5 * 1 / 2 gives -3, not -2.
    // Widening c before negating it keeps the lowest 32-bit value from overflowing. The quotient
    // itself must fit in 32 bits.
    const int64_t an = n < 0 ? -n : n, ac = c < 0 ? -int64_t{c} : int64_t{c};
    const int64_t q = (an + ac / 2) / ac;
    return static_cast<int32_t>((n < 0) != (c < 0) ? -q : q);
}

std::vector<uint32_t> BandRows(uint32_t top, uint32_t bottom, int height) {
    if (height <= 0) return {};
    if (top == bottom) return std::vector<uint32_t>(static_cast<size_t>(height), top);
    const int s = height, h = s / 2;
    std::vector<uint32_t> rows(static_cast<size_t>(s), 0);
    // Each colour byte is computed on its own and or-ed into rows that start at zero.
    for (int shift = 0; shift < 24; shift += 8) {
        int c1 = static_cast<int>((top >> shift) & 0xFF);
        const int c2 = static_cast<int>((bottom >> shift) & 0xFF);
        const int m = c1 - MulDivRound(c1 - c2, 41, 200);
        // The rows are interpolated over the whole height, so the end value is stretched past the
        // middle for the line to reach about m at half height. From 200 to 100 over 10 rows, m is
        // 179 and e is 158; row 4 gets 181.
        const int e = c1 - MulDivRound(c1 - m, s, h);
        for (int i = 0; i < s; ++i) {
            int v;
            if (i < h) {
                v = c1 + MulDivRound(i, e - c1, s - 1);
            } else if (i == h) {
                v = m;
                // From here c1 is the imagined start of the lower line, 258 in that example, which
                // brings row 6 to 153 and the last row to exactly 100. It must change only after
                // the upper rows are done. With a height of 1 this is the only branch taken, so s
                // - 1 is never a zero divisor.
                c1 = c2 + MulDivRound(m - c2, s, h);
            } else {
                v = c1 + MulDivRound(i, c2 - c1, s - 1);
            }
            rows[static_cast<size_t>(i)] |= static_cast<uint32_t>(v & 0xFF) << shift;
        }
    }
    return rows;
}

HotTrackStep HotTrackMove(int hot, int under) {
    HotTrackStep step;
    step.hotIndex = under;
    // Going from item 3 to 5 redraws both; from 3 to no item redraws 3 alone. With no item before
    // or after, both indices are -1 and nothing is redrawn.
    if (under != hot || hot == -1) {
        step.redrawFirst = hot;
        step.redrawSecond = under;
    } else {
        // The same item: its pictures follow the pointer between the zones.
        step.redrawFirst = under;
        step.updateActions = true;
    }
    return step;
}

HotTrackStep HotTrackLeave(int hot) {
    // The default hotIndex of -1 is what clears the hot item.
    HotTrackStep step;
    step.redrawFirst = hot;
    return step;
}

} // namespace quorvant
