// The native build stands in Windows-1252 for the system's ANSI code page.
#include "support/Encoding.h"

namespace {

// Indexed by byte minus 0x80, for bytes 0x80 to 0x9F. Entries such as 0x81 map to themselves, so
// those bytes survive a round trip.
constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

} // namespace

std::wstring AnsiToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Made unsigned first, since a signed char would turn high bytes negative and spoil the
        // table index.
        auto b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? static_cast<wchar_t>(kHigh[b - 0x80]) : static_cast<wchar_t>(b));
    }
    return out;
}

std::string WideToAnsi(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        auto cp = static_cast<uint32_t>(c);
        // Stays for characters the code page lacks, so the output has one byte for each wchar_t.
        char b = '?';
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
            b = static_cast<char>(cp);
        } else {
            // Searches the table backwards: 0x20AC stands at index 0 and becomes byte 0x80. The
            // entries are distinct, so at most one matches.
            for (int i = 0; i < 32; ++i)
                if (kHigh[i] == cp) b = static_cast<char>(0x80 + i);
        }
        out.push_back(b);
    }
    return out;
}
