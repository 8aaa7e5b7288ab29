#include "ui/MainRows.h"

#include "core/ListCommands.h"
#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "support/KxLanguages.h"

std::wstring TimeColumnText(DateTime b, DateTime now, std::wstring_view separator) {
    int64_t ms = b.MillisecondsSince(now);
    int64_t seconds = (ms < 0 ? -ms : ms) / DateTime::kMsPerSecond;
    int64_t days = seconds / 86400;
    SplitTime t = SplitSeconds(seconds % 86400);
    std::wstring minutesSeconds = TwoDigits(t.minutes) + L":" + TwoDigits(t.seconds);
    if (days > 0)
        return Lang.CountText(days, Lang.DayWord, Lang.DaysWord) + std::wstring(separator) + TwoDigits(t.hours) + L":" +
               minutesSeconds;
    if (t.hours > 0) return TwoDigits(t.hours) + L":" + minutesSeconds;
    return minutesSeconds;
}

std::wstring RowTimeText(std::wstring_view line, DateTime tickMoment) {
    std::optional<DateTime> moment = DisplayMoment(line, tickMoment);
    if (!moment) return ScheduleText(line);
    return TimeColumnText(*moment, tickMoment);
}
