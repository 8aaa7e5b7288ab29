/*
 * Checks local dates and times and turns them into text. FormatPicture lets WalkPicture split the
 * picture and appends each field or literal to one output string. For 5 March 2024, 14:07, the
 * picture "ddd d MMM yy, h:mm tt" gives "Tue 5 Mar 24, 2:07 PM".
 */
#include "support/DateTimePicture.h"

#include <chrono>

namespace {

// Sunday comes first because the weekday encoding used as index counts from Sunday as 0.
const wchar_t* const kDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};

// Pads but never cuts: 5 at width 2 gives "05", 123 stays "123".
std::wstring Padded(int value, size_t width) {
    std::wstring s = std::to_wstring(value);
    while (s.size() < width) s.insert(s.begin(), L'0');
    return s;
}

std::chrono::year_month_day Date(const DateTimeParts& p) {
    return std::chrono::year{p.year} / std::chrono::month{static_cast<unsigned>(p.month)} /
           std::chrono::day{static_cast<unsigned>(p.day)};
}

} // namespace

bool IsValidDateTime(const DateTimeParts& p) {
    // Date(p).ok() adds the month lengths and leap years, so 29 February 2023 fails.
    return p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 && Date(p).ok() &&
           p.hour >= 0 && p.hour <= 23 && p.minute >= 0 && p.minute <= 59 && p.second >= 0 && p.second <= 59 &&
           p.millisecond >= 0 && p.millisecond <= 999;
}

std::wstring FormatPicture(const DateTimeParts& p, std::wstring_view picture, const std::wstring& am,
                           const std::wstring& pm) {
    std::wstring out;
    auto weekday = [&] {
        // A date that does not exist has no defined weekday, so it falls back to index 0. The
        // month name falls back to January in the same way, which keeps both table lookups in
        // range.
        return Date(p).ok() ? std::chrono::weekday{std::chrono::sys_days{Date(p)}}.c_encoding() : 0u;
    };
    auto month = [&] { return std::wstring(kMonthNames[(p.month >= 1 && p.month <= 12 ? p.month : 1) - 1]); };
    WalkPicture(
        picture,
        [&](wchar_t c, size_t n) {
            size_t width = n >= 2 ? 2 : 1;
            switch (c) {
            case L'd':
                // Three letters give the short name; the 99 is longer than any name and so keeps
                // it whole.
                out += n <= 2 ? Padded(p.day, width) : std::wstring(kDayNames[weekday()]).substr(0, n == 3 ? 3 : 99);
                break;
            case L'M':
                out += n <= 2 ? Padded(p.month, width) : month().substr(0, n == 3 ? 3 : 99);
                break;
            case L'y':
                // 1905 gives "5" for y and "05" for yy; three or more letters give all four
                // digits.
                out += n <= 2 ? Padded(p.year % 100, width) : Padded(p.year, 4);
                break;
            case L'H':
                out += Padded(p.hour, width);
                break;
            case L'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Padded(p.hour % 12 == 0 ? 12 : p.hour % 12, width);
                break;
            case L'm':
                out += Padded(p.minute, width);
                break;
            case L's':
                out += Padded(p.second, width);
                break;
            case L't': {
                const std::wstring& designator = p.hour < 12 ? am : pm;
                out += n == 1 ? designator.substr(0, 1) : designator;
                break;
            }
            default: // g: no era in the Gregorian calendar's texts
                break;
            }
        },
        [&](const std::wstring& text, bool) { out += text; });
    return out;
}
