// The user's locale formats the displays need: the time separator and texts of a moment in the
// short and long date and time formats. Read once and cached; RefreshLocaleFormats re-reads them
// (the main window calls it when the user changes the regional settings).
#pragma once

#include "core/DateTime.h"

#include <string>

// Pictures in the Windows format-picture syntax ("dd/MM/yyyy", "HH:mm:ss", "h:mm tt", ...).
struct LocaleFormatSet {
    std::wstring timeSeparator;
    std::wstring shortDate, longDate, shortTime, longTime;
    bool operator==(const LocaleFormatSet&) const = default;
};

const LocaleFormatSet& CurrentLocaleFormats();
const std::wstring& TimeSeparator();
std::wstring ShortDateText(DateTime moment);
std::wstring LongDateText(DateTime moment);
std::wstring ShortTimeText(DateTime moment);
std::wstring LongTimeText(DateTime moment);

void RefreshLocaleFormats();
// Tests: fixed formats until cleared.
void OverrideLocaleFormats(const LocaleFormatSet& formats);
void ClearLocaleFormatsOverride();

// Platform side (LocaleFormats_win.cpp, LocaleFormats_host.cpp).
LocaleFormatSet SystemLocaleFormats();
std::wstring FormatDateWithPicture(DateTime moment, const std::wstring& picture);
std::wstring FormatTimeWithPicture(DateTime moment, const std::wstring& picture);
