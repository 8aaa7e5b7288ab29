// The floating countdown window's arithmetic with plain inputs: the window descriptor in the timer
// line, the label layout and font fitting, the button sizes, the digits shown for a moment, the
// cascade of new windows and the snapping and docking of dragged and resized windows.
#pragma once

#include "core/TimeMath.h"
#include "support/KxLibWindows.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace floating {

// Left, top, width and height; right and bottom exclusive.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool Intersects(const Box& o) const {
        return left < o.Right() && o.left < Right() && top < o.Bottom() && o.top < Bottom();
    }
    bool operator==(const Box&) const = default;
};

// A monitor's work area; right and bottom exclusive.
using WorkArea = ::Rect;

inline constexpr int kMinWidth = 100, kMinHeight = 50;
inline constexpr int kSnapBuffer = 8;
inline constexpr int kNoStart = -10000; // no drag or resize in progress
inline constexpr int kIdLength = 9, kNumberWidth = 9;
// A new window blinks for this many half-periods of tmrHighlight.
inline constexpr int kNewWindowBlinks = 5;
inline constexpr int kHighlightForever = 100000001;

// ---- The window descriptor (the timer's Window field)

struct Descriptor {
    std::wstring id; // 9 characters, untrimmed
    Box bounds;
    bool alwaysOnTop = true;
    bool positionBlank = true; // characters 10-45 are blank: a window never placed
};
// The bounds a number that cannot be read takes: at the right of the main window's work area.
Box DefaultBounds(int workAreaRight, int dpi);
Descriptor ReadDescriptor(std::wstring_view window, const Box& defaults);
std::wstring FormatDescriptor(std::wstring_view id, const Box& bounds, bool alwaysOnTop);
// The descriptor after "Close": no id, the geometry kept for the next time.
std::wstring ClosedDescriptor(std::wstring_view window);

// ---- Rounding: to the nearest integer, halves to even

int RoundDiv(int numerator, int denominator);

// ---- Fitting a label's font

// Text sizes in the label's font name and style at a given size.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int TextWidth(const std::wstring& text, int size) = 0;
    virtual int TextHeight(const std::wstring& text, int size) = 0;
};
inline constexpr int kMaxFontSize = 1000, kMinFontSize = 4;
// The size the label's font takes, starting from its current size; it shrinks to smallest at most.
int FitLabelFont(TextMeasurer& measurer, const std::wstring& caption, int size, int width, int height, bool italic,
                 bool byHeightOnly, int smallest = kMinFontSize);

// ---- Display mode and digits

enum class DisplayMode { DaysToSeconds, MonthsToMinutes, YearsToHours };
DisplayMode ModeOf(const CalendarSpan& parts);
// The four values shown in a mode.
std::array<int, 4> ShownValues(const CalendarSpan& parts);
// Above 99 as plain decimal, otherwise two digits.
std::wstring DigitText(int value);

// Unit words in the order of keys 90-95: YEAR, MONTH, DAY, HOUR, MIN, SEC.
using UnitWords = std::array<std::wstring, 6>;
std::array<std::wstring, 4> HeadTexts(DisplayMode mode, const UnitWords& words);
std::array<std::wstring, 3> SeparatorTexts(DisplayMode mode, const std::wstring& timeSeparator);

// What ShowMoment does with the parts of a moment: the texts of the digit labels that change
// (empty where a label keeps its text) and whether the layout has to run.
struct MomentUpdate {
    std::array<std::wstring, 4> texts;
    std::array<bool, 4> changed{};
    bool relayout = false;
};
MomentUpdate UpdateForMoment(const CalendarSpan& parts, const CalendarSpan& last);

// ---- The layout

struct LabelBox {
    Box bounds;
    int size = 0; // font size in points
    std::wstring text;
    bool operator==(const LabelBox&) const = default;
};

// Measurers of the two fonts: the user-interface font and the digit font.
struct LayoutFonts {
    TextMeasurer& ui;
    TextMeasurer& digits;
};

struct LayoutInput {
    int width = 0, height = 0;
    bool resetVisible = false;
    int resetHeight = 0;
    bool fullscreenVisible = false;
    int fullscreenLeft = 0;
    DisplayMode mode = DisplayMode::DaysToSeconds;
    std::wstring timeSeparator = L":";
    UnitWords words;
    std::wstring caption;                   // the timer's label
    std::array<std::wstring, 4> digitTexts; // the digit groups' texts now
    int captionSize = 8;                    // the labels' font sizes now
    std::array<int, 4> headSizes{8, 8, 8, 8};
    int separatorSize = 8;
    std::array<int, 4> digitSizes{8, 8, 8, 8};
};

struct Layout {
    int sideMargin = 0, topMargin = 0, bottomMargin = 0;
    LabelBox caption;
    std::array<LabelBox, 4> heads, digits;
    std::array<LabelBox, 3> separators;
};
// The digit groups share the size fitted to the second group's text; a group with more characters
// (years above 99) is fitted to its own text, never larger. The separators take the shared size.
Layout LayoutFloatingWindow(const LayoutInput& in, const LayoutFonts& fonts);
// The caption's width, also whenever the full-screen button shows or hides.
int CaptionWidth(int windowWidth, int captionLeft, int sideMargin, bool fullscreenVisible, int fullscreenLeft);

// ---- The buttons

enum class PictureList { Play10, Play16, Play24, Play32 };
struct ButtonInput {
    int width = 0, height = 0;
    int scaled12 = 12, scaled48 = 48; // ScaleValue(12), ScaleValue(48)
    double scaleFactor = 1.0;
    int primaryWorkHeight = 0;
};
PictureList ChoosePictureList(const ButtonInput& in);
struct ButtonPlaces {
    int size = 0;
    Box start, stop, reset, fullscreen, exitFullscreen;
};
// imageWidth: the chosen list's picture width; startLeft and fullscreenTop stay where they are.
ButtonPlaces PlaceButtons(int width, int height, int imageWidth, int startLeft, int fullscreenTop);
// The grip in the bottom-right corner, one pixel in.
Box GripBox(int clientWidth, int clientHeight, int gripSize);

// ---- Placing, docking and snapping

// The bounds of a new window (the last of the list) given the others in list order.
Box CascadePlacement(const std::vector<Box>& others, Box r);

// The windows that move with the grabbed one: overlapping its right or bottom edge by exactly
// one pixel, and those docked to them; a window touching only the bottom-left corner does not.
std::vector<bool> MarkAttachedWindows(const std::vector<Box>& windows, size_t grabbed);

// A move of a window to (x, y) with its size kept: snapped to the work area's edges, then to
// every other window that does not move along (each target within kSnapBuffer; later targets win).
struct Position {
    int x = 0, y = 0;
    bool operator==(const Position&) const = default;
};
Position SnapMove(int x, int y, int width, int height, const WorkArea& work, const std::vector<Box>& others);
// A resize of a window at (left, top) to width x height: snapped to the other windows' edges and
// kept at least kMinWidth x kMinHeight.
struct Extent {
    int width = 0, height = 0;
    bool operator==(const Extent&) const = default;
};
Extent SnapResize(int left, int top, int width, int height, const std::vector<Box>& others);
// How far the dragged window moves so the group's bounding box lies inside the work area.
Position KeepGroupInWorkArea(const std::vector<Box>& group, const WorkArea& work);

} // namespace floating
