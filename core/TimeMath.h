// Timer arithmetic on local wall-clock moments: durations, arming and pausing timers, the
// floating window's calendar difference and the texts built from moments. The engine's "now"
// (TickMoment) is passed in, so every function here is pure apart from CalendarDifference's clock.
#pragma once

#include "core/DateTime.h"
#include "core/TimerRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// hours * 3600 + minutes * 60 + seconds; hours count at most 439200, minutes at most 26352000
// and the total at most 2147483647. Negative parts count as 0, so the result is never -1.
int32_t CountdownFromParts(int64_t hours, int64_t minutes, int64_t seconds);

struct SplitTime {
    int64_t hours = 0; // not limited to 24
    int minutes = 0, seconds = 0;
    bool operator==(const SplitTime&) const = default;
};
SplitTime SplitSeconds(int64_t seconds); // truncating, like div and mod

// n with a leading "0" below 10, the last two characters above 99.
std::wstring TwoDigits(int64_t n);
// A countdown's duration as h:mm:ss with the locale's time separator; empty for a date-time timer.
std::wstring CountdownText(std::wstring_view line);
std::wstring DurationText(int32_t seconds); // the same text for a number of seconds

// A countdown's zero moment from what is left; a recurring date-time timer moves to its first
// occurrence strictly after tickMoment; a one-time date is left alone.
void ArmTimer(TTimerRecord& record, DateTime tickMoment);
// A countdown keeps the whole seconds left (negative past zero) in RemainingSeconds.
void PauseTimer(TTimerRecord& record, DateTime tickMoment);
// "Restart timer" at zero: the next zero CountdownSeconds after the second that follows tickMoment.
void RestartAfterZero(TTimerRecord& record, DateTime tickMoment);
// The moment after one recurrence step (OnZeroOccurs 1-6); any other value returns moment unchanged.
DateTime NextRecurrence(DateTime moment, int32_t onZeroOccurs);

// The moment a display counts to (or, once past, from): a running timer's AlarmTime; for a stopped
// countdown now + RemainingSeconds, so the shown value stands still; nothing for a stopped
// date-time timer.
std::optional<DateTime> DisplayMoment(std::wstring_view line, DateTime now);
// Whole days of the absolute difference, truncated.
int64_t WholeDaysBetween(DateTime a, DateTime b);

struct CalendarSpan {
    int years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
    bool operator==(const CalendarSpan&) const = default;
};
// The calendar units between moment and now (later minus earlier, borrowing from the calendar).
CalendarSpan CalendarDifference(DateTime moment); // against NowWithMilliseconds
CalendarSpan CalendarDifference(DateTime moment, DateTime now);

// "yyyy-mm-ddThh:nn:ss".
std::wstring IsoDateTimeText(DateTime moment);

// Whole seconds since 1 January 1950 00:00 (negative before); back, nullopt outside years 1-9999.
int64_t SecondsSince1950(DateTime moment);
std::optional<DateTime> DateTimeFromSecondsSince1950(int64_t seconds);
