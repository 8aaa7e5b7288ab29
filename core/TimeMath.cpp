#include "core/TimeMath.h"

#include "core/LocaleFormats.h"

#include <chrono>
#include <cwchar>

using namespace std::chrono;

namespace {

constexpr int64_t kMaxHours = 439200, kMaxMinutes = 26352000; // both 1581120000 seconds
// RemainingSeconds is written in 10 columns: below this a negative count would be cut.
constexpr int64_t kMinRemaining = -999999999;

constexpr DateTime k1950 = DateTime::FromDate(std::chrono::year{1950} / 1 / 1);

int64_t FixedStepMs(int32_t onZeroOccurs) {
    switch (onZeroOccurs) {
    case Recurrence::Minutely:
        return DateTime::kMsPerMinute;
    case Recurrence::Hourly:
        return DateTime::kMsPerHour;
    case Recurrence::Daily:
        return DateTime::kMsPerDay;
    case Recurrence::Weekly:
        return 7 * DateTime::kMsPerDay;
    default:
        return 0;
    }
}

int DaysInMonth(int year, int month) {
    year_month_day_last last{std::chrono::year{year}, month_day_last{std::chrono::month(static_cast<unsigned>(month))}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

} // namespace

int32_t CountdownFromParts(int64_t hours, int64_t minutes, int64_t seconds) {
    hours = hours < 0 ? 0 : hours > kMaxHours ? kMaxHours : hours;
    minutes = minutes < 0 ? 0 : minutes > kMaxMinutes ? kMaxMinutes : minutes;
    seconds = seconds < 0 ? 0 : seconds > INT32_MAX ? INT32_MAX : seconds;
    int64_t total = hours * 3600 + minutes * 60 + seconds;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

SplitTime SplitSeconds(int64_t s) {
    return {s / 3600, static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60)};
}

std::wstring TwoDigits(int64_t n) {
    std::wstring text = std::to_wstring(n);
    if (n < 10) return L"0" + text;
    if (n > 99) return text.substr(text.size() - 2);
    return text;
}

std::wstring DurationText(int32_t seconds) {
    // A negative duration only comes from a damaged line; show it as such rather than as "0-5".
    std::wstring sign = seconds < 0 ? L"-" : L"";
    SplitTime t = SplitSeconds(seconds < 0 ? -int64_t{seconds} : int64_t{seconds});
    const std::wstring& separator = TimeSeparator();
    return sign + std::to_wstring(t.hours) + separator + TwoDigits(t.minutes) + separator + TwoDigits(t.seconds);
}

std::wstring CountdownText(std::wstring_view line) {
    int32_t countdown = ReadCountdownSeconds(line);
    return countdown == kDateTimeTimer ? std::wstring() : DurationText(countdown);
}

DateTime NextRecurrence(DateTime moment, int32_t onZeroOccurs) {
    if (int64_t step = FixedStepMs(onZeroOccurs)) return moment.AddMilliseconds(step);
    if (onZeroOccurs == Recurrence::Monthly) return moment.AddMonths(1);
    if (onZeroOccurs == Recurrence::Yearly) return moment.AddMonths(12);
    return moment;
}

void ArmTimer(TTimerRecord& r, DateTime tickMoment) {
    if (!r.IsDateTimeTimer()) {
        r.AlarmTime = tickMoment.AddSeconds(r.RemainingSeconds);
        return;
    }
    if (r.AlarmTime > tickMoment) return;

    // Fixed steps jump straight to the first occurrence after tickMoment: stepping one minute at a
    // time from a date decades back would hang the program. The result is the one the step loop
    // gives, since every step adds the same wall-clock length.
    if (int64_t step = FixedStepMs(r.OnZeroOccurs)) {
        int64_t steps = tickMoment.MillisecondsSince(r.AlarmTime) / step + 1;
        r.AlarmTime = r.AlarmTime.AddMilliseconds(steps * step);
        return;
    }
    // Calendar months step one at a time from the stored value: a day clipped at a short month
    // stays clipped (31 January, 29 February, 29 March). Even from year 1 that is a few ten
    // thousand steps.
    if (r.OnZeroOccurs == Recurrence::Monthly || r.OnZeroOccurs == Recurrence::Yearly) {
        while (r.AlarmTime <= tickMoment) {
            DateTime next = NextRecurrence(r.AlarmTime, r.OnZeroOccurs);
            if (next == r.AlarmTime) break; // saturated at the end of the calendar
            r.AlarmTime = next;
        }
    }
}

void PauseTimer(TTimerRecord& r, DateTime tickMoment) {
    if (r.IsDateTimeTimer()) return;
    // Truncated toward zero in both directions; capped so the count fits its columns.
    int64_t seconds = r.AlarmTime.MillisecondsSince(tickMoment) / DateTime::kMsPerSecond;
    r.RemainingSeconds = static_cast<int32_t>(seconds < kMinRemaining ? kMinRemaining
                                              : seconds > INT32_MAX   ? INT32_MAX
                                                                      : seconds);
}

void RestartAfterZero(TTimerRecord& r, DateTime tickMoment) {
    // tickMoment is the last refreshed second: the one before zero when the alarm fired first
    // (the new zero then comes exactly CountdownSeconds after the old one), or zero itself.
    r.AlarmTime = tickMoment.AddSeconds(int64_t{r.CountdownSeconds} + 1);
}

std::optional<DateTime> DisplayMoment(std::wstring_view line, DateTime now) {
    if (ReadEnabled(line)) return ReadAlarmTime(line);
    if (ReadCountdownSeconds(line) == kDateTimeTimer) return std::nullopt;
    return now.AddSeconds(ReadRemainingSeconds(line));
}

int64_t WholeDaysBetween(DateTime a, DateTime b) {
    int64_t ms = a.MillisecondsSince(b);
    return (ms < 0 ? -ms : ms) / DateTime::kMsPerDay;
}

CalendarSpan CalendarDifference(DateTime moment) {
    return CalendarDifference(moment, NowWithMilliseconds());
}

CalendarSpan CalendarDifference(DateTime moment, DateTime now) {
    // Milliseconds only decide the direction; the units are whole.
    bool future = moment > now;
    DateTimeParts later = future ? moment.Parts() : now.Parts();
    DateTimeParts earlier = future ? now.Parts() : moment.Parts();

    int years = later.year - earlier.year, months = later.month - earlier.month, days = later.day - earlier.day;
    int hours = later.hour - earlier.hour, minutes = later.minute - earlier.minute;
    int seconds = later.second - earlier.second;

    while (seconds < 0) seconds += 60, --minutes;
    while (minutes < 0) minutes += 60, --hours;
    while (hours < 0) hours += 24, --days;
    // Days are borrowed from the months before the later moment's month.
    int borrowYear = later.year, borrowMonth = later.month;
    while (days < 0) {
        if (--borrowMonth < 1) borrowMonth = 12, --borrowYear;
        days += DaysInMonth(borrowYear < 1 ? 1 : borrowYear, borrowMonth);
        --months;
    }
    while (months < 0) months += 12, --years;
    return {years, months, days, hours, minutes, seconds};
}

std::wstring IsoDateTimeText(DateTime moment) {
    DateTimeParts p = moment.Parts();
    wchar_t text[24];
    swprintf(text, 24, L"%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    return text;
}

int64_t SecondsSince1950(DateTime moment) {
    int64_t ms = moment.MillisecondsSince(k1950);
    return ms / 1000 - (ms % 1000 < 0); // floor: a moment before 1950 counts its started second
}

std::optional<DateTime> DateTimeFromSecondsSince1950(int64_t seconds) {
    if (seconds < SecondsSince1950(DateTime::Min()) || seconds > SecondsSince1950(DateTime::Max())) return std::nullopt;
    return k1950.AddSeconds(seconds);
}
