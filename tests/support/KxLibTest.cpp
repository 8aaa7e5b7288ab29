#include "support/KxLib.h"

#include <gtest/gtest.h>

namespace {

TEST(KxLib, JoinPathAddsOneBackslash) {
    EXPECT_EQ(JoinPath(L"C:\\Music", L"a.mp3"), L"C:\\Music\\a.mp3");
    EXPECT_EQ(JoinPath(L"C:\\Music\\", L"a.mp3"), L"C:\\Music\\a.mp3");
    EXPECT_EQ(JoinPath(L"", L"a.mp3"), L"\\a.mp3");
    EXPECT_EQ(JoinPath(L"C:\\Music", L""), L"C:\\Music\\");
}

TEST(KxLib, TextBeforeDelimiterTriesDelimitersInTheirOwnOrder) {
    // "," is looked for first even though ";" comes earlier in the text.
    EXPECT_EQ(TextBeforeDelimiter(L"a;b,c", L",;"), L"a;b");
    EXPECT_EQ(TextBeforeDelimiter(L"a;b,c", L";,"), L"a");
    EXPECT_EQ(TextBeforeDelimiter(L"abc", L",;"), L"abc");
    EXPECT_EQ(TextBeforeDelimiter(L"", L","), L"");
}

TEST(KxLib, TextAfterFirstOccurrence) {
    EXPECT_EQ(TextAfter(L"key=value=x", L"="), L"value=x");
    EXPECT_EQ(TextAfter(L"abc", L"z"), L"");
    EXPECT_EQ(TextAfter(L"", L""), L"");
}

TEST(KxLib, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(L" \t\r\n a b \x01"), L"a b");
    EXPECT_EQ(TrimLeft(L"  a "), L"a ");
    EXPECT_EQ(TrimRight(L"  a \n"), L"  a");
    EXPECT_EQ(Trim(L"\u00a0x"), L"\u00a0x");  // a no-break space is a character, not a blank
}

TEST(KxLib, IntegerParsing) {
    struct Case {
        const wchar_t* text;
        std::optional<int32_t> value;
    } cases[] = {
        {L"0", 0},           {L"-17", -17},   {L"+5", 5},      {L"  42", 42},
        {L"$19", 0x19},      {L"0x1F", 31},   {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN},           {L"2147483648", std::nullopt},
        {L"", std::nullopt}, {L"12 ", std::nullopt}, {L"1a", std::nullopt},
        {L"-", std::nullopt}, {L"$", std::nullopt},  {L"$FFFFFFFF", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(TryStrToInt64(L"99999999999"), 99999999999LL);
    EXPECT_EQ(StrToIntDef(L"x", 7), 7);
}

TEST(KxLib, CaseFollowsTheLocaleBeyondAscii) {
    EXPECT_EQ(LowerCase(L"HELLO \u0414\u0415\u041d\u042c \u00c9"), L"hello \u0434\u0435\u043d\u044c \u00e9");
    EXPECT_EQ(UpperCase(L"min"), L"MIN");
    EXPECT_TRUE(SameText(L"Delete Rows", L"delete rows"));
    EXPECT_LT(CompareTextLocale(L"apple", L"Banana"), 0);
    EXPECT_EQ(CompareTextLocale(L"ABC", L"abc"), 0);
}

TEST(KxLib, ReplaceAllReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceAll(L"a||b||", L"||", L"\r\n"), L"a\r\nb\r\n");
    EXPECT_EQ(ReplaceAll(L"aaa", L"aa", L"b"), L"ba");
}

} // namespace

#include "support/CommandLine.h"
#include "support/KxLibWindows.h"

namespace {

TEST(CommandLine, SwitchesTakeEitherPrefixAndAnyCase) {
    std::vector<std::wstring> args{L"/Portable", L"-debug", L"close", L"--addtimer"};
    EXPECT_TRUE(HasSwitch(args, L"PORTABLE"));
    EXPECT_TRUE(HasSwitch(args, L"DEBUG"));
    EXPECT_FALSE(HasSwitch(args, L"CLOSE"));     // no prefix
    EXPECT_FALSE(HasSwitch(args, L"ADDTIMER"));  // two prefix characters
}

TEST(CommandLine, SwitchValueSkipsOneSeparatorAndHonoursQuotes) {
    struct Case {
        const wchar_t* line;
        const wchar_t* value;
    } cases[] = {
        {L"q.exe -ics abc def", L"abc"},
        {L"q.exe /ICS \"a b\" c", L"a b"},
        {L"q.exe -ics \"unclosed", L""},
        {L"q.exe -ics:x", L"x"},
        {L"q.exe -ics", L""},
        {L"q.exe -other", L""},
        {L"q.exe /x -ICS Value", L"Value"},  // the raw (not lower-cased) text is returned
    };
    for (const auto& c : cases) EXPECT_EQ(SwitchValue(c.line, L"ICS"), c.value) << c.line;
}

TEST(KxLibWindows, ScaleValueRoundsHalvesToEven) {
    EXPECT_EQ(ScaleValueAt(13, 96), 13);
    EXPECT_EQ(ScaleValueAt(13, 144), 20);  // 19.5
    EXPECT_EQ(ScaleValueAt(15, 144), 22);  // 22.5
    EXPECT_EQ(ScaleValueAt(13, 120), 16);  // 16.25
    EXPECT_DOUBLE_EQ(ScaleFactorAt(0), 1.0);
}

} // namespace
