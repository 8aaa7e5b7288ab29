#include "ui/FloatingLayout.h"

#include <gtest/gtest.h>

using namespace floating;

namespace {

// A font whose characters are 0.6 of the size wide and whose lines are 4/3 of the size high (or
// other tenths and thirds).
class FakeMeasurer : public TextMeasurer {
public:
    FakeMeasurer(int widthTenths = 6, int heightThirds = 4) : widthTenths_(widthTenths), heightThirds_(heightThirds) {}
    int calls = 0;
    int TextWidth(const std::wstring& text, int size) override {
        ++calls;
        lastText = text;
        return static_cast<int>(text.size()) * size * widthTenths_ / 10;
    }
    int TextHeight(const std::wstring& text, int size) override {
        ++calls;
        lastText = text;
        return size * heightThirds_ / 3;
    }
    const int widthTenths_, heightThirds_;
    std::wstring lastText;
};

// Never reports a size: the growing must still end.
class EmptyMeasurer : public TextMeasurer {
public:
    int TextWidth(const std::wstring&, int) override { return 0; }
    int TextHeight(const std::wstring&, int) override { return 0; }
};

TEST(FloatingDescriptor, ReadsWritesAndFallsBackPerNumber) {
    const Box defaults{1720, 10, 200, 100};
    const std::wstring written = FormatDescriptor(L"AB12CD34E", {-5, 300, 250, 90}, false);
    EXPECT_EQ(written, L"AB12CD34E-5       300      250      90       0");
    ASSERT_EQ(written.size(), 46u);
    Descriptor d = ReadDescriptor(written, defaults);
    EXPECT_EQ(d.id, L"AB12CD34E");
    EXPECT_EQ(d.bounds, (Box{-5, 300, 250, 90}));
    EXPECT_FALSE(d.alwaysOnTop);
    EXPECT_FALSE(d.positionBlank);

    // A damaged number takes its default alone; anything but "0" keeps the window on top.
    d = ReadDescriptor(L"  id     12x      40                80       ?", defaults);
    EXPECT_EQ(d.id, L"  id     ");
    EXPECT_EQ(d.bounds, (Box{1720, 40, 200, 80}));
    EXPECT_TRUE(d.alwaysOnTop);
    EXPECT_FALSE(d.positionBlank);

    // Only an id: a new window, all defaults.
    d = ReadDescriptor(L"NEWWINDOW", defaults);
    EXPECT_EQ(d.bounds, defaults);
    EXPECT_TRUE(d.alwaysOnTop);
    EXPECT_TRUE(d.positionBlank);
    EXPECT_TRUE(ReadDescriptor(std::wstring(L"NEWWINDOW") + std::wstring(36, L' ') + L"0", defaults).positionBlank);
}

TEST(FloatingDescriptor, CloseKeepsTheGeometryForTheNextWindow) {
    const std::wstring open = FormatDescriptor(L"AB12CD34E", {10, 20, 300, 120}, true);
    const std::wstring closed = ClosedDescriptor(open);
    EXPECT_EQ(closed.substr(0, 9), std::wstring(9, L' '));
    // The edit dialog puts a new id in front: the window reopens where it was.
    Descriptor d = ReadDescriptor(L"NEWID0001" + closed.substr(9), {});
    EXPECT_EQ(d.bounds, (Box{10, 20, 300, 120}));
    EXPECT_FALSE(d.positionBlank);
    EXPECT_EQ(ClosedDescriptor(L""), std::wstring(9, L' '));
}

TEST(FloatingDescriptor, DefaultsSitAtTheWorkAreasRightAndScale) {
    EXPECT_EQ(DefaultBounds(1920, 96), (Box{1720, 10, 200, 100}));
    EXPECT_EQ(DefaultBounds(1920, 144), (Box{1620, 15, 300, 150}));
}

TEST(FloatingRounding, HalvesGoToEven) {
    struct Case {
        int n, d, expected;
    } cases[] = {{50, 20, 2},   {70, 20, 4}, {30, 20, 2}, {250, 20, 12}, {270, 20, 14}, {209, 20, 10},
                 {211, 20, 11}, {45, 30, 2}, {75, 30, 2}, {-50, 20, -2}, {-70, 20, -4}, {0, 20, 0}};
    for (const Case& c : cases) EXPECT_EQ(RoundDiv(c.n, c.d), c.expected) << c.n << "/" << c.d;
}

TEST(FloatingFitLabelFont, GrowsAndShrinksToTheLabel) {
    FakeMeasurer m;
    // By height: 4/3 of the size, at most 40 px high: 30.
    EXPECT_EQ(FitLabelFont(m, L"Tea", 8, 1000, 40, false, true), 30);
    EXPECT_EQ(FitLabelFont(m, L"Tea", 200, 1000, 40, false, true), 30);
    // By width too: "Tea" is 1.8 x size wide; 90 px allow 50 but only just (grow stops at equal).
    EXPECT_EQ(FitLabelFont(m, L"Tea", 8, 90, 400, false, false), 50);
    EXPECT_EQ(FitLabelFont(m, L"Tea", 300, 90, 400, false, false), 50);
    // Italic fonts lose a fifth of the width.
    EXPECT_EQ(FitLabelFont(m, L"Tea", 8, 90, 400, true, false), 40);
    // Never below 4, and an empty caption is measured as "gW".
    EXPECT_EQ(FitLabelFont(m, L"Tea", 8, 1, 1, false, false), kMinFontSize);
    FitLabelFont(m, L"", 8, 50, 50, false, false);
    EXPECT_EQ(m.lastText, L"gW");
}

TEST(FloatingFitLabelFont, StopsGrowingAtTheLargestSize) {
    EmptyMeasurer m;
    EXPECT_EQ(FitLabelFont(m, L"00", 8, 100, 100, false, false), kMaxFontSize);
    EXPECT_EQ(FitLabelFont(m, L"00", 8, 100, 100, false, true), kMaxFontSize);
}

TEST(FloatingMoment, ShowsTheUnitsOfTheDifference) {
    struct Case {
        CalendarSpan parts;
        DisplayMode mode;
        std::array<std::wstring, 4> texts;
    } cases[] = {
        {{0, 0, 1, 2, 0, 0}, DisplayMode::DaysToSeconds, {L"01", L"02", L"00", L"00"}},
        {{0, 2, 0, 0, 0, 5}, DisplayMode::MonthsToMinutes, {L"02", L"00", L"00", L"00"}},
        {{150, 0, 3, 4, 5, 6}, DisplayMode::YearsToHours, {L"150", L"00", L"03", L"04"}},
        {{}, DisplayMode::DaysToSeconds, {L"00", L"00", L"00", L"00"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModeOf(c.parts), c.mode);
        MomentUpdate u = UpdateForMoment(c.parts, {1, 1, 1, 1, 1, 1}); // a change of mode: every text
        EXPECT_TRUE(u.relayout);
        EXPECT_EQ(u.texts, c.texts);
    }
    const UnitWords words{L"YEAR", L"MONTH", L"DAY", L"HOUR", L"MIN", L"SEC"};
    EXPECT_EQ(HeadTexts(DisplayMode::DaysToSeconds, words),
              (std::array<std::wstring, 4>{L"DAY", L"HOUR", L"MIN", L"SEC"}));
    EXPECT_EQ(HeadTexts(DisplayMode::MonthsToMinutes, words),
              (std::array<std::wstring, 4>{L"MONTH", L"DAY", L"HOUR", L"MIN"}));
    EXPECT_EQ(HeadTexts(DisplayMode::YearsToHours, words),
              (std::array<std::wstring, 4>{L"YEAR", L"MONTH", L"DAY", L"HOUR"}));
    EXPECT_EQ(SeparatorTexts(DisplayMode::DaysToSeconds, L":"), (std::array<std::wstring, 3>{L" ", L":", L":"}));
    EXPECT_EQ(SeparatorTexts(DisplayMode::MonthsToMinutes, L":"), (std::array<std::wstring, 3>{L".", L" ", L":"}));
    EXPECT_EQ(SeparatorTexts(DisplayMode::YearsToHours, L":"), (std::array<std::wstring, 3>{L".", L".", L" "}));
}

TEST(FloatingMoment, OnlyChangedDigitsGetNewText) {
    // A second passes: only the seconds change, no layout.
    MomentUpdate u = UpdateForMoment({0, 0, 1, 2, 0, 59}, {0, 0, 1, 2, 1, 0});
    EXPECT_FALSE(u.relayout);
    EXPECT_EQ(u.changed, (std::array<bool, 4>{false, false, true, true}));
    EXPECT_EQ(u.texts[2], L"00");
    EXPECT_EQ(u.texts[3], L"59");
    EXPECT_TRUE(u.texts[0].empty());
    // The months reach 0: back to days, with the layout.
    u = UpdateForMoment({0, 0, 30, 23, 59, 59}, {0, 1, 0, 0, 0, 0});
    EXPECT_TRUE(u.relayout);
    EXPECT_EQ(u.texts, (std::array<std::wstring, 4>{L"30", L"23", L"59", L"59"}));
    EXPECT_FALSE(UpdateForMoment({}, {}).relayout);
    EXPECT_EQ(UpdateForMoment({}, {}).changed, (std::array<bool, 4>{}));
}

LayoutInput DesignInput() {
    LayoutInput in;
    in.width = 200;
    in.height = 65;
    in.words = {L"YEAR", L"MONTH", L"DAY", L"HOUR", L"MIN", L"SEC"};
    in.caption = L"Tea";
    in.digitTexts = {L"00", L"00", L"00", L"00"};
    return in;
}

TEST(FloatingLayout, PlacesTheColumnsAtTheDesignSize) {
    FakeMeasurer ui, digits;
    LayoutInput in = DesignInput();
    Layout l = LayoutFloatingWindow(in, {ui, digits});
    EXPECT_EQ(l.sideMargin, 10);
    EXPECT_EQ(l.bottomMargin, 4);
    // colW = 180 / 4 = 45, rowH = 59 / 4 = 14.
    EXPECT_EQ(l.caption.bounds, (Box{7, 2, 183, 14}));
    EXPECT_EQ(l.heads[0].bounds, (Box{10, 16, 44, 14}));
    EXPECT_EQ(l.heads[1].bounds, (Box{56, 16, 43, 14}));
    EXPECT_EQ(l.heads[2].bounds, (Box{101, 16, 43, 14}));
    EXPECT_EQ(l.heads[3].bounds, (Box{146, 16, 44, 14}));
    // The separator's font fits 28 px (size 21); ":" is 12 px wide, capped at colW / 4 = 11.
    const int sepW = 11, half = 5;
    EXPECT_EQ(l.digits[0].bounds, (Box{10, 31, 44 - half, 30}));
    EXPECT_EQ(l.digits[1].bounds, (Box{56 + half, 31, 43 - sepW, 30}));
    EXPECT_EQ(l.digits[3].bounds, (Box{146 + half, 31, 44 - half, 30}));
    EXPECT_EQ(l.separators[0].bounds, (Box{10 + 39 + 1, 31, sepW, 30}));
    EXPECT_EQ(l.separators[2].bounds.left, l.digits[2].bounds.Right() + 1);
    EXPECT_EQ(l.separators[0].text, L" ");
    EXPECT_EQ(l.heads[3].text, L"SEC");
    // The heads share the smallest size: "MIN" and "HOUR" differ, all take the smaller.
    for (const LabelBox& h : l.heads) EXPECT_EQ(h.size, l.heads[1].size);
    // Digit 2 ("00" in 32 x 30) decides: growing stops once the text is 30 px high, at 23.
    for (const LabelBox& d : l.digits) EXPECT_EQ(d.size, 23);
    for (const LabelBox& s : l.separators) EXPECT_EQ(s.size, 23);
}

TEST(FloatingLayout, FollowsTheButtonsAndTheMode) {
    FakeMeasurer ui, digits;
    LayoutInput in = DesignInput();
    in.resetVisible = true;
    in.resetHeight = 24;
    in.fullscreenVisible = true;
    in.fullscreenLeft = 175;
    in.mode = DisplayMode::MonthsToMinutes;
    Layout l = LayoutFloatingWindow(in, {ui, digits});
    EXPECT_EQ(l.bottomMargin, 24);
    EXPECT_EQ(l.caption.bounds.width, 175 - 7);
    EXPECT_EQ(l.heads[0].text, L"MONTH");
    EXPECT_EQ(l.separators[1].text, L" ");
    EXPECT_EQ(l.digits[0].bounds.top + l.digits[0].bounds.height, 65 - 24);
    // A wide window: the side margin is a twentieth, rounded half to even (250 / 20 = 12.5).
    in.width = 250;
    EXPECT_EQ(LayoutFloatingWindow(in, {ui, digits}).sideMargin, 12);
    in.width = 100;
    in.height = 50;
    l = LayoutFloatingWindow(in, {ui, digits});
    for (const LabelBox& d : l.digits) EXPECT_GE(d.size, kMinFontSize);
    EXPECT_GE(l.digits[0].bounds.height, 0);
}

// Years above 99 take three or four digits in the first group: that group is fitted to its own
// text at every size, and the two-digit groups and the separators keep the size they have without it.
// The wide font is the digit font at 144 dpi: there four digits in 100 x 50 fit only below the
// smallest size the other labels take.
TEST(FloatingLayout, WideYearsFitTheirLabelAndTheOtherGroupsKeepTheirSize) {
    const Box sizes[] = {{0, 0, 100, 50}, {0, 0, 250, 110}, {0, 0, 1920, 1080}};
    const std::pair<int, int> fonts[] = {{6, 4}, {13, 6}};
    for (const auto& [widthTenths, heightThirds] : fonts)
        for (const Box& size : sizes)
            for (const std::wstring years : {L"150", L"1000"}) {
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " " << years.size()
                                                << " digits, " << widthTenths << "/10 wide");
                FakeMeasurer ui, digits(widthTenths, heightThirds);
                LayoutInput in = DesignInput();
                in.width = size.width;
                in.height = size.height;
                in.mode = DisplayMode::YearsToHours;
                in.digitTexts = {L"00", L"00", L"03", L"04"};
                const Layout two = LayoutFloatingWindow(in, {ui, digits});
                in.digitTexts[0] = years;
                const Layout l = LayoutFloatingWindow(in, {ui, digits});
                for (size_t i = 0; i < 4; ++i) {
                    const LabelBox& d = l.digits[i];
                    EXPECT_LE(digits.TextWidth(in.digitTexts[i], d.size), d.bounds.width) << i;
                    EXPECT_LE(digits.TextHeight(in.digitTexts[i], d.size), d.bounds.height) << i;
                    if (i > 0) {
                        EXPECT_EQ(d.size, two.digits[i].size) << i;
                    }
                }
                // The years take the largest size that fits, not the smallest one.
                const LabelBox& y = l.digits[0];
                EXPECT_LT(y.size, two.digits[0].size);
                EXPECT_TRUE(digits.TextWidth(years, y.size + 1) > y.bounds.width ||
                            digits.TextHeight(years, y.size + 1) > y.bounds.height);
                for (size_t i = 0; i < 3; ++i) EXPECT_EQ(l.separators[i].size, two.separators[i].size);
            }
}

TEST(FloatingButtons, ChooseTheListBySizeAndScale) {
    struct Case {
        int height;
        double factor;
        int workHeight;
        PictureList list;
    } cases[] = {
        {65, 1.0, 1040, PictureList::Play10},   // s = 12
        {72, 1.0, 1040, PictureList::Play10},   // s = 18
        {80, 1.0, 1040, PictureList::Play16},   // s = 26
        {100, 1.0, 1040, PictureList::Play16},  // f < 1.25 always 16 at most
        {65, 1.5, 1040, PictureList::Play16},   // s = 12 but f >= 1.5, s < 32 and f < 2
        {130, 1.5, 1040, PictureList::Play24},  // s = 76, f < 1.75
        {130, 2.0, 1040, PictureList::Play32},  // s = 76
        {400, 1.0, 1040, PictureList::Play24},  // taller than a third of the work area: f = 1.25
        {1040, 1.5, 1040, PictureList::Play32}, // full screen at 1.5: f = 1.875
    };
    for (const Case& c : cases) {
        ButtonInput in{200, c.height, 12, 48, c.factor, c.workHeight};
        EXPECT_EQ(ChoosePictureList(in), c.list) << c.height << " " << c.factor;
    }
    ButtonPlaces p = PlaceButtons(200, 65, 10, 1, 1);
    EXPECT_EQ(p.size, 18);
    EXPECT_EQ(p.start, (Box{1, 46, 18, 18}));
    EXPECT_EQ(p.stop, p.start);
    EXPECT_EQ(p.reset, (Box{19, 46, 18, 18}));
    EXPECT_EQ(p.fullscreen, (Box{181, 1, 18, 18}));
    EXPECT_EQ(p.exitFullscreen, (Box{182, 0, 18, 18}));
    EXPECT_EQ(GripBox(200, 65, 16), (Box{183, 48, 16, 16}));
}

TEST(FloatingCascade, NewWindowsLandBelowWithTheSizeOfTheWindowAbove) {
    const Box first{1720, 10, 250, 80};
    const Box defaults{1720, 10, 200, 100};
    Box second = CascadePlacement({first}, defaults);
    EXPECT_EQ(second, (Box{1720, 89, 250, 80})); // one pixel over the first's bottom edge
    Box third = CascadePlacement({first, second}, defaults);
    EXPECT_EQ(third, (Box{1720, 168, 250, 80}));
    // A first window moved elsewhere: the new one still lands below it.
    EXPECT_EQ(CascadePlacement({{100, 500, 200, 100}}, defaults), (Box{100, 599, 200, 100}));
    EXPECT_EQ(CascadePlacement({}, defaults), defaults);
}

TEST(FloatingDocking, GroupsWindowsOverlappingTheRightOrBottomEdge) {
    const Box a{100, 100, 200, 100};
    const Box right{299, 120, 200, 100};      // over a's right edge by one pixel
    const Box belowRight{299, 219, 200, 100}; // docked below "right"
    const Box below{150, 199, 200, 100};      // over a's bottom edge
    const Box corner{-99, 199, 200, 100};     // touches only a's bottom-left corner
    const Box apart{600, 600, 200, 100};
    std::vector<Box> all{a, right, belowRight, below, corner, apart};
    EXPECT_EQ(MarkAttachedWindows(all, 0), (std::vector<bool>{false, true, true, true, false, false}));
    // Dragging the docked window moves only itself and those docked to it.
    EXPECT_EQ(MarkAttachedWindows(all, 1), (std::vector<bool>{false, false, true, false, false, false}));
}

TEST(FloatingSnapping, MovesSnapToTheWorkAreaAndOtherWindows) {
    const WorkArea work{0, 0, 1920, 1040};
    const std::vector<Box> others{{500, 300, 200, 100}};
    struct Case {
        int x, y;
        Position snapped;
    } cases[] = {
        {294, 600, {301, 600}},   // right edge 6 px short of the other's left: one pixel over it
        {293, 600, {293, 600}},   // 8 px from the target: too far
        {5, 1036 - 65, {0, 975}}, // the work area's left and bottom
        {1920 - 200 + 7, -7, {1720, 0}},
        {505, 395, {500, 399}}, // left edges align; the top one pixel over the bottom edge
        {697, 300, {699, 300}}, // left one pixel over the other's right edge
    };
    for (const Case& c : cases) EXPECT_EQ(SnapMove(c.x, c.y, 200, 65, work, others), c.snapped) << c.x << "," << c.y;
}

TEST(FloatingSnapping, ResizesSnapAndStopAtTheMinimum) {
    const std::vector<Box> others{{500, 300, 200, 100}};
    EXPECT_EQ(SnapResize(100, 100, 395, 65, others), (Extent{401, 65}));   // right edge over the other's left
    EXPECT_EQ(SnapResize(100, 100, 604, 203, others), (Extent{600, 201})); // right edges align; bottom over its top
    EXPECT_EQ(SnapResize(100, 100, 20, 10, others), (Extent{kMinWidth, kMinHeight}));
    EXPECT_EQ(SnapResize(100, 100, -500, 49, {}), (Extent{kMinWidth, kMinHeight}));
}

TEST(FloatingSnapping, GroupStaysInTheWorkArea) {
    const WorkArea work{0, 0, 1920, 1040};
    EXPECT_EQ(KeepGroupInWorkArea({{1800, 10, 200, 100}, {1999, 10, 200, 100}}, work), (Position{-279, 0}));
    EXPECT_EQ(KeepGroupInWorkArea({{-20, 1000, 200, 100}}, work), (Position{20, -60}));
    // Wider than the work area: its left edge wins.
    EXPECT_EQ(KeepGroupInWorkArea({{100, 0, 2000, 100}}, work), (Position{-100, 0}));
    EXPECT_EQ(KeepGroupInWorkArea({{100, 100, 200, 100}}, work), (Position{}));
}

} // namespace
