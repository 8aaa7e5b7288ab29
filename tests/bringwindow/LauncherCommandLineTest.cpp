/*
 * Checks how the portable launcher finds the program and builds its command line. ReplaceFileName
 * swaps the last part of the launcher's path; PortableCommandLine quotes the program's path, adds
 * -portable and appends what follows the launcher's own name, with inner quotes kept and the
 * blanks before it reduced to one. The two differ on failure: one empties its output, the other
 * leaves the path as it was.
 */
#include "packaging/LauncherCommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LauncherCommandLine, StartsTheProgramPortableWithTheLaunchersArguments) {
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
    // The full result needs 27 characters and the terminating null.
    wchar_t tiny[10];
    EXPECT_FALSE(packaging::PortableCommandLine(L"C:\\Quorvant.exe", L"x.exe", tiny, 10));
    EXPECT_EQ(std::wstring(tiny), L"");
}

TEST(LauncherCommandLine, TheProgramLiesBesideTheLauncher) {
    wchar_t path[64] = L"D:\\Stick\\Quorvant\\QuorvantPortable.exe";
    ASSERT_TRUE(packaging::ReplaceFileName(path, 64, L"Quorvant.exe"));
    EXPECT_EQ(std::wstring(path), L"D:\\Stick\\Quorvant\\Quorvant.exe");
    // The new path would take 15 characters and the null, 16 places against 12, though the old one
    // fits.
    wchar_t small[12] = L"C:\\L.exe";
    EXPECT_FALSE(packaging::ReplaceFileName(small, 12, L"Quorvant.exe"));
    EXPECT_EQ(std::wstring(small), L"C:\\L.exe");
}

} // namespace
