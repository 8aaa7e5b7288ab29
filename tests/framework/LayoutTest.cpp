/*
 * Checks the arithmetic of four layout helpers with fixed numbers and no window: where tooltips
 * and alerts go, how an alert fades in, and how a spin box's text becomes a number.
 */
#include "framework/Layout.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(Layout, TooltipsStayOnTheMonitor) {
    const Rect monitor{0, 0, 1024, 768};
    const Size text{200, 16};
    EXPECT_EQ(TooltipPosition({100, 100}, text, monitor), (Point{100, 100}));
    EXPECT_EQ(TooltipPosition({900, 100}, text, monitor), (Point{824, 100}));
    // Near the bottom it jumps three text heights above the edge, clear of the cursor.
    EXPECT_EQ(TooltipPosition({100, 760}, text, monitor), (Point{100, 720}));
    // The left edge does not pull the text in: x 1000 lies left of this monitor's 1024 and stays.
    EXPECT_EQ(TooltipPosition({1000, 760}, text, Rect{1024, 0, 2048, 768}), (Point{1000, 720}));
}

TEST(Layout, AlertsStackUpFromTheCornerAndStartOverWhenFull) {
    const Rect work{0, 0, 1024, 738};
    EXPECT_EQ(AlertBounds(work, Size{300, 100}, 0, 8), (Rect{716, 630, 1016, 730}));
    // 108 is one alert of 100 plus the gap of 8, so the bottom moves up from 730 to 622. At 700
    // the top would be -70, so stacking restarts at the corner.
    EXPECT_EQ(AlertBounds(work, Size{300, 100}, 108, 8), (Rect{716, 522, 1016, 622}));
    EXPECT_EQ(AlertBounds(work, Size{300, 100}, 700, 8), (Rect{716, 630, 1016, 730}));
}

TEST(Layout, AlertsFadeInToTheirOpacity) {
    EXPECT_EQ(AlertAlpha(0, 200, 250), 0);
    EXPECT_EQ(AlertAlpha(100, 200, 250), 125);
    EXPECT_EQ(AlertAlpha(200, 200, 250), 250);
    EXPECT_EQ(AlertAlpha(5000, 200, 250), 250);
    // A fade time of zero gives the full opacity at once.
    EXPECT_EQ(AlertAlpha(0, 0, 250), 250);
}

TEST(Layout, SpinTextsBecomeNumbersInRange) {
    struct Case {
        const wchar_t* text;
        int64_t value;
    };
    const int64_t lo = 0, hi = 1581120000, fallback = 42;
    // Twenty nines overflow int64_t and must still clamp to hi, not fall back.
    const Case cases[] = {
        {L"125", 125},    {L" 7 ", 7},    {L"", fallback},     {L"12a", fallback},
        {L"-5", lo},      {L"+9", 9},     {L"1581120001", hi}, {L"99999999999999999999", hi},
        {L"-", fallback}, {L"00012", 12}, {L"1e3", fallback},
    };
    for (const auto& c : cases) EXPECT_EQ(SpinValueFromText(c.text, lo, hi, fallback), c.value) << c.text;
    EXPECT_EQ(SpinValueFromText(L"x", 10, 20, 42), 20); // the fallback is kept in range too
}
