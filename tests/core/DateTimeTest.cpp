/*
 * Checks the calendar arithmetic of DateTime against fixed dates, and the clock functions against
 * a clock set by hand. Moments are counted in milliseconds from 30 December 1899, so many cases
 * sit before that day, where the count is negative and rounding must still go down. The tests
 * share no state, except that a ManualClock replaces the clock behind NowSeconds and
 * NowWithMilliseconds for as long as it lives.
 */
#include "core/DateTime.h"

#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, DayCountMatchesTheDayNumbersOfStoredDates) {
    // The day count since 30 December 1899 that older stored values and other programs use.
    struct Case {
        int y, mo, d;
        int64_t days;
    } cases[] = {{1899, 12, 30, 0},  {1900, 1, 1, 2},    {1950, 1, 1, 18264},    {2000, 1, 1, 36526},
                 {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
    // Checks both directions: parts to count and count back to parts. 1 January 1900 is day 2, so
    // its count is 2 * kMsPerDay.
    for (const Case& c : cases) {
        DateTime t = At(c.y, c.mo, c.d);
        EXPECT_EQ(t.Milliseconds(), c.days * DateTime::kMsPerDay) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(t.Parts(), (DateTimeParts{c.y, c.mo, c.d, 0, 0, 0, 0}));
    }
}

TEST(DateTime, PartsRoundTripOnBothSidesOfTheEpoch) {
    for (DateTime t : {At(2024, 2, 29, 23, 59, 59, 999), At(1899, 12, 29, 12, 30, 15, 1), At(1, 1, 1, 0, 0, 0, 1)}) {
        DateTimeParts p = t.Parts();
        EXPECT_EQ(DateTime::FromParts(p), t);
        EXPECT_LT(t.MillisecondOfDay(), DateTime::kMsPerDay);
        EXPECT_GE(t.MillisecondOfDay(), 0);
    }
    // Before the epoch the time of day still counts forward from midnight.
    EXPECT_EQ(At(1899, 12, 29, 18).Milliseconds(), -6 * DateTime::kMsPerHour);
    // -1 ms is 23:59:59.999 of the day before. Cutting toward zero would give midnight of 30
    // December instead.
    EXPECT_EQ(DateTime::FromMilliseconds(-1).WholeSeconds(), At(1899, 12, 29, 23, 59, 59));
    EXPECT_EQ(At(1899, 12, 29, 18, 0, 0, 500).DateOnly(), At(1899, 12, 29));
}

TEST(DateTime, InvalidPartsAreRefused) {
    // Each row has one field out of range for its date, so a refusal points to the check of that
    // field.
    struct Case {
        int y, mo, d, h, mi, s, ms;
    } cases[] = {{2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},   {2024, 0, 1, 0, 0, 0, 0},
                 {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},   {2024, 1, 1, 0, 60, 0, 0},
                 {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},
                 {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, -1, 0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_FALSE(DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms)) << c.y << " " << c.mo << " " << c.d;
    // The counterpart of the first row: the same day is valid in a leap year.
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29));
}

TEST(DateTime, AddMonthsClipsToTheLastDayAndKeepsTheTime) {
    // A day the target month lacks becomes its last day: 31 January plus one month is 29 February
    // in 2024 but 28 in 2023. The last row goes back over two year ends, from January 2024 to
    // December 2022.
    struct Case {
        DateTime from;
        int64_t months;
        DateTime expected;
    } cases[] = {
        {At(2024, 1, 31, 10), 1, At(2024, 2, 29, 10)},
        {At(2023, 1, 31, 10), 1, At(2023, 2, 28, 10)},
        {At(2024, 3, 31, 7, 5), -1, At(2024, 2, 29, 7, 5)},
        {At(2024, 2, 29), 12, At(2025, 2, 28)},
        {At(2024, 12, 15), 1, At(2025, 1, 15)},
        {At(2024, 1, 15), -13, At(2022, 12, 15)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.from.AddMonths(c.months), c.expected) << c.months;
}

// Counts this large overflow 64 bits once scaled to milliseconds or added to a date, so the limit
// must apply before the arithmetic wraps.
TEST(DateTime, ArithmeticSaturatesAtTheEndsOfTheCalendar) {
    DateTime t = At(2024, 6, 1);
    EXPECT_EQ(t.AddMonths(INT64_MAX), DateTime::Max());
    EXPECT_EQ(t.AddMonths(INT64_MIN), DateTime::Min());
    EXPECT_EQ(t.AddDays(INT64_MAX), DateTime::Max());
    EXPECT_EQ(t.AddSeconds(INT64_MIN), DateTime::Min());
    EXPECT_EQ(t.AddMilliseconds(INT64_MAX), DateTime::Max());
    EXPECT_EQ(DateTime::FromMilliseconds(INT64_MIN), DateTime::Min());
    EXPECT_EQ(DateTime::Max().Parts(), (DateTimeParts{9999, 12, 31, 23, 59, 59, 999}));
    // The result is the last millisecond of the calendar, not 15 December or a clipped day.
    EXPECT_EQ(At(9999, 12, 15).AddMonths(1), DateTime::Max());
}

TEST(DateTime, DayOfWeek) {
    EXPECT_EQ(At(1899, 12, 30).DayOfWeek(), std::chrono::Saturday);
    EXPECT_EQ(At(2024, 2, 29, 23, 59).DayOfWeek(), std::chrono::Thursday);
    // 01:00 on day -6. Rounding its day number toward zero would give -5, a Monday.
    EXPECT_EQ(At(1899, 12, 24, 1).DayOfWeek(), std::chrono::Sunday);
}

TEST(Clock, ManualClockIsFixedOrSteppingAndNowSecondsDropsMilliseconds) {
    {
        ManualClock clock(At(2024, 5, 1, 12, 0, 0, 750));
        EXPECT_EQ(NowWithMilliseconds(), At(2024, 5, 1, 12, 0, 0, 750));
        EXPECT_EQ(NowSeconds(), At(2024, 5, 1, 12));
        // 750 + 300 ms passes the second: the clock now reads 12:00:01.050.
        clock.Advance(300);
        EXPECT_EQ(NowSeconds(), At(2024, 5, 1, 12, 0, 1));
    }
    {
        // Each read returns the moment and then moves the clock on 400 ms, so the four reads below
        // come at 0, 400, 800 and 1200 ms.
        ManualClock clock(At(2024, 5, 1), 400);
        EXPECT_EQ(NowWithMilliseconds(), At(2024, 5, 1));
        EXPECT_EQ(NowWithMilliseconds(), At(2024, 5, 1, 0, 0, 0, 400));
        EXPECT_EQ(NowSeconds(), At(2024, 5, 1)); // read at .800
        EXPECT_EQ(NowSeconds(), At(2024, 5, 1, 0, 0, 1));
    }
    // Back on the system clock: a plausible present, in whole seconds.
    DateTime now = NowSeconds();
    EXPECT_GT(now, At(2020, 1, 1));
    EXPECT_EQ(now.Parts().millisecond, 0);
}

} // namespace
