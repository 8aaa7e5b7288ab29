/*
 * Turns a locale's date pattern into one that can be typed, writes date and time through patterns,
 * and reads such text back. Reading ignores the exact separators: it gathers the digit runs,
 * assigns the first three by the pattern's field order and takes the rest as time. Formatting and
 * parsing must therefore get the same date pattern and designators.
 */
#include "framework/DateTimeText.h"

#include "support/KxLib.h"

#include <vector>

namespace fw {

// Literal text waits in pending until the next kept field proves it is needed. "dddd, d. MMMM
// yyyy" becomes "d. MM yyyy": the day name goes, and ", " is dropped because no field stands
// before it.
std::wstring NumericDatePattern(const std::wstring& localePattern) {
    std::wstring out;
    bool anyField = false;
    std::wstring pending; // literal text since the last field kept
    bool pendingQuoted = false;
    WalkPicture(
        localePattern,
        [&](wchar_t c, size_t n) {
            if ((c == L'd' && n >= 3) || c == L'g') {
                // Day names and eras cannot be typed back: they go with the separator before them.
                if (!anyField) pending.clear();
                return;
            }
            if (anyField) out += pending;
            pending.clear();
            pendingQuoted = false;
            if (c == L'M' && n >= 3) n = 2;
            if (c == L'y' && n == 3) n = 4;
            out += std::wstring(n, c);
            anyField = true;
        },
        [&](const std::wstring& text, bool quoted) {
            // A quoted word keeps its quotes when it holds pattern letters ("d' de 'MM").
            bool letters = text.find_first_of(L"dMyHhmstg'") != std::wstring::npos;
            if (quoted && letters) {
                std::wstring q;
                // An apostrophe inside a quoted word is doubled, or it would end the quotation.
                for (wchar_t c : text) q += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
                pending += L'\'' + q + L'\'';
            } else {
                pending += text;
            }
            pendingQuoted = pendingQuoted || quoted;
        });
    // A quoted word after the last field (the "日" of Japanese dates) is part of the date.
    if (anyField && pendingQuoted) out += Trim(pending);
    return out.empty() ? L"dd.MM.yyyy" : out;
}

std::wstring FormatDateTimeText(const DateTimeParts& v, const std::wstring& datePattern,
                                const std::wstring& timePattern, const std::wstring& am, const std::wstring& pm) {
    // Trim removes the joining blank when either half comes out empty.
    return Trim(FormatPicture(v, datePattern, am, pm) + L' ' + FormatPicture(v, timePattern, am, pm));
}

std::optional<DateTimeParts> ParseDateTimeText(const std::wstring& text, const std::wstring& datePattern,
                                               const std::wstring& am, const std::wstring& pm) {
    // The order of day, month and year in the pattern.
    std::wstring order;
    // Repeated fields count once: "M/d/yyyy" gives "Mdy". If one of the three is missing,
    // day-month-year is used.
    WalkPicture(
        datePattern,
        [&](wchar_t c, size_t n) {
            if ((c == L'd' && n <= 2) || c == L'M' || c == L'y')
                if (order.find(c) == std::wstring::npos) order += c;
        },
        [](const std::wstring&, bool) {});
    if (order.size() != 3) order = L"dMy";

    std::vector<std::wstring> numbers;
    std::wstring letters;
    std::wstring current;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            current += c;
            continue;
        }
        if (!current.empty()) numbers.push_back(current), current.clear();
        if (c != L' ') letters += c;
    }
    if (!current.empty()) numbers.push_back(current);
    // Three numbers are a date, five add hour and minute, six add seconds. Four would be an hour
    // without minutes and is refused.
    if (numbers.size() != 3 && numbers.size() != 5 && numbers.size() != 6) return std::nullopt;
    // The length limit keeps std::stoi from throwing on numbers too large for an int.
    for (const auto& n : numbers)
        if (n.size() > 4) return std::nullopt;

    DateTimeParts v;
    for (size_t i = 0; i < 3; ++i) {
        int value = std::stoi(numbers[i]);
        switch (order[i]) {
        case L'd':
            v.day = value;
            break;
        case L'M':
            v.month = value;
            break;
        default:
            // 49 means 2049 and 50 means 1950; a year of three or four digits is taken as written.
            v.year = numbers[i].size() <= 2 ? (value < 50 ? 2000 + value : 1900 + value) : value;
            break;
        }
    }
    if (numbers.size() >= 5) {
        v.hour = std::stoi(numbers[3]);
        v.minute = std::stoi(numbers[4]);
        v.second = numbers.size() == 6 ? std::stoi(numbers[5]) : 0;
        std::wstring lower = LowerCase(letters);
        bool isPm = !pm.empty() && lower.find(LowerCase(pm)) != std::wstring::npos;
        bool isAm = !am.empty() && lower.find(LowerCase(am)) != std::wstring::npos;
        // 9 PM becomes 21, 12 PM stays 12 and 12 AM becomes 0; "13:00 PM" is refused. With no
        // designator the hour is read as 24-hour time.
        if (isPm || isAm) {
            if (v.hour < 1 || v.hour > 12) return std::nullopt;
            if (isPm && v.hour < 12) v.hour += 12;
            if (isAm && v.hour == 12) v.hour = 0;
        }
    }
    // Day, month and minutes have had no range check so far, so this test must come last.
    if (!IsValidDateTime(v)) return std::nullopt;
    return v;
}

} // namespace fw
