#include "framework/MenuText.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(MenuText, HotkeysAreUniquePerLevelAndKeepTheOnesGiven) {
    struct Case {
        std::vector<std::wstring> in, out;
    };
    const Case cases[] = {
        {{L"File", L"Timer", L"Options", L"Help"}, {L"&File", L"&Timer", L"&Options", L"&Help"}},
        // A taken first letter moves to a later word's initial, then to any free letter.
        {{L"Save to File", L"Stop", L"Start"}, {L"&Save to File", L"S&top", L"St&art"}},
        {{L"Load from File", L"Save to File", L"-", L"Exit"}, {L"&Load from File", L"&Save to File", L"-", L"&Exit"}},
        // Given marks are reserved first, wherever they stand.
        {{L"Edit", L"E&xit", L"&Enabled"}, {L"E&dit", L"E&xit", L"&Enabled"}},
        // "&&" is a plain ampersand, not a mark; digits serve too.
        {{L"Tom && Jerry", L"T", L"10 minutes"}, {L"&Tom && Jerry", L"T", L"&10 minutes"}},
        {{L"", L"-"}, {L"", L"-"}},
    };
    for (const auto& c : cases) EXPECT_EQ(AssignHotkeys(c.in), c.out);
}

TEST(MenuText, MarksAreFoundAndStripped) {
    EXPECT_EQ(HotkeyOf(L"E&xit"), L'x');
    EXPECT_EQ(HotkeyOf(L"&Open"), L'o');
    EXPECT_EQ(HotkeyOf(L"Salt && Pepper"), 0);
    EXPECT_EQ(HotkeyOf(L"Trailing&"), 0);
    EXPECT_EQ(StripHotkey(L"Salt && &Pepper"), L"Salt & Pepper");
    EXPECT_EQ(MenuItemText(L"&Add", Shortcut{'N', false, true, false}), L"&Add\tCtrl+N");
    EXPECT_EQ(MenuItemText(L"&Clone", Shortcut{}), L"&Clone");
}
