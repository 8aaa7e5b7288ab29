/*
 * Pins the conversions between bytes and wide text: UTF-8 both ways, the choice of an encoding for
 * a whole file, and the cutting of text into lines. Expected values are mostly literals, so they
 * do not depend on the code under test. The test of unmarked text takes its expected text from the
 * converters instead, and so checks which of them DecodeText chose.
 */
#include "support/Encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(Encoding, Utf8RoundTripsAcrossPlanes) {
    // Covers UTF-8 lengths of one to four bytes. With a 16-bit wchar_t the last character is a
    // surrogate pair, which must come out as one four-byte sequence and not as two of three bytes.
    const std::wstring text = L"Tea \u00e9 \u0434\u0435\u043d\u044c \u6642\u9593 \U0001F600";
    std::string utf8 = WideToUtf8(text);
    EXPECT_EQ(utf8, "Tea \xC3\xA9 \xD0\xB4\xD0\xB5\xD0\xBD\xD1\x8C \xE6\x99\x82\xE9\x96\x93 \xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide(utf8), text);
}

TEST(Encoding, MalformedUtf8BecomesReplacementCharacters) {
    // A broken sequence costs one U+FFFD per byte: E6 99 before "x" gives two marks, and the "x"
    // survives.
    struct Case {
        const char* bytes;
        std::wstring expected;
    } cases[] = {
        {"a\xFF" "b", L"a\uFFFD" L"b"},          // invalid lead byte
        {"a\xC3", L"a\uFFFD"},                    // truncated sequence at the end
        {"\xC0\xAF", L"\uFFFD\uFFFD"},            // overlong encoding
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE6\x99" "x", L"\uFFFD\uFFFD" L"x"},   // continuation missing
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.bytes), c.expected) << c.bytes;
}

TEST(Encoding, DecodeTextHonoursEachByteOrderMark) {
    // The explicit length 6 is needed because the UTF-16 bytes contain a zero, where a plain
    // literal would end.
    struct Case {
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {std::string("\xEF\xBB\xBF" "A\xD0\x96", 6), TextEncoding::Utf8},
        {std::string("\xFF\xFE" "A\x00\x16\x04", 6), TextEncoding::Utf16LE},
        {std::string("\xFE\xFF\x00" "A\x04\x16", 6), TextEncoding::Utf16BE},
    };
    for (const auto& c : cases) {
        DecodedText d = DecodeText(c.bytes);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.text, L"A\u0416");
    }
}

TEST(Encoding, TextWithoutMarkIsReadInTheAnsiCodePage) {
    DecodedText d = DecodeText("caf\xE9 \x80");
    EXPECT_EQ(d.encoding, TextEncoding::Ansi);
    EXPECT_EQ(d.text, L"caf\u00e9 \u20ac");
    EXPECT_EQ(WideToAnsi(d.text), "caf\xE9 \x80");
}

TEST(Encoding, UnmarkedTextIsUtf8OnlyWhenItIsValidUtf8BeyondAscii) {
    // ASCII is valid in both encodings and counts as Ansi. The other Ansi rows break UTF-8: E0 80
    // AF spells U+002F in three bytes, and F4 90 80 80 would be U+110000.
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    } const cases[] = {
        {"UTF-8", "Beta \xC3\xBC\xC3\xAFn\xE2\x82\xAC \xF0\x9F\x98\x80", TextEncoding::Utf8},
        {"ASCII", "Beta", TextEncoding::Ansi},
        {"Windows-1252", "Beta \xFC\xEFn\x80", TextEncoding::Ansi},
        {"truncated at the end", "Beta \xE2\x82", TextEncoding::Ansi},
        {"overlong", "\xC0\xAF", TextEncoding::Ansi},
        {"overlong three bytes", "\xE0\x80\xAF", TextEncoding::Ansi},
        {"surrogate", "\xED\xA0\x80", TextEncoding::Ansi},
        {"above U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Ansi},
        {"stray continuation", "a\x80", TextEncoding::Ansi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedText d = DecodeText(c.bytes, Unmarked::Utf8WhenValid);
        EXPECT_EQ(d.encoding, c.encoding);
        EXPECT_EQ(d.text, c.encoding == TextEncoding::Utf8 ? Utf8ToWide(c.bytes) : AnsiToWide(c.bytes));
        EXPECT_EQ(DecodeText(c.bytes).encoding, TextEncoding::Ansi) << "the default reads every unmarked text as ANSI";
    }
}

TEST(Encoding, Utf16SurrogatePairsDecodeToOneCharacter) {
    DecodedText d = DecodeText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
    EXPECT_EQ(d.text, L"\U0001F600");
}

TEST(Encoding, SplitLinesAcceptsEveryLineEnd) {
    // Six lines, because the second CR LF after "d" closes an empty one. A line end at the very
    // end opens no further line.
    auto lines = SplitLines(L"a\r\nb\rc\nd\r\n\r\ne");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], L"a");
    EXPECT_EQ(lines[3], L"d");
    EXPECT_EQ(lines[4], L"");
    EXPECT_EQ(lines[5], L"e");
    EXPECT_EQ(SplitLines(L"x\r\n").size(), 1u);
    EXPECT_TRUE(SplitLines(L"").empty());
}

} // namespace
