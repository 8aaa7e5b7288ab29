// The timer list's geometry and the decisions behind painting an item, with plain inputs: the
// main window measures its texts, asks these, and paints.
#pragma once

#include "core/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvant {

// ---- Layout

// The item bitmap's text widths and heights the layout needs, in pixels.
struct TimerListTextSizes {
    int timeWidth = 0; // "000:00:00" in the bold time font (TimeColumnFontSize)
    int daysWidth = 0; // CountText (999999, DayWord, DaysWord) in the same font
    int rowHeight = 0; // "Wq" in the regular font of size 10
};

struct TimerListLayout {
    int pictureSize = 24; // of the ilChecks list in use
    int itemMargin = 20;  // left of the pictures
    int halfMargin = 10;  // around the pictures
    int timeColumnLeft = 40;
    int labelColumnLeft = 200;
    int itemHeight = 0;
    bool singleLine = false;
    int dpi = 96;
    bool operator==(const TimerListLayout&) const = default;
};

// Bold point size of the time column: 10 in single-line mode, 14 otherwise.
int TimeColumnFontSize(bool singleLine);
// The ilChecks size for a scale factor and the mode: 24 / 16 (single line) below 1.25, 48 / 32 at
// 1.75 or more, else 32 / 24.
int CheckPictureSize(double scaleFactor, bool singleLine);
TimerListLayout LayoutTimerList(int dpi, bool singleLine, int listWidth, const TimerListTextSizes& text);

// ---- Hit zones (x, y in list coordinates; item rectangle left, top, right, bottom)

struct ItemRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ItemRect&) const = default;
};
bool InToggleZone(const TimerListLayout& layout, const ItemRect& item, int x, int y);
// Overlaps the start of the time column.
bool InResetZone(const TimerListLayout& layout, const ItemRect& item, int x, int y);

// ---- One item, in item bitmap coordinates (0, 0, width, height)

// The separator runs along the bottom; while the list scrolls it turns up the right edge too and
// the band is one pixel narrower.
struct ItemFrame {
    bool scrolling = false;
    ItemRect band; // PaintBand's rectangle
    bool operator==(const ItemFrame&) const = default;
};
ItemFrame ItemFrameFor(int width, int height, int itemCount, int itemHeight, int listClientHeight);

struct ItemPictures {
    int y = 0;
    int toggleX = 0, toggleIndex = 0;
    bool hasReset = false; // countdowns only
    int resetX = 0, resetIndex = 0;
    bool operator==(const ItemPictures&) const = default;
};
// Indices of the ilChecks pictures: the toggle by state and hover, the reset button hot, plain or
// inactive (nothing to reset).
ItemPictures ItemPicturesFor(const TimerListLayout& layout, int height, std::wstring_view line, bool inToggleZone,
                             bool inResetZone);

struct TimeColumn {
    bool shown = false;    // a stopped date-time timer has none
    bool dim = false;      // a stopped countdown: DimText
    bool twoLines = false; // normal layout with days: days above, time below, from the top
    std::wstring text;
    ItemRect rect;
};
TimeColumn TimeColumnFor(const TimerListLayout& layout, int height, std::wstring_view line, DateTime tickMoment);

// The text column's rectangle (the three rows share it).
ItemRect TextColumnRect(const TimerListLayout& layout, int width, int height);
// The label with each CR LF as one space.
std::wstring LabelDisplayText(std::wstring_view label);
// Single-line mode's one row: the schedule, a space, the label.
std::wstring SingleLineText(std::wstring_view line);

// ---- Bands

// Rows of the two-colour band from top to bottom, as 0x00BBGGRR colours: one colour when top and
// bottom are equal, else the top half moving 20.5 % of the way and the bottom half the rest.
std::vector<uint32_t> BandRows(uint32_t top, uint32_t bottom, int height);
// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// ---- Hot tracking

struct HotTrackStep {
    int hotIndex = -1;
    int redrawFirst = -1, redrawSecond = -1; // -1: none
    bool updateActions = false;
    bool operator==(const HotTrackStep&) const = default;
};
// The mouse moved over item under (-1: none) while hot was the hot item.
HotTrackStep HotTrackMove(int hot, int under);
// The mouse left the list.
HotTrackStep HotTrackLeave(int hot);

} // namespace quorvant
