// Text encodings: the one place that converts between UTF-8, UTF-16 and the ANSI code page.
// Portable code keeps text as std::wstring and never assumes sizeof(wchar_t) == 2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view text);

// The system's ANSI code page (Windows-1252 in the native build).
std::wstring AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::wstring_view text);

struct DecodedText {
    std::wstring text;
    TextEncoding encoding = TextEncoding::Ansi;
};

// What bytes without a byte-order mark are: always ANSI, or UTF-8 when they are valid UTF-8 and
// hold a byte above 127 (ANSI text is almost never valid UTF-8; pure ASCII stays ANSI).
enum class Unmarked { Ansi, Utf8WhenValid };

// Detects a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark and decodes accordingly; bytes without
// a mark are read as unmarked says. The mark itself is not part of the text.
DecodedText DecodeText(std::string_view bytes, Unmarked unmarked = Unmarked::Ansi);

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates or code
// points above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

std::string EncodeUtf8WithBom(std::wstring_view text);

// Splits at CR LF, a lone CR or a lone LF. A final line break does not start an empty line.
std::vector<std::wstring> SplitLines(std::wstring_view text);

// Joins lines, each followed by CR LF.
std::wstring JoinLinesCrLf(const std::vector<std::wstring>& lines);
