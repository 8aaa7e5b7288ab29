/*
 * Turns a stored timer line and a given moment into the words a row shows or a screen reader
 * speaks, and carries default labels from one language to another. The row functions take the
 * moment as an argument and read no clock, so rows given the same tick agree on the time.
 * Relabelling needs two snapshots from TakeRelabelTexts, one taken before a language switch and
 * one after it; RelabelTimer then maps a label from the first to the second.
 */
#include "ui/MainRows.h"

#include "core/ListCommands.h"
#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "ui/TimerListLayout.h"

std::wstring TimeColumnText(DateTime b, DateTime now, std::wstring_view separator) {
    // The sign is dropped before the division, so 90 s ahead and 90 s behind both give 01:30. Part
    // seconds are cut, not rounded. 90,061 s is 1 day with 3,661 s left over, shown as the day
    // count and 01:01:01.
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

namespace {

std::wstring UnitWord(const TKxLang& lang, std::wstring_view singular, std::wstring_view plural) {
    // Formats a sample count and cuts the number out again, which leaves the unit word in the form
    // the language uses for 10. A count text without "10" is kept whole, apart from the trimming.
    std::wstring text = lang.CountText(10, singular, plural);
    size_t at = text.find(L"10");
    if (at != std::wstring::npos) text.erase(at, 2);
    return Trim(text);
}

// An empty ending counts as no match; otherwise a language without a unit word would match any
// label.
bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return !end.empty() && text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

RelabelTexts TakeRelabelTexts(const TKxLang& lang) {
    RelabelTexts t;
    t.timer = lang.GetText(58, L"Timer");
    t.morning = lang.GetText(41, L"Good morning!");
    t.bedtime = lang.GetText(174, L"Bedtime");
    t.newYear = lang.GetText(97, L"Happy New Year!");
    t.seconds = UnitWord(lang, lang.SecondWord, lang.SecondsWord);
    t.minutes = UnitWord(lang, lang.MinuteWord, lang.MinutesWord);
    return t;
}

std::wstring RelabelTimer(const std::wstring& label, const RelabelTexts& from, const RelabelTexts& to) {
    if (label == from.morning) return to.morning;
    if (label == from.bedtime) return to.bedtime;
    if (label == from.newYear) return to.newYear;
    if (label == from.timer) return to.timer;
    // "Timer 3": the last space that is not the last character splits off the number.
    size_t space = label.size() >= 2 ? label.rfind(L' ', label.size() - 2) : std::wstring::npos;
    if (space != std::wstring::npos && label.substr(0, space) == from.timer) {
        std::wstring digits = label.substr(space + 1);
        long long number = 0;
        // At most nine digits, so the value cannot overflow. "Timer 0" and "Timer x" stay as they
        // are, while "Timer 007" loses its zeros and ends in 7.
        bool isNumber = !digits.empty() && digits.size() < 10;
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9')
                isNumber = false;
            else
                number = number * 10 + (c - L'0');
        }
        if (isNumber && number > 0) return to.timer + L" " + std::to_wstring(number);
    }
    if (EndsWith(label, from.seconds)) return label.substr(0, label.size() - from.seconds.size()) + to.seconds;
    if (EndsWith(label, from.minutes)) return label.substr(0, label.size() - from.minutes.size()) + to.minutes;
    return label;
}

std::wstring AccessibleItemName(std::wstring_view line, DateTime tickMoment) {
    quorvant::TimerListLayout oneLine;
    oneLine.singleLine = true; // days and time on one line
    std::wstring name = quorvant::LabelDisplayText(ReadLabel(line));
    quorvant::TimeColumn time = quorvant::TimeColumnFor(oneLine, 0, line, tickMoment);
    if (time.shown) name += L", " + time.text;
    name += L", " + ScheduleText(line);
    return name;
}
