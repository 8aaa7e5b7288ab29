// DateTime: a local wall-clock moment as exact integer milliseconds since 30 December 1899 00:00.
// The clock (NowSeconds, NowWithMilliseconds) is process-wide and can be replaced by tests.
#pragma once

#include "support/DateTimePicture.h" // DateTimeParts

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

class DateTime {
public:
    static constexpr int64_t kMsPerSecond = 1000;
    static constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
    static constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
    static constexpr int64_t kMsPerDay = 24 * kMsPerHour;

    constexpr DateTime() = default; // 30 December 1899 00:00

    // Every value lies between Min (1 January 0001 00:00) and Max (31 December 9999 23:59:59.999):
    // construction and arithmetic saturate there, so every moment has a four-digit year.
    static constexpr DateTime Min() { return DateTime(kMinMs); }
    static constexpr DateTime Max() { return DateTime(kMaxMs); }
    static constexpr DateTime FromMilliseconds(int64_t ms) { return DateTime(Clamp(ms)); }
    // nullopt when a part is out of range or the date does not exist.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int millisecond = 0);
    static std::optional<DateTime> FromParts(const DateTimeParts& p) {
        return FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond);
    }
    static constexpr DateTime FromDate(std::chrono::year_month_day date) { // midnight; the date must be ok()
        return FromMilliseconds((std::chrono::sys_days{date} - kEpoch).count() * kMsPerDay);
    }

    constexpr int64_t Milliseconds() const { return ms_; }
    std::chrono::year_month_day Date() const;
    DateTimeParts Parts() const;
    int64_t MillisecondOfDay() const; // 0 .. kMsPerDay - 1
    std::chrono::weekday DayOfWeek() const;

    DateTime DateOnly() const;     // midnight of the same day
    DateTime WholeSeconds() const; // milliseconds dropped
    DateTime AddMilliseconds(int64_t ms) const;
    DateTime AddSeconds(int64_t seconds) const;
    DateTime AddDays(int64_t days) const;
    // Calendar months keep the time of day and the day of the month; a day the target month lacks
    // becomes that month's last day.
    DateTime AddMonths(int64_t months) const;

    // this - earlier, in milliseconds (negative when this lies before earlier).
    constexpr int64_t MillisecondsSince(DateTime earlier) const { return ms_ - earlier.ms_; }

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    static constexpr std::chrono::sys_days kEpoch{std::chrono::year{1899} / 12 / 30};
    static constexpr int64_t kMinMs =
        (std::chrono::sys_days{std::chrono::year{1} / 1 / 1} - kEpoch).count() * kMsPerDay;
    static constexpr int64_t kMaxMs =
        (std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} - kEpoch).count() * kMsPerDay + kMsPerDay - 1;

    constexpr explicit DateTime(int64_t ms) : ms_(ms) {}
    static constexpr int64_t Clamp(int64_t ms) { return ms < kMinMs ? kMinMs : ms > kMaxMs ? kMaxMs : ms; }

    int64_t ms_ = 0;
};

// The current local time with the milliseconds dropped, and with them.
DateTime NowSeconds();
DateTime NowWithMilliseconds();

// The operating system's local time (GetLocalTime on Windows, localtime_r natively).
DateTime SystemLocalTime();

// The clock the two functions above read: nullptr restores the system clock. Reads may come from
// any thread, so the clock is swapped atomically.
using LocalClock = DateTime (*)();
void SetLocalClock(LocalClock clock);

// A clock for tests: while it lives, "now" is the moment it holds, advanced by step milliseconds
// after every read (0: a fixed clock). One at a time.
class ManualClock {
public:
    explicit ManualClock(DateTime start, int64_t stepMs = 0);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(DateTime moment);
    void Advance(int64_t ms);
    DateTime Current() const;

private:
    static DateTime Read();
    static std::atomic<int64_t> now_;
    static std::atomic<int64_t> step_;
};
