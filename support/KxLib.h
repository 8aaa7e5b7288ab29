// Portable text utilities of the support library. Texts are std::wstring.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// folder + name with a backslash between them unless folder already ends with one.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);
// text up to the first delimiter character found; delimiters are tried in the order given.
std::wstring TextBeforeDelimiter(std::wstring_view text, std::wstring_view delimiters);
// text after the first occurrence of sub; empty when sub does not occur.
std::wstring TextAfter(std::wstring_view text, std::wstring_view sub);

// Trimming removes blanks and control characters (every character up to U+0020).
std::wstring Trim(std::wstring_view text);
std::wstring TrimLeft(std::wstring_view text);
std::wstring TrimRight(std::wstring_view text);

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);
std::wstring IntToStr(int64_t value);

// Optional blanks, an optional sign, then decimal digits or hexadecimal digits after "$", "0x"
// or "x"; nothing may follow. Fails outside the 32-bit (or 64-bit) signed range.
std::optional<int32_t> TryStrToInt(std::wstring_view text);
std::optional<int64_t> TryStrToInt64(std::wstring_view text);
int32_t StrToIntDef(std::wstring_view text, int32_t fallback);

// Letter case by the system's locale-aware rules.
std::wstring LowerCase(std::wstring_view text);
std::wstring UpperCase(std::wstring_view text);
// Case-insensitive equality and locale-aware case-insensitive ordering (<0, 0, >0).
bool SameText(std::wstring_view a, std::wstring_view b);
int CompareTextLocale(std::wstring_view a, std::wstring_view b);
