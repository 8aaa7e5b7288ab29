#include "support/Encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::wstring& out, char32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200
            // give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

// Reads one code point from wide text, combining UTF-16 surrogate pairs where wchar_t is 16-bit.
char32_t NextCodePoint(std::wstring_view text, size_t& i) {
    char32_t c = static_cast<char32_t>(text[i++]);
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0xD800 && c <= 0xDBFF && i < text.size()) {
            char32_t low = static_cast<char16_t>(text[i]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                ++i;
                return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) return kReplacement;
    }
    return c > 0x10FFFF ? kReplacement : c;
}

std::wstring Utf16ToWide(std::string_view bytes, bool bigEndian) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = static_cast<uint8_t>(bytes[i]), b1 = static_cast<uint8_t>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
    }
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Pairs are joined here first, because a 32-bit wchar_t must hold the whole code point;
        // AppendCodePoint splits it again for 16 bits.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendCodePoint(out, 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendCodePoint(out, kReplacement);
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

} // namespace

std::wstring Utf8ToWide(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        // The lead byte's top bits tell how many bytes follow; 0 marks a stray continuation byte
        // or an invalid lead.
        size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        // Keeps the lead byte's payload: mask 0x1F, 0x0F or 0x07 for one, two or three following
        // bytes. E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC.
        char32_t cp = b & (0x3F >> extra);
        bool ok = extra != 0;
        for (size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest code point allowed for each number of following bytes, which rejects overlong
        // forms: C0 80 decodes to 0, below 0x80, and gives two replacements, one for each byte.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement per bad lead byte; the following bytes are looked at again.
            AppendCodePoint(out, kReplacement);
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += extra + 1;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = NextCodePoint(text, i);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // With a 32-bit wchar_t NextCodePoint lets surrogates through, so they are replaced
            // here; UTF-8 must not contain them.
            if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
        uint8_t low = 0x80, high = 0xBF;
        size_t extra;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (s.size() - i <= extra) return false;
        auto second = static_cast<uint8_t>(s[i + 1]);
        if (second < low || second > high) return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

DecodedText DecodeText(std::string_view bytes, Unmarked unmarked) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return {Utf8ToWide(bytes.substr(3)), TextEncoding::Utf8};
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return {Utf16ToWide(bytes.substr(2), false), TextEncoding::Utf16LE};
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return {Utf16ToWide(bytes.substr(2), true), TextEncoding::Utf16BE};
    if (unmarked == Unmarked::Utf8WhenValid) {
        const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
        if (beyondAscii && IsValidUtf8(bytes)) return {Utf8ToWide(bytes), TextEncoding::Utf8};
    }
    return {AnsiToWide(bytes), TextEncoding::Ansi};
}

std::string EncodeUtf8WithBom(std::wstring_view text) { return "\xEF\xBB\xBF" + WideToUtf8(text); }

std::vector<std::wstring> SplitLines(std::wstring_view text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            lines.emplace_back(text.substr(start, i - start));
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            start = i + 1;
        }
    }
    // "a", CR LF, "b", LF, LF, "c" gives "a", "b", an empty line and "c". Empty text gives no
    // lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// The last line gets a break too, so SplitLines returns the same list as long as no line contains
// a break itself.
std::wstring JoinLinesCrLf(const std::vector<std::wstring>& lines) {
    std::wstring out;
    for (const auto& line : lines) {
        out += line;
        out += L"\r\n";
    }
    return out;
}
