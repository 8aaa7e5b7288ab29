// Date and time pictures in the Windows format-picture syntax ("dd/MM/yyyy", "h:mm:ss tt", ...), and
// the fields of a local date and time they are filled from. The one formatter of the program: the
// locale texts fall back to it where the system cannot format, the native build uses it instead of
// the system, and the date-and-time edit shows its text with it.
#pragma once

#include <string>
#include <string_view>

// A local date and time as the calendar shows it.
struct DateTimeParts {
    int year = 1899;
    int month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const DateTimeParts&) const = default;
};

// A date that exists (years 1 to 9999) and a time of day.
bool IsValidDateTime(const DateTimeParts& p);

// Walks a picture: field(letter, count) for each run of one of the letters d M y H h m s t g, and
// literal(text, quoted) for the rest ('' inside quotes is one quote).
template <class Field, class Literal> void WalkPicture(std::wstring_view picture, Field field, Literal literal) {
    for (size_t i = 0; i < picture.size();) {
        wchar_t c = picture[i];
        if (c == L'\'') {
            std::wstring text;
            for (++i; i < picture.size(); ++i) {
                if (picture[i] == L'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                        text += L'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += picture[i];
            }
            literal(text, true);
            continue;
        }
        if (std::wstring_view(L"dMyHhmstg").find(c) != std::wstring_view::npos) {
            size_t n = 1;
            while (i + n < picture.size() && picture[i + n] == c) ++n;
            field(c, n);
            i += n;
            continue;
        }
        literal(std::wstring(1, c), false);
        ++i;
    }
}

// The picture filled in, with English day and month names; am and pm are the designators (t gives
// their first letter, tt the whole). Eras (g) give nothing.
std::wstring FormatPicture(const DateTimeParts& p, std::wstring_view picture, const std::wstring& am = L"AM",
                           const std::wstring& pm = L"PM");
