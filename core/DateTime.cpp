/*
 * Does calendar arithmetic on a single signed count of milliseconds from kEpoch, and supplies the
 * current local time. Dates and times of day are split off by floor division, and additions are
 * capped first, so huge steps end at the limits of the range. The current time comes from a
 * replaceable clock function; ManualClock installs its own for as long as it lives, with its time
 * held in static members.
 */
#include "core/DateTime.h"

using namespace std::chrono;

namespace {

// Floor division: moments before the epoch still split into a day and a non-negative time of day.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    // C++ division truncates toward zero, so one is taken off when there is a remainder and the
    // signs differ. FloorDiv(-1, 1000) is -1 and FloorMod(-1, 1000) is 999.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
constexpr int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

// Adding to a value inside the range can only overflow int64 when the addend itself is absurd;
// capping the addend first keeps the sum exact until DateTime saturates it.
constexpr int64_t kSpan = int64_t{10000} * 366 * DateTime::kMsPerDay;
constexpr int64_t CapAddend(int64_t ms) {
    return ms < -kSpan ? -kSpan : ms > kSpan ? kSpan : ms;
}
constexpr int64_t Scaled(int64_t count, int64_t unitMs) {
    // The extra unit makes up for the truncated division, so a capped count still reaches beyond
    // kSpan. For days the limit is 3660001, whose product with the unit fits easily in int64.
    int64_t limit = kSpan / unitMs + 1;
    return (count < -limit ? -limit : count > limit ? limit : count) * unitMs;
}

// Null selects the system's local time.
std::atomic<LocalClock> clock_{nullptr};

} // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // The ranges are checked before the chrono types are built, because those hold small integers
    // and could turn an outlandish value into a plausible one.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days the month lacks, such as 31 April or 29 February outside a leap year.
    if (!date.ok()) return std::nullopt;
    return FromDate(date).AddMilliseconds(hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond +
                                          millisecond);
}

year_month_day DateTime::Date() const {
    return year_month_day{kEpoch + days{FloorDiv(ms_, kMsPerDay)}};
}

int64_t DateTime::MillisecondOfDay() const {
    return FloorMod(ms_, kMsPerDay);
}

DateTimeParts DateTime::Parts() const {
    year_month_day date = Date();
    int64_t t = MillisecondOfDay();
    DateTimeParts p;
    p.year = static_cast<int>(date.year());
    p.month = static_cast<int>(static_cast<unsigned>(date.month()));
    p.day = static_cast<int>(static_cast<unsigned>(date.day()));
    p.hour = static_cast<int>(t / kMsPerHour);
    p.minute = static_cast<int>(t / kMsPerMinute % 60);
    p.second = static_cast<int>(t / kMsPerSecond % 60);
    p.millisecond = static_cast<int>(t % kMsPerSecond);
    return p;
}

weekday DateTime::DayOfWeek() const {
    return weekday{sys_days{Date()}};
}

DateTime DateTime::DateOnly() const {
    return DateTime(ms_ - MillisecondOfDay());
}
DateTime DateTime::WholeSeconds() const {
    // Rounds to the earlier second on both sides of the epoch: -1 ms becomes -1000, not 0.
    return DateTime(ms_ - FloorMod(ms_, kMsPerSecond));
}

DateTime DateTime::AddMilliseconds(int64_t ms) const {
    return FromMilliseconds(ms_ + CapAddend(ms));
}
DateTime DateTime::AddSeconds(int64_t seconds) const {
    return AddMilliseconds(Scaled(seconds, kMsPerSecond));
}
DateTime DateTime::AddDays(int64_t days) const {
    return AddMilliseconds(Scaled(days, kMsPerDay));
}

DateTime DateTime::AddMonths(int64_t months) const {
    year_month_day date = Date();
    // Month arithmetic on a plain month index, so a huge step saturates instead of overflowing.
    int64_t index = int64_t{static_cast<int>(date.year())} * 12 + (static_cast<unsigned>(date.month()) - 1);
    constexpr int64_t kFirst = 1 * 12, kLast = 9999 * 12 + 11;
    // Compares the step with the room left instead of adding first, since the sum itself could
    // overflow.
    if (months > kLast - index) return Max();
    if (months < kFirst - index) return Min();
    index += months;
    year_month target{std::chrono::year{static_cast<int>(index / 12)},
                      std::chrono::month{static_cast<unsigned>(index % 12 + 1)}};
    // A day the target month lacks becomes its last day: 31 January 2024 plus one month has index
    // 24289, which gives February and the 29th. Going back one month then yields 29 January.
    std::chrono::day lastDay = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
    std::chrono::day d = date.day() > lastDay ? lastDay : date.day();
    return FromDate(target / d).AddMilliseconds(MillisecondOfDay());
}

DateTime NowWithMilliseconds() {
    // Loaded once, so a clock removed by another thread between the test and the call cannot leave
    // a null pointer to call.
    LocalClock clock = clock_.load(std::memory_order_acquire);
    return clock ? clock() : SystemLocalTime();
}

DateTime NowSeconds() {
    return NowWithMilliseconds().WholeSeconds();
}

void SetLocalClock(LocalClock clock) {
    clock_.store(clock, std::memory_order_release);
}

std::atomic<int64_t> ManualClock::now_{0};
std::atomic<int64_t> ManualClock::step_{0};

ManualClock::ManualClock(DateTime start, int64_t stepMs) {
    // The time and step are set before the clock is installed, so its first reader already sees
    // them.
    now_ = start.Milliseconds();
    step_ = stepMs;
    SetLocalClock(&ManualClock::Read);
}

ManualClock::~ManualClock() {
    // Goes back to the system clock, not to a clock that was installed earlier.
    SetLocalClock(nullptr);
}

void ManualClock::Set(DateTime moment) {
    now_ = moment.Milliseconds();
}
void ManualClock::Advance(int64_t ms) {
    now_ = DateTime::FromMilliseconds(now_).AddMilliseconds(ms).Milliseconds();
}
DateTime ManualClock::Current() const {
    return DateTime::FromMilliseconds(now_);
}

DateTime ManualClock::Read() {
    // fetch_add returns the old value, so the first read gives the start itself: from 0 with step
    // 5, reads give 0, 5, 10. Current looks at the time without moving it.
    return DateTime::FromMilliseconds(now_.fetch_add(step_));
}
