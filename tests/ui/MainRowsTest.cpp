#include "ui/MainRows.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

const DateTime kNow = At(2024, 3, 1, 10, 0, 0);

TEST(TimeColumnText, CountsToOrFromTheMoment) {
    struct Case {
        DateTime b;
        const wchar_t* text;
    } cases[] = {
        {At(2024, 3, 1, 10, 5, 30), L"05:30"},
        {At(2024, 3, 1, 12, 0, 0), L"02:00:00"},
        {At(2024, 3, 3, 13, 0, 0), L"2 days 03:00:00"},
        {At(2024, 3, 2, 10, 0, 1), L"1 day 00:00:01"},
        {At(2024, 3, 1, 9, 58, 0), L"02:00"}, // past: elapsed
        {kNow, L"00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeColumnText(c.b, kNow), c.text);
}

TEST(RowTimeText, FollowsTheTimersState) {
    OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"d MMMM yyyy", L"HH:mm", L"HH:mm:ss"});
    TTimerRecord r;
    r.CountdownSeconds = 600;
    r.RemainingSeconds = 75;
    r.AlarmTime = kNow.AddSeconds(300);
    r.Enabled = true;
    EXPECT_EQ(RowTimeText(FormatTimerLine(r), kNow), L"05:00");
    r.Enabled = false;
    EXPECT_EQ(RowTimeText(FormatTimerLine(r), kNow), L"01:15");
    r.CountdownSeconds = kDateTimeTimer;
    EXPECT_EQ(RowTimeText(FormatTimerLine(r), kNow), L"01.03.2024 10:05:00");
    ClearLocaleFormatsOverride();
}

} // namespace
