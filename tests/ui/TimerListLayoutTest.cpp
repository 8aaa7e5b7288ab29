/*
 * Checks how a timer list is laid out, hit-tested and painted, by comparing computed numbers,
 * texts and colours with worked values; no window is created here. A layout made from dpi, mode,
 * width and text sizes is the input for the hit zones, picture positions and time column, so a
 * changed margin or picture size shifts expectations in several tests. Item state reaches the
 * functions as a text line: the helpers fill a timer record and pass it through FormatTimerLine.
 * The one piece of shared state the tests set is the locale override, put in place and cleared
 * within a single test.
 */
#include "ui/TimerListLayout.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "support/KxLibWindows.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

using quorvant::ItemRect;
using quorvant::TimerListLayout;

// The two widths differ so that the label column shows which one was used; the height of 13 is
// small enough that it does not decide the item height.
const quorvant::TimerListTextSizes kText{80, 100, 13};

// The defaults give scale 1 and a width above the 400 limit, so the full margin of 20 applies. The
// limit grows with dpi: at 144 it is 600, so Layout(144) already has the narrow margin.
TimerListLayout Layout(int dpi = 96, bool singleLine = false, int width = 500) {
    return quorvant::LayoutTimerList(dpi, singleLine, width, kText);
}

// At the common dpi values (120 and 168 are the thresholds 1.25 and 1.75) and on the other side of
// each threshold.
TEST(LayoutTimerList, CheckPicturesFollowTheScaleFactorAndTheMode) {
    // Sizes move in steps and do not grow with the scale: 288 dpi still gets the 32 and 48 that
    // start at 168.
    const struct {
        double scale;
        int single, normal;
    } cases[] = {{ScaleFactorAt(96), 16, 24},
                 {ScaleFactorAt(120), 24, 32},
                 {ScaleFactorAt(144), 24, 32},
                 {ScaleFactorAt(168), 32, 48},
                 {ScaleFactorAt(192), 32, 48},
                 {ScaleFactorAt(240), 32, 48},
                 {ScaleFactorAt(288), 32, 48},
                 {1.24, 16, 24},
                 {1.74, 24, 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(quorvant::CheckPictureSize(c.scale, true), c.single) << c.scale;
        EXPECT_EQ(quorvant::CheckPictureSize(c.scale, false), c.normal) << c.scale;
    }
}

TEST(LayoutTimerList, PicturesMarginsAndColumnsFollowDpiModeAndWidth) {
    // The width limit is inclusive: 400 at 96 dpi gives margin 8, 401 gives 20. The half margin
    // drops its fraction, and timeLeft is margin + picture + half + picture + half. At 119 dpi
    // that is 25 + 24 + 12 + 24 + 12 = 97, where two whole margins would give 98.
    const struct {
        int dpi;
        bool single;
        int width;
        int picture, margin, half, timeLeft;
    } cases[] = {
        {96, false, 401, 24, 20, 10, 88},  {96, false, 400, 24, 8, 4, 64},     {96, true, 800, 16, 6, 3, 44},
        {119, false, 800, 24, 25, 12, 97}, {120, false, 800, 32, 25, 12, 113}, {144, false, 601, 32, 30, 15, 124},
        {144, false, 600, 32, 12, 6, 88},  {144, true, 800, 24, 9, 4, 65},     {168, false, 900, 48, 35, 17, 165},
        {168, true, 900, 32, 10, 5, 84},   {0, false, 500, 24, 20, 10, 88}, // unknown dpi: scale 1
    };
    for (const auto& c : cases) {
        const TimerListLayout l = quorvant::LayoutTimerList(c.dpi, c.single, c.width, kText);
        const auto where = ::testing::Message() << c.dpi << " dpi, single " << c.single << ", width " << c.width;
        EXPECT_EQ(l.pictureSize, c.picture) << where;
        EXPECT_EQ(l.itemMargin, c.margin) << where;
        EXPECT_EQ(l.halfMargin, c.half) << where;
        EXPECT_EQ(l.timeColumnLeft, c.timeLeft) << where;
    }
}

TEST(LayoutTimerList, LabelColumnAndItemHeight) {
    // Normal: the wider of the two time texts; single line: one more time width in front.
    EXPECT_EQ(Layout().labelColumnLeft, 100 + 88 + 20);
    EXPECT_EQ(quorvant::LayoutTimerList(96, false, 500, {120, 100, 13}).labelColumnLeft, 120 + 88 + 20);
    EXPECT_EQ(Layout(96, true).labelColumnLeft, 80 + 100 + 44 + 6);

    EXPECT_EQ(Layout(96, true).itemHeight, 24);
    EXPECT_EQ(Layout(144, true).itemHeight, 36);
    EXPECT_EQ(Layout().itemHeight, 55);                                           // 3 x 13 + 7 is less
    EXPECT_EQ(quorvant::LayoutTimerList(96, false, 500, {80, 100, 20}).itemHeight, 67); // 3 x 20 + 7
    // 55 * 1.5 is 82.5. This rounding differs from MulDivRound, which would give 83, so the two
    // are not interchangeable.
    EXPECT_EQ(Layout(144).itemHeight, 82);                                        // 82.5, the half to even
    EXPECT_EQ(quorvant::TimeColumnFontSize(true), 10);
    EXPECT_EQ(quorvant::TimeColumnFontSize(false), 14);
}

TEST(TimerListHitZones, ToggleThenResetZoneAcrossTheItemsHeight) {
    const TimerListLayout l = Layout(); // picture 24, margin 20, half 10
    const ItemRect item{0, 55, 500, 110};
    // The zones meet in the middle of the gap between the pictures: 20 + 24 + 10 = 54 is the first
    // x of reset, which ends before 108. Left and top edges belong to a zone, right and bottom
    // edges do not, so y 110 falls to the next item.
    const struct {
        int x, y;
        bool toggle, reset;
    } cases[] = {
        {0, 55, true, false},    {53, 109, true, false},  {54, 80, false, true},  {107, 80, false, true},
        {108, 80, false, false}, {10, 110, false, false}, {10, 54, false, false}, {-1, 80, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quorvant::InToggleZone(l, item, c.x, c.y), c.toggle) << c.x << "," << c.y;
        EXPECT_EQ(quorvant::InResetZone(l, item, c.x, c.y), c.reset) << c.x << "," << c.y;
    }
    // Another item's zones move with its rectangle.
    EXPECT_TRUE(quorvant::InResetZone(l, {10, 0, 500, 55}, 110, 0));
}

TEST(TimerListItem, ScrollingListsGetARightEdgeAndANarrowerBand) {
    // Three items of 55 fill 165. One unit of spare room leaves the edge off; an exact fit already
    // turns it on and moves the band's right side from 399 to 398.
    EXPECT_EQ(quorvant::ItemFrameFor(400, 55, 3, 55, 166), (quorvant::ItemFrame{false, {1, 1, 399, 53}}));
    EXPECT_EQ(quorvant::ItemFrameFor(400, 55, 3, 55, 165), (quorvant::ItemFrame{true, {1, 1, 398, 53}}));
}

// The default alarm equals the "now" of the time column test, so a running countdown there has to
// pass its own alarm to have time left.
std::wstring Countdown(int32_t length, int32_t remaining, bool enabled, DateTime alarm = At(2024, 3, 1, 10, 0, 0)) {
    TTimerRecord r;
    r.CountdownSeconds = length;
    r.RemainingSeconds = remaining;
    r.Enabled = enabled;
    r.AlarmTime = alarm;
    return FormatTimerLine(r);
}

std::wstring DateTimer(DateTime alarm, bool enabled) {
    TTimerRecord r;
    // This value takes the place of a length and marks the record as a date-time timer, which has
    // no reset picture.
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = alarm;
    r.Enabled = enabled;
    // The line break gives SingleLineText something to turn into a space.
    r.Label = L"Party\r\ntonight";
    return FormatTimerLine(r);
}

TEST(TimerListItem, PicturesByStateAndPointer) {
    const TimerListLayout l = Layout();
    // The toggle index is 1 for running or 0 for stopped, plus 2 under the pointer. Reset is 4, or
    // 5 under the pointer, but a stopped countdown with its full time left stays at 6 even when
    // pointed at.
    const struct {
        const char* what;
        std::wstring line;
        bool inToggle, inReset;
        int toggle;
        bool hasReset;
        int reset;
    } cases[] = {
        {"running, pointer on the toggle", Countdown(60, 60, true), true, false, 3, true, 4},
        {"running, pointer on reset", Countdown(60, 60, true), false, true, 1, true, 5},
        {"never started", Countdown(60, 60, false), false, true, 0, true, 6},
        {"stopped part way", Countdown(60, 20, false), true, false, 2, true, 4},
        {"date-time", DateTimer(At(2024, 3, 2), true), false, true, 1, false, 0},
    };
    for (const auto& c : cases) {
        const quorvant::ItemPictures p = quorvant::ItemPicturesFor(l, 55, c.line, c.inToggle, c.inReset);
        // (55 - 24) / 2 is 15.5, and the fraction is dropped.
        EXPECT_EQ(p.y, 15) << c.what;
        EXPECT_EQ(p.toggleX, 20) << c.what;
        EXPECT_EQ(p.toggleIndex, c.toggle) << c.what;
        EXPECT_EQ(p.hasReset, c.hasReset) << c.what;
        // Without a reset picture its position and index are not checked; the 0 in the table is a
        // filler.
        if (c.hasReset) {
            EXPECT_EQ(p.resetX, 64) << c.what;
            EXPECT_EQ(p.resetIndex, c.reset) << c.what;
        }
    }
}

TEST(TimerListItem, TimeColumnByStateAndLayout) {
    const DateTime now = At(2024, 3, 1, 10, 0, 0);
    const TimerListLayout normal = Layout(), single = Layout(96, true);
    // A stopped countdown shows its stored remaining seconds, while a running one shows alarm
    // minus now: 59:59, although 3600 is stored. A passed date-time counts upwards without a sign.
    const struct {
        const char* what;
        std::wstring line;
        const TimerListLayout& layout;
        bool shown, dim;
        const wchar_t* text;
    } cases[] = {
        {"stopped date-time", DateTimer(At(2024, 3, 2), false), normal, false, false, L""},
        {"stopped countdown", Countdown(7200, 3600, false), normal, true, true, L"01:00:00"},
        {"running countdown", Countdown(3600, 3600, true, At(2024, 3, 1, 10, 59, 59)), normal, true, false, L"59:59"},
        {"date-time passed", DateTimer(At(2024, 3, 1, 9, 58, 0), true), normal, true, false, L"02:00"},
        {"a day, normal", DateTimer(At(2024, 3, 2, 10, 0, 0), true), normal, true, false, L"1 day\r\n00:00:00"},
        {"a day, single line", DateTimer(At(2024, 3, 2, 10, 0, 0), true), single, true, false, L"1 day 00:00:00"},
    };
    for (const auto& c : cases) {
        const quorvant::TimeColumn t = quorvant::TimeColumnFor(c.layout, 55, c.line, now);
        EXPECT_EQ(t.shown, c.shown) << c.what;
        EXPECT_EQ(t.dim, c.dim) << c.what;
        EXPECT_EQ(t.text, c.text) << c.what;
        EXPECT_EQ(t.twoLines, t.text.find(L'\n') != std::wstring::npos) << c.what;
        if (t.shown) {
            // The gap before the labels is 10 in both modes; it does not follow the margin, which
            // is 6 in single line mode.
            EXPECT_EQ(t.rect, (ItemRect{c.layout.timeColumnLeft, 3, c.layout.labelColumnLeft - 10, 52})) << c.what;
        }
    }
    EXPECT_EQ(quorvant::TextColumnRect(normal, 500, 55), (ItemRect{normal.labelColumnLeft, 3, 494, 52}));
}

TEST(TimerListItem, LabelRowsShowLineBreaksAsSpaces) {
    // Fixed formats keep the expected date independent of the machine's settings. The checks below
    // are EXPECTs, which carry on after a failure, so the clearing call at the end is still
    // reached.
    OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"d MMMM yyyy", L"HH:mm", L"HH:mm:ss"});
    // Each \r\n pair becomes one space, so an empty line leaves two.
    EXPECT_EQ(quorvant::LabelDisplayText(L"a\r\nb\r\n\r\nc&d"), L"a b  c&d");
    EXPECT_EQ(quorvant::SingleLineText(DateTimer(At(2024, 3, 2, 20, 0, 0), false)), L"02.03.2024 20:00:00 Party tonight");
    TTimerRecord r;
    r.CountdownSeconds = 3900;
    r.Label = L"Tea";
    EXPECT_EQ(quorvant::SingleLineText(FormatTimerLine(r)), L"1:05:00 Tea");
    ClearLocaleFormatsOverride();
}

TEST(PaintBand, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(quorvant::MulDivRound(5, 1, 2), 3);
    EXPECT_EQ(quorvant::MulDivRound(-5, 1, 2), -3);
    EXPECT_EQ(quorvant::MulDivRound(5, -1, 2), -3);
    EXPECT_EQ(quorvant::MulDivRound(1, 1, 3), 0);
    EXPECT_EQ(quorvant::MulDivRound(2, 1, 3), 1);
    // A zero divisor yields -1, which is also a possible true quotient.
    EXPECT_EQ(quorvant::MulDivRound(7, 3, 0), -1);
}

TEST(PaintBand, RowsPerChannelInIntegerArithmetic) {
    // Red rises 0 -> 200 while green falls 200 -> 0: each channel on its own; the middle row is
    // 20.5 % of the way, the last row the bottom colour.
    const std::vector<uint32_t> red = {0, 9, 18, 27, 36, 41, 94, 129, 165, 200};
    const std::vector<uint32_t> green = {200, 191, 182, 173, 164, 159, 106, 71, 35, 0};
    // Red is the lowest byte, so 0x00C800 is green 200 and 0x0000C8 is red 200. Row 5 of 10 is the
    // middle: 20.5 % of 200 is 41.
    const std::vector<uint32_t> rows = quorvant::BandRows(0x00C800, 0x0000C8, 10);
    // Stops the test on a wrong count, since the loop indexes the ten-entry tables by row.
    ASSERT_EQ(rows.size(), 10u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], red[i] | green[i] << 8) << i;

    EXPECT_EQ(quorvant::BandRows(0x102030, 0x102030, 3), (std::vector<uint32_t>(3, 0x102030))); // solid
    EXPECT_EQ(quorvant::BandRows(0x0000FF, 0x000000, 1), (std::vector<uint32_t>{203}));         // only the middle
    // The middle is row 1 here, 255 less 20.5 % rounded to 203, so two rows never reach the bottom
    // colour.
    EXPECT_EQ(quorvant::BandRows(0x0000FF, 0x000000, 2), (std::vector<uint32_t>{255, 203}));
    EXPECT_TRUE(quorvant::BandRows(0x0000FF, 0x000000, 0).empty());
}

TEST(TimerListHotTracking, RedrawsThePreviousAndTheNewItem) {
    using quorvant::HotTrackStep;
    // The step holds the new hot item, then up to two items to redraw, with -1 for none. The flag
    // is set only when the pointer stays on the same item.
    EXPECT_EQ(quorvant::HotTrackMove(-1, 2), (HotTrackStep{2, -1, 2, false}));
    EXPECT_EQ(quorvant::HotTrackMove(2, 3), (HotTrackStep{3, 2, 3, false}));
    EXPECT_EQ(quorvant::HotTrackMove(2, 2), (HotTrackStep{2, 2, -1, true})); // pictures follow the pointer
    EXPECT_EQ(quorvant::HotTrackMove(2, -1), (HotTrackStep{-1, 2, -1, false}));
    EXPECT_EQ(quorvant::HotTrackMove(-1, -1), (HotTrackStep{-1, -1, -1, false}));
    EXPECT_EQ(quorvant::HotTrackLeave(4), (HotTrackStep{-1, 4, -1, false}));
}

} // namespace
