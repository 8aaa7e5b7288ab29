/*
 * Checks the two steps that turn a raw command line into a number. FirstArgument skips the program
 * name and copies the next argument, without its quotes, into the caller's buffer; ToInt32OrZero
 * reads such text as a signed value and answers 0 for whatever is malformed or out of range. The
 * steps are tested apart, so no case here feeds one with the other's output.
 */
#include "bringwindow/HandleArgument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bringwindow::FirstArgument;
using bringwindow::ToInt32OrZero;

// EXPECT_TRUE records a refusal without stopping, so a missing argument must succeed with an empty
// result and not count as a refusal.
std::wstring First(const wchar_t* commandLine) {
    wchar_t buffer[256];
    EXPECT_TRUE(FirstArgument(commandLine, buffer, 256)) << commandLine;
    return buffer;
}

TEST(HandleArgument, FirstArgumentFollowsTheCommandLineRules) {
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* expected;
    } cases[] = {
        {L"KxBringWindow.exe 1234", L"1234"},
        {L"\"C:\\Program Files\\Quorvant\\KxBringWindow.exe\" 1234", L"1234"},
        {L"  \"C:\\A B\\x.exe\"\t  66 77", L"66"},
        {L"x.exe \"12 34\" 5", L"12 34"},
        {L"x.exe 1\"2\"3", L"123"},
        {L"x.exe \"\" 5", L""},
        {L"x.exe \"unclosed 1", L"unclosed 1"},
        {L"\"C:\\A B\\x.exe\"66", L""}, // the name runs on to the next blank
        {L"x.exe", L""},
        {L"x.exe   ", L""},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(First(c.commandLine), c.expected) << c.commandLine;
    EXPECT_EQ(First(nullptr), L"");
}

TEST(HandleArgument, AnArgumentLongerThanTheBufferIsRefused) {
    // Room for three characters and the terminating null: 123 fits, 1234 does not. A refusal must
    // leave an empty string, not a cut-off 123 that could pass for an argument.
    wchar_t buffer[4];
    EXPECT_TRUE(FirstArgument(L"x.exe 123", buffer, 4));
    EXPECT_EQ(std::wstring(buffer), L"123");
    EXPECT_FALSE(FirstArgument(L"x.exe 1234", buffer, 4));
    EXPECT_EQ(std::wstring(buffer), L"");
}

// The range is judged together with the sign: 2147483648 gives 0 while -2147483648 is valid, and
// $80000000 gives 0 while -0x80000000 is valid.
TEST(HandleArgument, ConversionToASigned32BitValue) {
    struct Case {
        const wchar_t* text;
        int32_t expected;
    } cases[] = {
        {L"0", 0},
        {L"1234", 1234},
        {L"  1234", 1234},
        {L"\t7", 7},
        {L"+12", 12},
        {L"-12", -12},
        {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN},
        {L"00000000000000000000000042", 42},
        {L"$7FFFFFFF", 2147483647},
        {L"$1a2B", 0x1A2B},
        {L"0x1a2B", 0x1A2B},
        {L"0X10", 16},
        {L"-$10", -16},
        {L"-0x80000000", INT32_MIN},
        // Everything else gives 0.
        {L"", 0},
        {L"   ", 0},
        {L"abc", 0},
        {L"12abc", 0},
        {L"12 ", 0},
        {L"1 2", 0},
        {L"+", 0},
        {L"-", 0},
        {L"$", 0},
        {L"0x", 0},
        {L"$G", 0},
        {L"x10", 0},
        {L"1e3", 0},
        {L"1.0", 0},
        {L"--1", 0},
        {L"+-1", 0},
        {L"$-1", 0},
        {L"2147483648", 0},
        {L"4294967295", 0},
        {L"99999999999", 0},
        {L"-2147483649", 0},
        {L"$80000000", 0},
        {L"$FFFFFFFF", 0},
        {L"0x100000000", 0},
        {L"99999999999999999999999999999", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt32OrZero(c.text), c.expected) << "\"" << c.text << "\"";
    EXPECT_EQ(ToInt32OrZero(nullptr), 0);
}

} // namespace
