// Date-and-time text in the locale's numeric patterns, for the date-and-time edit.
#pragma once

#include "support/DateTimePicture.h"

#include <optional>
#include <string>

namespace fw {

// The locale's short-date pattern with every name field made numeric ("MMM" -> "MM") and day names
// and eras removed, so that what is shown can be typed and read back.
std::wstring NumericDatePattern(const std::wstring& localePattern);

// The date, a blank and the time, each through its pattern (FormatPicture); am/pm are the locale's
// designators.
std::wstring FormatDateTimeText(const DateTimeParts& value, const std::wstring& datePattern,
                                const std::wstring& timePattern, const std::wstring& am = L"AM",
                                const std::wstring& pm = L"PM");

// Reads what FormatDateTimeText writes, leniently: any non-digits separate the numbers, the date
// fields come in the pattern's order, the time may be left out or end after the minutes, a two-digit
// year means 1950-2049, and the designators (any letter case) turn 12-hour times into 24-hour ones.
// nullopt when the text is no valid date and time.
std::optional<DateTimeParts> ParseDateTimeText(const std::wstring& text, const std::wstring& datePattern,
                                               const std::wstring& am = L"AM", const std::wstring& pm = L"PM");

} // namespace fw
