/*
 * Checks the arithmetic behind timers: building and printing durations, arming, pausing and
 * restarting a record, and measuring the distance between moments. ArmTimer, PauseTimer and
 * RestartAfterZero change the record they are given and take the current tick as an argument, so
 * the tests need no real clock. A countdown moves between an alarm time while running and a signed
 * count of remaining seconds while stopped; a date-time timer keeps its alarm time and ignores the
 * remaining seconds. Most tests are tables of edge cases run through one loop.
 */
#include "core/TimeMath.h"

#include "core/LocaleFormats.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

// The 77 is a marker: a date-time timer has no use for remaining seconds, so finding it unchanged
// shows that a function left the field alone.
TTimerRecord DateTimeTimer(DateTime alarm, int32_t recurrence) {
    TTimerRecord r;
    r.CountdownSeconds = kDateTimeTimer;
    r.RemainingSeconds = 77;
    r.AlarmTime = alarm;
    r.OnZeroOccurs = recurrence;
    return r;
}

// The alarm may be left at its default where the function under test is about to set it.
TTimerRecord Countdown(int32_t seconds, int32_t remaining, DateTime alarm = {}) {
    TTimerRecord r;
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = remaining;
    r.AlarmTime = alarm;
    return r;
}

// Each part is limited before it is multiplied and the sum is limited again. 500000 hours are cut
// to 439200, giving 1581120000 s; three parts at their limits add up to 4743360000 and are cut to
// 2147483647. Limiting first also keeps the INT64_MAX row from overflowing. Negative parts give 0,
// so the result is never -1, a count for which CountdownText returns no text.
TEST(TimeMath, CountdownFromPartsCapsAndNeverGivesMinusOne) {
    struct Case {
        int64_t h, m, s;
        int32_t expected;
    } cases[] = {
        {0, 0, 10, 10},
        {1, 30, 0, 5400},
        {439200, 26352000, 1581120000, 2147483647},
        {500000, 0, 0, 1581120000},
        {0, 30000000, 0, 1581120000},
        {0, 0, 0, 0},
        {0, 0, -1, 0},
        {-1, 0, 0, 0},
        {INT64_MAX, INT64_MAX, INT64_MAX, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountdownFromParts(c.h, c.m, c.s), c.expected) << c.h << " " << c.m << " " << c.s;
}

TEST(TimeMath, SplitTwoDigitsAndCountdownText) {
    // Hours are not carried into days: 450000 s are 125 hours.
    EXPECT_EQ(SplitSeconds(450000), (SplitTime{125, 0, 0}));
    EXPECT_EQ(SplitSeconds(3661), (SplitTime{1, 1, 1}));
    EXPECT_EQ(TwoDigits(7), L"07");
    EXPECT_EQ(TwoDigits(42), L"42");
    // Only the last two digits are kept.
    EXPECT_EQ(TwoDigits(123), L"23");

    // Only the time separator is filled in, since duration texts use nothing else from the set.
    OverrideLocaleFormats({L".", L"", L"", L"", L""});
    // A line as it is stored: the alarm time in 14 digits, then the duration and the remaining
    // seconds, each in ten columns. 3900 s are 1 hour and 5 minutes.
    EXPECT_EQ(CountdownText(L"20250101120000"
                            L"3900      3900      111111100010<AlarmLabel></AlarmLabel>"),
              L"1.05.00");
    EXPECT_EQ(CountdownText(L"20250101120000"
                            L"450000    0         111111100010<AlarmLabel></AlarmLabel>"),
              L"125.00.00");
    EXPECT_EQ(CountdownText(L"20250101120000"
                            L"-1        0         111111100010<AlarmLabel></AlarmLabel>"),
              L"");
    // The sign stands once, before the hours, and the parts are those of 65 s.
    EXPECT_EQ(DurationText(-65), L"-0.01.05");
    ClearLocaleFormatsOverride();
    // The system's own separator applies again after the clearing, so the expected text is built
    // from it.
    EXPECT_EQ(DurationText(59), L"0" + TimeSeparator() + L"00" + TimeSeparator() + L"59");
}

// The alarm becomes the tick plus RemainingSeconds: 360 of 600 s left at 12:00 gives 12:06.
TEST(TimeMath, ArmTimerCountdownsResumeFromWhatIsLeft) {
    DateTime tick = At(2024, 5, 1, 12);
    TTimerRecord r = Countdown(600, 360);
    ArmTimer(r, tick);
    EXPECT_EQ(r.AlarmTime, At(2024, 5, 1, 12, 6));
    r = Countdown(600, -30); // a stopwatch 30 seconds past zero goes on counting up
    ArmTimer(r, tick);
    EXPECT_EQ(r.AlarmTime, At(2024, 5, 1, 11, 59, 30));
    EXPECT_EQ(r.RemainingSeconds, -30);
}

// A recurring alarm moves by whole steps until it is later than the tick, and one that is already
// later stays. In the weekly row three steps reach only one second before the tick, so a fourth is
// needed. In the yearly row 28 February 2024 is already past, which leads to 2025.
TEST(TimeMath, ArmTimerMovesRecurringDatesStrictlyPastTheTick) {
    DateTime tick = At(2024, 3, 10, 12, 0, 0);
    struct Case {
        const char* what;
        DateTime alarm;
        int32_t recurrence;
        DateTime expected;
    } cases[] = {
        {"one time, past, stays", At(2024, 3, 1), Recurrence::OneTime, At(2024, 3, 1)},
        {"one time, future, stays", At(2024, 4, 1), Recurrence::OneTime, At(2024, 4, 1)},
        {"future recurring, stays", At(2024, 3, 10, 12, 0, 1), Recurrence::Minutely, At(2024, 3, 10, 12, 0, 1)},
        {"hourly due now: equality is past", tick, Recurrence::Hourly, At(2024, 3, 10, 13)},
        {"minutely keeps its seconds", At(2024, 3, 10, 11, 0, 30), Recurrence::Minutely, At(2024, 3, 10, 12, 0, 30)},
        {"weekly 3 weeks and 1 s back", tick.AddDays(-21).AddSeconds(-1), Recurrence::Weekly,
         tick.AddDays(7).AddSeconds(-1)},
        {"daily keeps its wall-clock time", At(2024, 3, 1, 7), Recurrence::Daily, At(2024, 3, 11, 7)},
        {"minutely from year 1", At(1, 1, 1, 0, 0, 17), Recurrence::Minutely, At(2024, 3, 10, 12, 0, 17)},
        {"monthly from year 1", At(1, 1, 5, 6), Recurrence::Monthly, At(2024, 4, 5, 6)},
        {"yearly, 29 February to 28 and stays", At(2020, 2, 29, 8), Recurrence::Yearly, At(2025, 2, 28, 8)},
        {"unknown recurrence changes nothing", At(2024, 1, 1), 7, At(2024, 1, 1)},
    };
    for (const Case& c : cases) {
        TTimerRecord r = DateTimeTimer(c.alarm, c.recurrence);
        ArmTimer(r, tick);
        EXPECT_EQ(r.AlarmTime, c.expected) << c.what;
        // Arming must leave the marker alone in every row, including those where the alarm moves.
        EXPECT_EQ(r.RemainingSeconds, 77) << c.what;
    }
}

TEST(TimeMath, ArmTimerMonthlyStepsFromTheStoredValue) {
    // 31 January armed on 1 February of a leap year: 29 February, then 29 March, 29 April.
    TTimerRecord r = DateTimeTimer(At(2024, 1, 31, 10), Recurrence::Monthly);
    // The step starts from the stored alarm, not from the day first chosen, so the 31st shortened
    // to the 29th by February is not regained in March.
    ArmTimer(r, At(2024, 2, 1));
    EXPECT_EQ(r.AlarmTime, At(2024, 2, 29, 10));
    // The tick equals the alarm here, and equality counts as past, so each call moves exactly one
    // month.
    ArmTimer(r, r.AlarmTime);
    EXPECT_EQ(r.AlarmTime, At(2024, 3, 29, 10));
    ArmTimer(r, r.AlarmTime);
    EXPECT_EQ(r.AlarmTime, At(2024, 4, 29, 10));
}

TEST(TimeMath, ArmTimerFixedStepsMatchOneStepAtATime) {
    // The fixed steps jump in one go; they must land where stepping one by one lands.
    const DateTime tick = At(2024, 10, 27, 2, 30, 0);
    for (int32_t recurrence : {Recurrence::Minutely, Recurrence::Hourly, Recurrence::Daily, Recurrence::Weekly}) {
        // The distances include the exact tick, both sides of a full minute and spans of many
        // steps, where a rounding error in the single jump would land one step off.
        for (int64_t backMs : {int64_t{0}, int64_t{1}, int64_t{59999}, int64_t{60000}, int64_t{3600001},
                               int64_t{86400000} * 9 + 1234, int64_t{86400000} * 400}) {
            TTimerRecord r = DateTimeTimer(tick.AddMilliseconds(-backMs), recurrence);
            // Taken before ArmTimer, which overwrites the alarm time both ways start from.
            DateTime stepped = r.AlarmTime;
            while (stepped <= tick) stepped = NextRecurrence(stepped, recurrence);
            ArmTimer(r, tick);
            EXPECT_EQ(r.AlarmTime, stepped) << recurrence << " " << backMs;
        }
    }
}

// Fractions are cut towards zero on both sides, so 90.999 s ahead gives 90 and 90.999 s past gives
// -90. The limits are 2147483647 and -999999999; either takes ten characters, the width of the
// remaining column in a stored line.
TEST(TimeMath, PauseTimerKeepsWholeSecondsLeftOrPast) {
    DateTime tick = At(2024, 5, 1, 12);
    struct Case {
        int64_t aheadMs;
        int32_t expected;
    } cases[] = {{90000, 90},
                 {-90000, -90},
                 {90999, 90},
                 {-90999, -90},
                 {0, 0},
                 {int64_t{4000000000} * 1000, 2147483647},
                 {int64_t{-4000000000} * 1000, -999999999}};
    for (const Case& c : cases) {
        TTimerRecord r = Countdown(600, 1, tick.AddMilliseconds(c.aheadMs));
        PauseTimer(r, tick);
        EXPECT_EQ(r.RemainingSeconds, c.expected) << c.aheadMs;
    }
    // Pausing a date-time timer changes nothing, so the marker stays.
    TTimerRecord d = DateTimeTimer(tick.AddSeconds(90), Recurrence::OneTime);
    PauseTimer(d, tick);
    EXPECT_EQ(d.RemainingSeconds, 77);
}

// The new alarm is the tick plus one second plus the full duration: 12:00:09 + 1 + 10 gives
// 12:00:20.
TEST(TimeMath, RestartAfterZeroCountsFromTheSecondAfterTheTick) {
    TTimerRecord r = Countdown(10, 10);
    RestartAfterZero(r, At(2024, 5, 1, 12, 0, 9)); // fired before the 12:00:10 refresh
    EXPECT_EQ(r.AlarmTime, At(2024, 5, 1, 12, 0, 20));
    RestartAfterZero(r, At(2024, 5, 1, 12, 0, 10)); // the refresh ran first
    EXPECT_EQ(r.AlarmTime, At(2024, 5, 1, 12, 0, 21));
    // The duration plus the extra second no longer fits 32 bits, so the sum has to be made in 64.
    // The 0 seconds remaining play no part.
    r = Countdown(2147483647, 0);
    RestartAfterZero(r, At(2024, 1, 1));
    EXPECT_EQ(r.AlarmTime, At(2024, 1, 1).AddSeconds(int64_t{2147483647} + 1));
}

TEST(TimeMath, DisplaysCountToTheAlarmOrStandStillWhenStopped) {
    const DateTime now = At(2024, 5, 1, 12);
    // Remaining time and alarm disagree on purpose: 600 s are stored but the alarm is 240 s away,
    // so the result shows which field was used.
    TTimerRecord running = Countdown(600, 600, At(2024, 5, 1, 12, 4));
    running.Enabled = true;
    TTimerRecord stopped = Countdown(600, 250, At(2020, 1, 1));
    TTimerRecord stopwatch = Countdown(600, -30, At(2020, 1, 1));
    TTimerRecord date = DateTimeTimer(At(2024, 4, 30, 8), Recurrence::OneTime);
    date.Enabled = true;
    TTimerRecord stoppedDate = DateTimeTimer(At(2024, 6, 1), Recurrence::Daily);

    EXPECT_EQ(DisplayMoment(FormatTimerLine(running), now), At(2024, 5, 1, 12, 4));
    // A stopped countdown ignores its old alarm and is shown relative to now: 250 s after 12:00:00
    // is 12:04:10.
    EXPECT_EQ(DisplayMoment(FormatTimerLine(stopped), now), At(2024, 5, 1, 12, 4, 10));
    EXPECT_EQ(DisplayMoment(FormatTimerLine(stopwatch), now), At(2024, 5, 1, 11, 59, 30));
    EXPECT_EQ(DisplayMoment(FormatTimerLine(date), now), At(2024, 4, 30, 8));
    // A disabled date-time timer has no moment to count to.
    EXPECT_EQ(DisplayMoment(FormatTimerLine(stoppedDate), now), std::nullopt);

    // The order of the arguments does not matter, and a part of a day is dropped: one second short
    // of two days counts as 1.
    EXPECT_EQ(WholeDaysBetween(At(2024, 5, 3, 11, 59, 59), At(2024, 5, 1, 12)), 1);
    EXPECT_EQ(WholeDaysBetween(At(2024, 5, 1, 12), At(2024, 5, 3, 12)), 2);
}

// The result is a distance without sign, split into calendar units. From 31 January to 1 March
// 2023 the months differ by 2 and the days by -30; adding 28 and 31 days for the two months leaves
// 29 days and no month. Milliseconds are left out of the parts, so the row with 500 ms gives
// 12:00:00 and not 11:59:59.
TEST(TimeMath, CalendarDifferenceBorrowsFromTheCalendar) {
    struct Case {
        const char* what;
        DateTime moment, now;
        CalendarSpan expected;
    } cases[] = {
        {"past, across a 31-day month", At(2024, 3, 1, 10, 0, 1), At(2024, 3, 31, 10), {0, 0, 29, 23, 59, 59}},
        {"past, borrowing twice", At(2023, 1, 31), At(2023, 3, 1), {0, 0, 29, 0, 0, 0}},
        {"past, across the year", At(2023, 12, 15), At(2024, 1, 10), {0, 0, 26, 0, 0, 0}},
        {"future, borrowing from its own month", At(2024, 3, 1), At(2024, 1, 31, 12, 0, 0, 500), {0, 0, 29, 12, 0, 0}},
        {"future, years and months", At(2026, 8, 20, 18, 30, 15), At(2024, 5, 10, 8, 0, 0), {2, 3, 10, 10, 30, 15}},
        {"equal", At(2024, 5, 1), At(2024, 5, 1), {}},
        {"a millisecond later only decides the direction", At(2024, 5, 1, 0, 0, 0, 1), At(2024, 5, 1), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CalendarDifference(c.moment, c.now), c.expected) << c.what;

    // The one-argument form takes now from the current clock, so this object must stay alive
    // during the call.
    ManualClock clock(At(2024, 3, 31, 10, 0, 0, 400));
    EXPECT_EQ(CalendarDifference(At(2024, 3, 1, 10, 0, 1)), (CalendarSpan{0, 0, 29, 23, 59, 59}));
}

// The count is signed and its zero is the start of 1950. Each row is checked in both directions,
// so the two functions must be exact inverses for whole seconds.
TEST(TimeMath, IsoTextAndSecondsSince1950) {
    EXPECT_EQ(IsoDateTimeText(At(2025, 1, 2, 3, 4, 5, 600)), L"2025-01-02T03:04:05");
    struct Case {
        DateTime moment;
        int64_t seconds;
    } cases[] = {{At(1950, 1, 1), 0},
                 {At(1950, 1, 2, 0, 0, 1), 86401},
                 {At(1949, 12, 31, 23, 59, 59), -1},
                 {At(2003, 7, 14, 6, 45, 30), 1689317130},
                 {At(1, 1, 1), -61504444800}};
    for (const Case& c : cases) {
        EXPECT_EQ(SecondsSince1950(c.moment), c.seconds);
        EXPECT_EQ(DateTimeFromSecondsSince1950(c.seconds), c.moment);
    }
    // Rounds down and not towards zero: half a second before the start of 1950 belongs to second
    // -1.
    EXPECT_EQ(SecondsSince1950(At(1949, 12, 31, 23, 59, 59, 500)), -1); // the second it is in
    // One second before the earliest moment in the table there is no DateTime, so the result is
    // empty rather than wrapped.
    EXPECT_FALSE(DateTimeFromSecondsSince1950(-61504444801));
    EXPECT_FALSE(DateTimeFromSecondsSince1950(INT64_MAX));
}

} // namespace
