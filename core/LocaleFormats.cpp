#include "core/LocaleFormats.h"

#include <cwchar>
#include <optional>

namespace {

std::optional<LocaleFormatSet> cached;
std::optional<LocaleFormatSet> overridden;

const wchar_t* const kDayNames[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kMonthNames[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                      L"July",    L"August",   L"September", L"October", L"November", L"December"};

std::wstring Number(int value, int width) {
    wchar_t text[16];
    swprintf(text, 16, L"%0*d", width, value);
    return text;
}

} // namespace

const LocaleFormatSet& CurrentLocaleFormats() {
    if (overridden) return *overridden;
    if (!cached) cached = SystemLocaleFormats();
    return *cached;
}

const std::wstring& TimeSeparator() {
    return CurrentLocaleFormats().timeSeparator;
}

std::wstring ShortDateText(DateTime moment) {
    return FormatDateWithPicture(moment, CurrentLocaleFormats().shortDate);
}
std::wstring LongDateText(DateTime moment) {
    return FormatDateWithPicture(moment, CurrentLocaleFormats().longDate);
}
std::wstring ShortTimeText(DateTime moment) {
    return FormatTimeWithPicture(moment, CurrentLocaleFormats().shortTime);
}
std::wstring LongTimeText(DateTime moment) {
    return FormatTimeWithPicture(moment, CurrentLocaleFormats().longTime);
}

void RefreshLocaleFormats() {
    cached = SystemLocaleFormats();
}
void OverrideLocaleFormats(const LocaleFormatSet& formats) {
    overridden = formats;
}
void ClearLocaleFormatsOverride() {
    overridden.reset();
}

std::wstring FormatPicture(DateTime moment, std::wstring_view picture) {
    DateTimeParts p = moment.Parts();
    int weekday = static_cast<int>(moment.DayOfWeek().c_encoding());
    std::wstring out;
    for (size_t i = 0; i < picture.size();) {
        wchar_t c = picture[i];
        if (c == L'\'') { // quoted literal; '' inside quotes is one quote
            for (++i; i < picture.size(); ++i) {
                if (picture[i] == L'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                        out += L'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i];
            }
            continue;
        }
        size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c) ++n;
        int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        switch (c) {
        case L'd':
            out += n == 1   ? Number(p.day, 1)
                   : n == 2 ? Number(p.day, 2)
                   : n == 3 ? std::wstring(kDayNames[weekday], 3)
                            : std::wstring(kDayNames[weekday]);
            break;
        case L'M':
            out += n == 1   ? Number(p.month, 1)
                   : n == 2 ? Number(p.month, 2)
                   : n == 3 ? std::wstring(kMonthNames[p.month - 1], 3)
                            : std::wstring(kMonthNames[p.month - 1]);
            break;
        case L'y':
            out += n <= 2 ? Number(p.year % 100, n) : Number(p.year, 4);
            break;
        case L'h':
            out += Number(hour12, n >= 2 ? 2 : 1);
            break;
        case L'H':
            out += Number(p.hour, n >= 2 ? 2 : 1);
            break;
        case L'm':
            out += Number(p.minute, n >= 2 ? 2 : 1);
            break;
        case L's':
            out += Number(p.second, n >= 2 ? 2 : 1);
            break;
        case L't':
            out += n == 1 ? std::wstring(p.hour < 12 ? L"A" : L"P") : std::wstring(p.hour < 12 ? L"AM" : L"PM");
            break;
        case L'g':
            break; // era: none in the Gregorian calendar's English texts
        default:
            out.append(n, c);
            break;
        }
        i += n;
    }
    return out;
}
