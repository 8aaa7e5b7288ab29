/*
 * Reads the user's format pictures from Windows and has Windows render dates and times with them,
 * using fixed pictures or the portable formatter when a call yields no text.
 */
#include "core/LocaleFormats.h"

#include "core/TimeMath_win.h"

#include <windows.h>

namespace {

std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
    wchar_t text[128];
    int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, 128);
    // The count includes the terminating null: 0 means failure and 1 an empty value, and both take
    // the fallback.
    return n > 1 ? std::wstring(text, static_cast<size_t>(n - 1)) : std::wstring(fallback);
}

template <typename Format> std::wstring Formatted(DateTime moment, const std::wstring& picture, Format format) {
    // SYSTEMTIME covers the years from 1601; earlier moments go through the portable formatter.
    auto st = ToSystemTime(moment);
    if (!st) return FormatPicture(moment.Parts(), picture);
    wchar_t text[256];
    int n = format(&*st, picture.c_str(), text, 256);
    // Text that does not fit the buffer also makes the call return 0, so a very long picture goes
    // to the portable formatter.
    return n > 1 ? std::wstring(text, static_cast<size_t>(n - 1)) : FormatPicture(moment.Parts(), picture);
}

} // namespace

LocaleFormatSet SystemLocaleFormats() {
    return {LocaleText(LOCALE_STIME, L":"), LocaleText(LOCALE_SSHORTDATE, L"dd/MM/yyyy"),
            LocaleText(LOCALE_SLONGDATE, L"dddd, d MMMM yyyy"), LocaleText(LOCALE_SSHORTTIME, L"HH:mm"),
            LocaleText(LOCALE_STIMEFORMAT, L"HH:mm:ss")};
}

std::wstring FormatDateWithPicture(DateTime moment, const std::wstring& picture) {
    return Formatted(moment, picture, [](const SYSTEMTIME* st, const wchar_t* pic, wchar_t* out, int size) {
        // The flags must be 0 when a picture is given, and the last argument is reserved and must
        // be null.
        return GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, 0, st, pic, out, size, nullptr);
    });
}

std::wstring FormatTimeWithPicture(DateTime moment, const std::wstring& picture) {
    return Formatted(moment, picture, [](const SYSTEMTIME* st, const wchar_t* pic, wchar_t* out, int size) {
        return GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, st, pic, out, size);
    });
}
