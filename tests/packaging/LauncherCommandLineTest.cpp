/*
 * Checks the two routines that build strings in a caller's fixed buffer: PortableCommandLine turns
 * the launcher's own command line into the program's, and ReplaceFileName swaps the last part of a
 * path in place. Both take a capacity in characters that includes the terminating zero, and return
 * false when the result does not fit. They differ in what a refusal leaves behind: an empty string
 * from the first, the old path from the second.
 */
#include "packaging/LauncherCommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LauncherCommandLine, StartsTheProgramPortableWithTheLaunchersArguments) {
    // The launcher's own name is dropped, quoted or bare, and the remaining arguments follow
    // -portable; blanks alone after the name add nothing.
    struct Case {
        const wchar_t* launcher;
        const wchar_t* expected;
    } cases[] = {
        {L"QuorvantPortable.exe", L"\"C:\\Q R\\Quorvant.exe\" -portable"},
        {L"\"C:\\Q R\\QuorvantPortable.exe\"", L"\"C:\\Q R\\Quorvant.exe\" -portable"},
        {L"\"C:\\Q R\\QuorvantPortable.exe\"   ", L"\"C:\\Q R\\Quorvant.exe\" -portable"},
        {L"\"C:\\Q R\\QuorvantPortable.exe\" -close", L"\"C:\\Q R\\Quorvant.exe\" -portable -close"},
        {L"x.exe  -ics \"a b.ics\" -debug", L"\"C:\\Q R\\Quorvant.exe\" -portable -ics \"a b.ics\" -debug"},
        {L"", L"\"C:\\Q R\\Quorvant.exe\" -portable"},
    };
    for (const auto& c : cases) {
        wchar_t out[256];
        ASSERT_TRUE(packaging::PortableCommandLine(L"C:\\Q R\\Quorvant.exe", c.launcher, out, 256)) << c.launcher;
        EXPECT_EQ(std::wstring(out), c.expected) << c.launcher;
    }
    wchar_t tiny[10];
    EXPECT_FALSE(packaging::PortableCommandLine(L"C:\\Quorvant.exe", L"x.exe", tiny, 10));
    EXPECT_EQ(std::wstring(tiny), L"");
}

// A command line as long as the buffer holds, and one character longer: what does not fit is
// refused whole, and nothing is written past the buffer.
TEST(LauncherCommandLine, FillsItsBufferToTheLastCharacterAndNeverPastIt) {
    const std::wstring expected = L"\"C:\\Quorvant.exe\" -portable -close";
    const int fits = static_cast<int>(expected.size()) + 1; // with the terminating zero
    for (int capacity : {fits, fits - 1}) {
        // Eight spare characters of '#' lie past the larger capacity, so an overrun changes a mark
        // instead of foreign memory. The text has 34 characters: 35 fits, 34 does not.
        std::wstring buffer(fits + 8, L'#');
        const bool ok = packaging::PortableCommandLine(L"C:\\Quorvant.exe", L"x.exe -close", buffer.data(), capacity);
        EXPECT_EQ(ok, capacity == fits) << capacity;
        EXPECT_EQ(std::wstring(buffer.c_str()), ok ? expected : L"") << capacity;
        EXPECT_EQ(buffer.substr(capacity), std::wstring(buffer.size() - capacity, L'#')) << capacity;
    }
}

TEST(LauncherCommandLine, TheProgramLiesBesideTheLauncher) {
    wchar_t path[64] = L"D:\\Stick\\Quorvant\\QuorvantPortable.exe";
    ASSERT_TRUE(packaging::ReplaceFileName(path, 64, L"Quorvant.exe"));
    EXPECT_EQ(std::wstring(path), L"D:\\Stick\\Quorvant\\Quorvant.exe");
    wchar_t small[12] = L"C:\\L.exe";
    EXPECT_FALSE(packaging::ReplaceFileName(small, 12, L"Quorvant.exe"));
    EXPECT_EQ(std::wstring(small), L"C:\\L.exe");
    // "C:\Quorvant.exe" and its zero take 16 characters exactly.
    for (int capacity : {16, 15}) {
        // The explicit length keeps what follows the embedded zero: 8 characters of path, the zero
        // and 11 marks make 20, of which the last 4 must survive.
        std::wstring tight(L"C:\\L.exe\0###########", 20);
        const bool ok = packaging::ReplaceFileName(tight.data(), capacity, L"Quorvant.exe");
        EXPECT_EQ(ok, capacity == 16) << capacity;
        EXPECT_EQ(std::wstring(tight.c_str()), ok ? L"C:\\Quorvant.exe" : L"C:\\L.exe") << capacity;
        EXPECT_EQ(tight.substr(16), L"####") << capacity;
    }
}

} // namespace
