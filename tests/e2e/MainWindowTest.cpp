// The main window in the real program: the painted list, its pictures as buttons, its keys, the
// menus and the tool bar.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

std::wstring ShotPath(const std::wstring& name) {
    const char* dir = std::getenv("QV_BINARY_DIR");
    std::string d = dir ? dir : ".";
    return std::wstring(d.begin(), d.end()) + L"\\" + name + L".bmp";
}

TTimerRecord Countdown(const wchar_t* label, int seconds, bool enabled, int remaining) {
    TTimerRecord r;
    r.Label = label;
    r.Enabled = enabled;
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = remaining;
    r.AlarmTime = NowSeconds().AddSeconds(remaining);
    return r;
}

HWND ListOf(HWND main) {
    return FindWindowExW(main, nullptr, L"ListBox", nullptr);
}

HWND ToolBarOf(HWND main) {
    return FindWindowExW(main, nullptr, TOOLBARCLASSNAMEW, nullptr);
}

std::wstring MenuText(HMENU menu, int position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    std::wstring s;
    for (const wchar_t* p = text; *p && *p != L'\t'; ++p)
        if (*p != L'&') s += *p;
    return s;
}

// The command id of the item at that path of captions in the window's menu bar; 0 when missing.
UINT MenuCommand(HWND main, std::initializer_list<const wchar_t*> path) {
    HMENU menu = GetMenu(main);
    UINT id = 0;
    for (const wchar_t* caption : path) {
        if (!menu) return 0;
        int found = -1;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (MenuText(menu, i) == caption) found = i;
        if (found < 0) return 0;
        id = GetMenuItemID(menu, found);
        menu = GetSubMenu(menu, found);
    }
    return id;
}

std::vector<std::wstring> MenuBarCaptions(HWND main) {
    std::vector<std::wstring> captions;
    HMENU menu = GetMenu(main);
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) captions.push_back(MenuText(menu, i));
    return captions;
}

void Click(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    // The list reads the pointer's own position: it moves there first, as a user's would.
    SetCursorPos(p.x - 3, p.y);
    fwtest::Pump(50);
    SetCursorPos(p.x, p.y);
    fwtest::Pump(100);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        e2e::DeleteSettingsKey();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", 1);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"ArrangeBy", 2); // label ascending
        lines = {
            FormatTimerLine(Countdown(L"Tea 10 minutes", 600, true, 600)),
            FormatTimerLine(Countdown(L"Timer 3", 300, false, 300)),   // never started
            FormatTimerLine(Countdown(L"Walk", 3600, false, 1200)),    // stopped part way
        };
        e2e::WriteRegistryList(L"Alarms", lines);
    }
    void TearDown() override {
        if (process.Valid() && process.Running()) e2e::CloseProgram(process);
        e2e::KillAllInstances();
    }
    HWND Start() {
        HWND main = e2e::StartAndWaitForWindow(process, L"");
        if (main) fwtest::Pump(300);
        return main;
    }
    // The stored list once the program has ended (it saves on the way out).
    std::vector<std::wstring> StoredAfterClose() {
        EXPECT_TRUE(e2e::CloseProgram(process));
        return e2e::ReadRegistryList(L"Alarms");
    }
    std::vector<std::wstring> lines;
    e2e::Process process;
};

TEST_F(MainWindowTest, ItemsArePaintedWithTheLayoutsGeometryInBothThemes) {
    struct Case {
        const wchar_t* name;
        bool singleLine, light;
        int itemHeight;
        COLORREF selected, normal;
    } cases[] = {
        {L"main-light", false, true, 55, RGB(0xCC, 0xE8, 0xFF), RGB(255, 255, 255)},
        {L"main-night", false, false, 55, RGB(0x33, 0x33, 0x33), RGB(0x19, 0x19, 0x19)},
        {L"main-single-light", true, true, 24, RGB(0xCC, 0xE8, 0xFF), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"IsSingleLine", c.singleLine);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", c.light);
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        HWND list = ListOf(main);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), c.itemHeight);
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
        // The list sits inside its frame below the tool bar's line.
        RECT listRect = fwtest::ChildRect(list, main), barRect = fwtest::ChildRect(ToolBarOf(main), main);
        EXPECT_EQ(listRect.left, 4);
        EXPECT_EQ(listRect.top, barRect.bottom + 1 + 5);
        fwtest::ScreenPixels shot;
        e2e::WaitUntil(
            [&] {
                shot = fwtest::CaptureClient(list);
                return shot.At(shot.Width() / 2, c.itemHeight + c.itemHeight / 2 - 2) == c.normal;
            },
            3s);
        shot.SaveBmp(ShotPath(c.name));
        const int h = c.itemHeight;
        // The selected first item, the second in the normal colours; the text column is clear.
        EXPECT_EQ(shot.At(shot.Width() - 10, 2), c.selected);
        EXPECT_EQ(shot.At(shot.Width() - 10, h + 2), c.normal);
        // A separator closes every item.
        EXPECT_NE(shot.At(shot.Width() / 2, h - 1), c.normal);
        // The toggle picture at ItemMargin (20, or 6 in single-line mode): something is drawn there,
        // nothing left of it.
        const int margin = c.singleLine ? 6 : 20, picture = c.singleLine ? 16 : 24;
        RECT toggle{margin, h + (h - picture) / 2, margin + picture, h + (h + picture) / 2};
        EXPECT_GT(shot.Count(toggle, c.normal), 0);
        EXPECT_LT(shot.Count(toggle, c.normal), picture * picture);
        RECT leftOfToggle{0, h + 1, margin - 1, 2 * h - 2};
        EXPECT_EQ(shot.Count(leftOfToggle, c.normal), (margin - 1) * (h - 3));
        EXPECT_TRUE(e2e::CloseProgram(process));
    }
}

TEST_F(MainWindowTest, TheTogglePictureEnablesAndTheResetPictureResetsOnlyAStartedCountdown) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // Sorted by label: Tea 10 minutes, Timer 3, Walk. Wider than 400: ItemMargin 20, pictures 24,
    // HalfMargin 10; the reset picture at 20 + 24 + 20 = 64.
    Click(list, 20 + 12, h + h / 2); // toggle of Timer 3
    fwtest::Pump(300);
    Click(list, 64 + 12, 2 * h + h / 2); // reset of Walk (stopped part way)
    fwtest::Pump(300);
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(ReadEnabled(stored[1]));
    EXPECT_EQ(ReadLabel(stored[2]), L"Walk");
    EXPECT_EQ(ReadRemainingSeconds(stored[2]), 3600);
    EXPECT_FALSE(ReadEnabled(stored[2]));
}

TEST_F(MainWindowTest, TheResetPictureOfACountdownNeverStartedDoesNothing) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, 64 + 12, h + h / 2); // reset of Timer 3
    fwtest::Pump(300);
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1], lines[1]);
}

TEST_F(MainWindowTest, SpaceTogglesTheSelectedTimer) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    fwtest::Pump(200);
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(ReadEnabled(stored[1]));
}

TEST_F(MainWindowTest, EachOptionWritesItsSetting) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    struct Case {
        std::initializer_list<const wchar_t*> path;
        const wchar_t* setting;
        DWORD value;
    } cases[] = {
        {{L"Options", L"Snooze", L"3 minutes"}, L"SnoozeTime", 180},
        {{L"Options", L"Play Sound", L"30 minutes"}, L"PlaySoundDuration", 4},
        {{L"Options", L"Play Sound", L"Until alarm message is closed"}, L"PlaySoundDuration", 0},
        {{L"Options", L"Arrange by", L"Label (Descending)"}, L"ArrangeBy", 3},
        {{L"Options", L"Single Line"}, L"IsSingleLine", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        UINT id = MenuCommand(main, c.path);
        ASSERT_NE(id, 0u);
        SendMessageW(main, WM_COMMAND, id, 0);
        EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, c.setting), c.value);
    }
    // Single line took effect, and the arrangement re-sorted the list.
    EXPECT_EQ(SendMessageW(ListOf(main), LB_GETITEMHEIGHT, 0, 0), 24);
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(ReadLabel(stored[0]), L"Walk");
}

TEST_F(MainWindowTest, AlwaysOnTopRemovesTheTaskbarButtonAndRestoresIt) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    UINT id = MenuCommand(main, {L"Options", L"Always on Top"});
    ASSERT_NE(id, 0u);
    SendMessageW(main, WM_COMMAND, id, 0);
    fwtest::Pump(200);
    LONG_PTR ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop"), 1u);
    SendMessageW(main, WM_COMMAND, id, 0);
    fwtest::Pump(200);
    ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);
    EXPECT_FALSE(ex & WS_EX_TOPMOST);
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop"), 0u);
}

TEST_F(MainWindowTest, ALanguageSwitchTranslatesTheMenusAndRelabelsDefaultLabels) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    printf("menu %p count %d\n", (void*)GetMenu(main), GetMenuItemCount(GetMenu(main)));
    EXPECT_EQ(MenuBarCaptions(main), (std::vector<std::wstring>{L"File", L"Timer", L"Options", L"Help"}));
    UINT id = MenuCommand(main, {L"Options", L"Language", L"Espa\u00f1ol"});
    ASSERT_NE(id, 0u);
    SendMessageW(main, WM_COMMAND, id, 0);
    fwtest::Pump(200);
    std::vector<std::wstring> bar = MenuBarCaptions(main);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0], L"Archivo");
    EXPECT_EQ(bar[1], L"Temporizador");
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"Language"), 0x0Au); // Spanish
    std::vector<std::wstring> stored = StoredAfterClose();
    std::vector<std::wstring> labels;
    for (const std::wstring& line : stored) labels.push_back(ReadLabel(line));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Tea 10 minutos", L"Temporizador 3", L"Walk"}));
}

} // namespace
