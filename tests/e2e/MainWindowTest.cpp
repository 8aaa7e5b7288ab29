// The main window in the real program: the painted list, its pictures as buttons, its keys, the
// menus and the tool bar.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "support/Encoding.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// Each byte of the variable becomes one wide character, so the folder name has to be plain ASCII.
// Without the variable the pictures go to the current directory: "main-light" gives
// ".\main-light.bmp".
std::wstring ShotPath(const std::wstring& name) {
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    std::string d = dir ? dir : ".";
    return std::wstring(d.begin(), d.end()) + L"\\" + name + L".bmp";
}

// Looks among the direct children of the window and gives the first list box, or null. The handle
// belongs to another process, so only messages that carry plain numbers, or pointers the system
// copies across, may be sent to it.
HWND ListOf(HWND main) {
    return FindWindowExW(main, nullptr, L"ListBox", nullptr);
}

HWND ToolBarOf(HWND main) {
    return FindWindowExW(main, nullptr, TOOLBARCLASSNAMEW, nullptr);
}

// Runs a menu bar command from the keyboard as a user would: F10, then arrow keys, then Enter.
// (Menus belong to their process under Wine, so a test cannot read them from outside.)
void MenuKeys(HWND main, std::initializer_list<WORD> keys) {
    SetForegroundWindow(main);
    e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, 5s);
    e2e::PressKey(VK_F10);
    for (WORD k : keys) e2e::PressKey(k);
    e2e::PressKey(VK_RETURN);
    // Each caller waits for what its command does.
}

// The text of a tool bar button of another process.
std::wstring ToolButtonText(HWND bar, int index) {
    DWORD pid = 0;
    GetWindowThreadProcessId(bar, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return {};
    std::wstring text;
    void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    TBBUTTON button{};
    if (remote && SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote))) {
        // The same remote page serves both messages, so the button has to be copied out before the
        // text overwrites it.
        ReadProcessMemory(process, remote, &button, sizeof(button), nullptr);
        // The text is asked for by command id and not by position, which is why the button itself
        // had to be fetched first.
        LRESULT n = SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand),
                                 reinterpret_cast<LPARAM>(remote));
        // The result is the length in characters without the end mark, or -1 on failure. The limit
        // keeps the copy inside the page: 999 characters take 1998 of its 4096 bytes.
        if (n > 0 && n < 1000) {
            text.resize(static_cast<size_t>(n));
            ReadProcessMemory(process, remote, text.data(), static_cast<size_t>(n) * sizeof(wchar_t), nullptr);
        }
    }
    // MEM_RELEASE demands a size of 0 and frees the whole allocation.
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

using e2e::ButtonRect;

void Click(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    // The list reads the pointer's own position: it moves there first, as a user's would.
    fwtest::SettleCursor(p.x - 3, p.y);
    fwtest::SettleCursor(p.x, p.y);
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
            FormatTimerLine(e2e::Countdown(L"Tea 10 minutes", 600, true, 600)),
            FormatTimerLine(e2e::Countdown(L"Timer 3", 300, false, 300)), // never started
            FormatTimerLine(e2e::Countdown(L"Walk", 3600, false, 1200)),  // stopped part way
        };
        e2e::WriteRegistryList(L"Alarms", lines);
    }
    void TearDown() override {
        if (process.Valid() && process.Running()) e2e::CloseProgram(process);
        e2e::KillAllInstances();
    }
    HWND Start() {
        HWND main = e2e::StartAndWaitForWindow(process, L"");
        if (main) {
            EXPECT_TRUE(fwtest::PumpUntilSteady(main)); // painted
        }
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

// The settings are written before the program starts, so each case has its own start and close.
// Both the whole window and the list are saved as pictures, and the checks then count or sample
// pixels of the list's picture.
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
        // The list may not be painted yet when its window appears, so it is captured again until a
        // point in the second row has the normal colour: y = 55 + 27 - 2 = 80 for 55-pixel rows.
        // The last capture stays in shot and is the one judged; after a timeout the checks below
        // fail on it.
        e2e::WaitUntil(
            [&] {
                shot = fwtest::CaptureClient(list);
                return shot.At(shot.Width() / 2, c.itemHeight + c.itemHeight / 2 - 2) == c.normal;
            },
            3s);
        shot.SaveBmp(ShotPath(c.name));
        fwtest::CaptureWindow(main).SaveBmp(ShotPath(std::wstring(c.name) + L"-window"));
        const int h = c.itemHeight;
        // The selected first item, the second in the normal colours; the text column is clear.
        EXPECT_EQ(shot.At(shot.Width() - 10, 2), c.selected);
        // The test itself selects nothing: the first row is expected to be selected from the
        // start, the second not.
        EXPECT_EQ(shot.At(shot.Width() - 10, h + 2), c.normal);
        // A separator closes every item.
        EXPECT_NE(shot.At(shot.Width() / 2, h - 1), c.normal);
        // The toggle picture at ItemMargin (20, or 6 in single-line mode): something is drawn there,
        // nothing left of it.
        const int margin = c.singleLine ? 6 : 20, picture = c.singleLine ? 16 : 24;
        // The picture is centred in the second row. With h = 55 and a 24-pixel picture it covers y
        // from 70 to 94; with h = 24 and 16 pixels, y from 28 to 44.
        RECT toggle{margin, h + (h - picture) / 2, margin + picture, h + (h + picture) / 2};
        // Some ground must show round the picture, but not everywhere: for 24 pixels the count has
        // to lie strictly between 0 and 576.
        EXPECT_GT(shot.Count(toggle, c.normal), 0);
        EXPECT_LT(shot.Count(toggle, c.normal), picture * picture);
        // The strip leaves out the first row and the last two rows of pixels of the item, which
        // keeps the separators out of the count. With h = 55 and margin 20 it is 19 wide and 52
        // high, so all 988 pixels must be plain ground.
        RECT leftOfToggle{0, h + 1, margin - 1, 2 * h - 2};
        EXPECT_EQ(shot.Count(leftOfToggle, c.normal), (margin - 1) * (h - 3));
        // The "Add" caption stands out from the tool bar's ground in both themes.
        HWND bar = ToolBarOf(main);
        fwtest::ScreenPixels barShot = fwtest::CaptureClient(bar);
        RECT add = ButtonRect(bar, 0);
        // The ground colour is sampled just inside the button's top right corner, clear of the
        // caption, so the same check works for a light and a dark bar.
        COLORREF ground = barShot.At(add.right - 2, add.top + 2);
        int readable = 0;
        for (int y = add.top; y < add.bottom; ++y)
            for (int x = add.left + 24; x < add.right; ++x) // right of the 16-pixel picture
                if (fwtest::Contrast(barShot.At(x, y), ground) >= 4.5) ++readable;
        // Smoothed letter edges may stay below the contrast limit, so a handful of clearly
        // readable pixels is asked for and not a share of the area.
        EXPECT_GT(readable, 10);
        EXPECT_TRUE(e2e::CloseProgram(process));
    }
}

// The screen's dpi is changed only for the moment of the start, and the sizes are then checked
// against the scaled ones.
TEST_F(MainWindowTest, At144DpiTheItemsAndPicturesAreScaled) {
    // Where Wine keeps the screen's dpi; read by each new process.
    const std::optional<DWORD> saved = e2e::ReadDword(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels");
    e2e::WriteDword(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels", 144);
    HWND main = Start();
    // Restored before the first ASSERT, so a failed start cannot leave the screen's dpi changed
    // for the tests that follow. Start has already waited for the window, so the program has read
    // the value by now.
    if (saved)
        e2e::WriteDword(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels", *saved);
    else
        e2e::DeleteValue(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels");
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    // Scaled 55 is 82.5, rounded to even; or three rows of the size-10 font when taller.
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // An item height that is still 55 shows that the new dpi was not taken up, which says nothing
    // about the program's scaling.
    if (h == 55) GTEST_SKIP() << "this Wine keeps 96 dpi for a new process";
    EXPECT_GE(h, 82);
    fwtest::ScreenPixels shot = fwtest::CaptureClient(list);
    shot.SaveBmp(ShotPath(L"main-144"));
    fwtest::CaptureWindow(main).SaveBmp(ShotPath(L"main-144-window"));
    // 32-pixel pictures at ItemMargin 30 (scaled 20).
    RECT leftOfToggle{0, h + 1, 29, 2 * h - 2};
    COLORREF normal = RGB(255, 255, 255);
    // The same strip as at 96 dpi, one pixel short of the margin of 30: for h = 82 it is 29 by 79,
    // or 2291 pixels.
    EXPECT_EQ(shot.Count(leftOfToggle, normal), 29 * (h - 3));
    RECT toggle{30, h + (h - 32) / 2, 62, h + (h + 32) / 2};
    EXPECT_LT(shot.Count(toggle, normal), 32 * 32);
}

// The pointer on each text button of the list commands: the button takes the theme's hot colour
// and its caption keeps the normal text colour, readable on it.
TEST_F(MainWindowTest, AHotToolButtonKeepsItsCaptionInBothThemes) {
    struct Case {
        const wchar_t* name;
        bool light;
        COLORREF hot, text;
    } cases[] = {
        {L"hot-light", true, RGB(0xEF, 0xF5, 0xFE), GetSysColor(COLOR_BTNTEXT)},
        {L"hot-night", false, RGB(0x4D, 0x4D, 0x4D), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", c.light);
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        SetForegroundWindow(main);
        HWND bar = ToolBarOf(main);
        for (int index : {0, 1, 2, 3}) { // Add, Edit, Copy, Delete
            SCOPED_TRACE(index);
            RECT r = ButtonRect(bar, index);
            POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(bar, &centre);
            ASSERT_TRUE(fwtest::SettleCursor(centre.x, centre.y));
            fwtest::ScreenPixels shot;
            // Right of the short captions the button shows only its fill.
            EXPECT_TRUE(e2e::WaitUntil(
                [&] {
                    shot = fwtest::CaptureClient(bar);
                    return shot.At(r.right - 5, (r.top + r.bottom) / 2) == c.hot;
                },
                3s));
            if (index == 0) shot.SaveBmp(ShotPath(c.name));
            RECT caption{r.left + 24, r.top + 3, r.right - 5, r.bottom - 3}; // right of the picture
            COLORREF ink = shot.Ink(caption, c.hot);
            EXPECT_EQ(ink, c.text);
            EXPECT_GE(fwtest::Contrast(ink, c.hot), 4.5);
        }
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
    std::vector<std::wstring> before = e2e::ReadRegistryList(L"Alarms");
    Click(list, 20 + 12, h + h / 2); // toggle of Timer 3
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadRegistryList(L"Alarms") != before; }, 5s));
    before = e2e::ReadRegistryList(L"Alarms");
    Click(list, 64 + 12, 2 * h + h / 2); // reset of Walk (stopped part way)
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadRegistryList(L"Alarms") != before; }, 5s));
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
    // A negative: the click changes nothing.
    e2e::WaitUntil([] { return false; }, 300ms);
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1], lines[1]);
}

// A visible window of that class belonging to the process.
HWND ProcessWindow(DWORD processId, const wchar_t* className) {
    const std::vector<HWND> shown = e2e::ProcessWindows(processId, className, true);
    return shown.empty() ? nullptr : shown.front();
}

TEST_F(MainWindowTest, TheListsKeysActOnTheSelectedTimer) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    SetForegroundWindow(main);
    Click(list, 300, h + h / 2); // Timer 3, on its text: selected and focused
    e2e::PressKey(VK_SPACE);               // enabled
    // The context-menu key opens the list's menu; Escape closes it.
    e2e::PressKey(VK_APPS);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessWindow(process.Id(), L"#32768") != nullptr; }, 3s));
    e2e::PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessWindow(process.Id(), L"#32768") == nullptr; }, 3s));
    Click(list, 300, 2 * h + h / 2); // Walk
    e2e::PressKey(VK_DELETE);                  // asks first
    HWND box = nullptr;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (box = ProcessWindow(process.Id(), L"TKxMessageForm")) != nullptr; }, 5s));
    if (box) {
        SetForegroundWindow(box);
        e2e::WaitUntil([&] { return GetForegroundWindow() == box; }, 5s);
        e2e::PressKey(VK_RETURN);
        e2e::WaitUntil([&] { return !IsWindowVisible(box); }, 3s);
    }
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 2; }, 3s));
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(ReadLabel(stored[1]), L"Timer 3");
    EXPECT_TRUE(ReadEnabled(stored[1]));
}

// All cases run in one program, one after the other, so each starts from the settings the earlier
// ones left.
TEST_F(MainWindowTest, EachOptionWritesItsSetting) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    // Options: Snooze, Play Sound, Run at Windows startup, Night Mode, Single Line, Arrange by,
    // Always on Top, Language.
    struct Case {
        // In the first case two VK_RIGHT reach Options, VK_DOWN opens it on Snooze, VK_RIGHT opens
        // the submenu on its first entry, and two more VK_DOWN reach the third, which stores 180.
        // The list only refers to its key codes, which live as long as the cases array, so a Case
        // must not be kept beyond it.
        std::initializer_list<WORD> keys;
        const wchar_t* setting;
        DWORD value;
    } cases[] = {
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN}, L"SnoozeTime", 180},
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, L"PlaySoundDuration", 4},
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RIGHT}, L"PlaySoundDuration", 0},
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN,
          VK_DOWN},
         L"ArrangeBy",
         3},
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, L"IsSingleLine", 1},
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, L"LightTheme", 0},
    };
    // The order matters: storing 4 for PlaySoundDuration first makes the 0 of the next case a real
    // change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        MenuKeys(main, c.keys);
        // A theme switch makes the edit dialog anew before the setting is written.
        e2e::WaitUntil([&] { return e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, c.setting) == c.value; }, 5s);
        // The result of the wait is dropped; reading once more makes a failure show the value that
        // was really stored.
        EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, c.setting), c.value);
    }
    // Single line took effect, and the arrangement re-sorted the list.
    EXPECT_EQ(SendMessageW(ListOf(main), LB_GETITEMHEIGHT, 0, 0), 24);
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    // Walk was last under the ArrangeBy value 2 from SetUp; with 3 it comes first.
    EXPECT_EQ(ReadLabel(stored[0]), L"Walk");
}

TEST_F(MainWindowTest, AlwaysOnTopRemovesTheTaskbarButtonAndRestoresIt) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    const std::initializer_list<WORD> keys = {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN,
                                              VK_DOWN,  VK_DOWN,  VK_DOWN, VK_DOWN};
    MenuKeys(main, keys);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return (GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
                   e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop") == 1u;
        },
        5s));
    LONG_PTR ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop"), 1u);
    MenuKeys(main, keys);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            return !(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
                   e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop") == 0u;
        },
        5s));
    ex = GetWindowLongPtrW(main, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);
    EXPECT_FALSE(ex & WS_EX_TOPMOST);
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop"), 0u);
}

TEST_F(MainWindowTest, ALanguageSwitchTranslatesTheCaptionsAndRelabelsDefaultLabels) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND bar = ToolBarOf(main);
    EXPECT_EQ(ToolButtonText(bar, 0), L"Add");
    // Language is the last item of Options; Español the fourth language (cn, de, en, es, ...).
    MenuKeys(main, {VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN,
                    VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN});
    e2e::WaitUntil(
        [&] {
            return ToolButtonText(bar, 0) != L"Add" &&
                   e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"Language") == 0x0Au;
        },
        10s);
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"Language"), 0x0Au); // Spanish
    EXPECT_NE(ToolButtonText(bar, 0), L"Add");
    std::vector<std::wstring> stored = StoredAfterClose();
    std::vector<std::wstring> labels;
    for (const std::wstring& line : stored) labels.push_back(ReadLabel(line));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Tea 10 minutos", L"Temporizador 3", L"Walk"}));
}

// The tool bar's border: what lies between its window and its client area on each side.
int BarBorder(HWND bar) {
    RECT window{}, client{};
    GetWindowRect(bar, &window);
    GetClientRect(bar, &client);
    return ((window.right - window.left) - client.right) / 2;
}

TEST_F(MainWindowTest, TheToolBarShrinksBelowItsThresholds) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND bar = ToolBarOf(main);
    const int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    ASSERT_EQ(count, 16);
    // Full layout at the design width: tbNightjar (15) last; T3 its right + 2, T2 its left + 29, in
    // the window's client area (the bar's border on both sides of the buttons).
    RECT nightjar = ButtonRect(bar, 15), add = ButtonRect(bar, 0);
    EXPECT_EQ(add.right - add.left, 97);
    const int border = BarBorder(bar);
    const int t3 = border + nightjar.right + 2 + border, t2 = 29 + border + nightjar.left;
    auto widthAt = [&](int clientWidth, int index) {
        RECT window{}, client{};
        GetWindowRect(main, &window);
        GetClientRect(main, &client);
        int frame = (window.right - window.left) - client.right;
        SetWindowPos(main, nullptr, 0, 0, clientWidth + frame, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
        // Nothing to wait for: SetWindowPos returns once the program has handled the new size, and its
        // WM_SIZE lays the tool bar out.
        RECT r = ButtonRect(bar, index);
        return r.right - r.left;
    };
    const int fullNightjar = nightjar.right - nightjar.left;
    EXPECT_EQ(widthAt(t3, 15), fullNightjar);
    EXPECT_LT(widthAt(t3 - 1, 15), fullNightjar);
    EXPECT_EQ(widthAt(t3 - 1, 0), 97);
    // Online Timer is hidden here, so T1 = T2 + 29 and the list buttons shrink first.
    EXPECT_LT(widthAt(t2 + 28, 0), 97);
    EXPECT_EQ(widthAt(t2 + 29, 0), 97);
}

// A copy of the program whose English file names an online timer site, so that "Online Timer"
// shows (no shipped file names one yet); the translations lay over the English file.
std::wstring ProgramWithOnlineTimer() {
    // The static variable makes the copy and the added line happen once per test process; later
    // calls return the same path.
    static const std::wstring exe = [] {
        const std::wstring folder = e2e::ProgramFolder() + L"-online";
        std::wstring path = e2e::CopyProgramTo(folder);
        // FILE_APPEND_DATA puts every write at the end of the file and leaves the existing entries
        // alone.
        HANDLE f = CreateFileW((folder + L"\\Langs\\en.txt").c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            // The leading line break starts a new line even if the file does not end with one. The
            // write leaves out the string's closing zero, hence sizeof(line) - 1.
            const char line[] = "\r\n0163=https://online.example/\r\n";
            DWORD written = 0;
            WriteFile(f, line, sizeof(line) - 1, &written, nullptr);
            CloseHandle(f);
        }
        return path;
    }();
    return exe;
}

// The width a tool bar of this process gives a caption beside a 16-pixel picture: the least width
// at which the caption shows uncut.
int CaptionButtonWidth(const std::wstring& caption) {
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_POPUP | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE, 0, 0,
                               800, 40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!bar) return 0;
    // The control has to know the size of TBBUTTON before any button is added.
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // With this style a list-style bar shows text beside a picture only for buttons that have
    // BTNS_SHOWTEXT.
    SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
    // Only the picture size counts for the measurement, so the image list stays empty.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    std::wstring text = caption;
    TBBUTTON b{};
    b.iBitmap = 0;
    b.idCommand = 1;
    b.fsState = TBSTATE_ENABLED;
    // BTNS_AUTOSIZE makes the width follow the caption instead of a standard width.
    b.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT | BTNS_AUTOSIZE;
    b.iString = reinterpret_cast<INT_PTR>(text.c_str());
    SendMessageW(bar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    SendMessageW(bar, TB_AUTOSIZE, 0, 0);
    RECT r{};
    SendMessageW(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The bar uses the image list but does not own it, so the bar goes first and the list is
    // destroyed separately.
    DestroyWindow(bar);
    ImageList_Destroy(images);
    return r.right - r.left;
}

// Reads a button's empty rectangle as hidden.
bool ButtonHidden(HWND bar, int index) {
    RECT r = ButtonRect(bar, index);
    return r.right <= r.left;
}

// With a snooze pending and an online timer site, in English and in languages whose captions run
// long: "Cancel Snooze" and "Online Timer" show uncut, and each group of buttons drops its
// captions just below its threshold, computed from the buttons' real places.
TEST_F(MainWindowTest, TheToolBarsCaptionsFitAndItShrinksJustBelowEachThreshold) {
    const std::wstring exe = ProgramWithOnlineTimer();
    struct Language {
        const wchar_t* code;
        DWORD id;
    } languages[] = {{L"en", 9}, {L"de", 7}, {L"es", 0x0A}, {L"ru", 0x19}, {L"ua", 0x22}};
    enum { kAdd = 0, kCancelSnooze = 5, kOnline = 6, kNightjar = 15 };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        e2e::KillAllInstances();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"Language", language.id);
        // A countdown that rings 4 s after the start-up armed it (RESTART: however slow the start, it
        // is not settled as overdue); its Snooze shows "Cancel Snooze".
        TTimerRecord nap = e2e::Countdown(L"Nap", 4, true, 4);
        nap.Snooze = true;
        nap.ShowMessage = true;
        nap.Sound.clear();
        e2e::WriteRegistryList(L"Alarms", {FormatTimerLine(nap)});
        HWND main = e2e::StartAndWaitForWindow(process, L"-restart", exe);
        ASSERT_NE(main, nullptr);
        HWND alarm = nullptr;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                alarm = FindWindowW(L"TWakeupForm", nullptr);
                return alarm && IsWindowVisible(alarm);
            },
            15s));
        PostMessageW(GetDlgItem(alarm, 103), BM_CLICK, 0, 0); // Snooze
        HWND bar = ToolBarOf(main);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !ButtonHidden(bar, kCancelSnooze); }, 5s));

        auto rectAt = [&](int clientWidth, int index) {
            RECT window{}, client{};
            GetWindowRect(main, &window);
            GetClientRect(main, &client);
            int frame = (window.right - window.left) - client.right;
            SetWindowPos(main, nullptr, 0, 0, clientWidth + frame, window.bottom - window.top,
                         SWP_NOMOVE | SWP_NOZORDER);
            // Nothing to wait for: SetWindowPos returns once the program has handled the new size, and its
            // WM_SIZE lays the tool bar out.
            return ButtonRect(bar, index);
        };
        auto widthAt = [&](int clientWidth, int index) {
            RECT r = rectAt(clientWidth, index);
            return r.right - r.left;
        };
        // The full layout, wide enough for every caption.
        const RECT nightjar = rectAt(1200, kNightjar), online = ButtonRect(bar, kOnline);
        for (int index : {kAdd, kCancelSnooze, kOnline}) {
            const std::wstring caption = ToolButtonText(bar, index);
            const RECT r = ButtonRect(bar, index);
            EXPECT_GE(r.right - r.left, 97) << index;
            EXPECT_GE(r.right - r.left, CaptionButtonWidth(caption)) << "cut: " << index;
        }
        const int border = BarBorder(bar);
        const int t3 = border + nightjar.right + 2 + border, t2 = 29 + border + nightjar.left,
                  t1 = 29 + t2 - (online.right - online.left);
        std::printf("%ls: T1 %d, T2 %d, T3 %d\n", language.code, t1, t2, t3);
        const int fullNightjar = nightjar.right - nightjar.left, fullOnline = online.right - online.left;
        const int fullAdd = widthAt(1200, kAdd);
        EXPECT_EQ(widthAt(t3, kNightjar), fullNightjar);
        EXPECT_LT(widthAt(t3 - 1, kNightjar), fullNightjar);
        EXPECT_EQ(widthAt(t3 - 1, kOnline), fullOnline);
        EXPECT_EQ(widthAt(t2, kOnline), fullOnline);
        EXPECT_LT(widthAt(t2 - 1, kOnline), fullOnline);
        EXPECT_EQ(widthAt(t2 - 1, kAdd), fullAdd);
        EXPECT_EQ(widthAt(t1, kAdd), fullAdd);
        EXPECT_LT(widthAt(t1 - 1, kAdd), fullAdd);
        ASSERT_TRUE(e2e::CloseProgram(process, exe));
    }
}

// The file box's name field (the combo box of newer systems or the edit of the Explorer template).
HWND FileNameField(HWND box) {
    HWND combo = GetDlgItem(box, 1148);
    return combo ? combo : GetDlgItem(box, 1152);
}

// The file box (open or save) that another process shows, once it is up; nullptr when none came.
HWND WaitForFileBox(DWORD processId) {
    HWND box = nullptr;
    e2e::WaitUntil([&] { return (box = ProcessWindow(processId, L"#32770")) != nullptr; }, 15s);
    // Ready for its answer once its name field is there.
    if (box) e2e::WaitUntil([&] { return IsWindowVisible(box) && FileNameField(box); }, 5s);
    return box;
}

// OK on a file box, and its end.
bool ConfirmFileBox(HWND box) {
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return e2e::WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5s);
}

// The file box of another process: the file name typed in, then OK.
bool AnswerFileBox(DWORD processId, const std::wstring& path) {
    HWND box = WaitForFileBox(processId);
    if (!box) return false;
    for (int id : {1148, 1152}) SetDlgItemTextW(box, id, path.c_str());
    return ConfirmFileBox(box);
}

TEST_F(MainWindowTest, SaveToFileWritesABackupThatLoadFromFileReadsBack) {
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    ASSERT_NE(dir, nullptr);
    std::wstring path(dir, dir + std::strlen(dir));
    if (path.rfind(L"/", 0) == 0) path = L"Z:" + path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    path += L"\\timers.tmr";
    DeleteFileW(path.c_str());
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    MenuKeys(main, {VK_DOWN, VK_DOWN}); // File: Load from File, Save to File
    ASSERT_TRUE(AnswerFileBox(process.Id(), path));
    ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(path); }, 10s));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    unsigned char bom[3] = {};
    DWORD read = 0;
    ReadFile(file, bom, 3, &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(bom[0], 0xEF);
    EXPECT_EQ(bom[1], 0xBB);
    EXPECT_EQ(bom[2], 0xBF);
    const std::vector<std::wstring> saved = StoredAfterClose();

    // Another list, then the backup loaded over it.
    e2e::WriteRegistryList(L"Alarms", {FormatTimerLine(e2e::Countdown(L"Other", 60, false, 60))});
    main = Start();
    ASSERT_NE(main, nullptr);
    MenuKeys(main, {VK_DOWN});
    ASSERT_TRUE(AnswerFileBox(process.Id(), path));
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(ListOf(main), LB_GETCOUNT, 0, 0) == 3; }, 10s));
    EXPECT_EQ(SendMessageW(ListOf(main), LB_GETCOUNT, 0, 0), 3);
    std::vector<std::wstring> loaded = StoredAfterClose();
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(ReadLabel(loaded[i]), ReadLabel(saved[i]));

    // A backup of the first line format (fixed columns, "||" for a line break) loads converted.
    auto pad = [](std::string text, size_t width) { return text.append(width - text.size(), ' '); };
    const std::string legacy = pad("1900000000", 10) + pad("300", 6) + "110111 80010" + "    " + pad("Tea||time", 300) +
                               pad("Phone", 500) + pad("", 100) + "\r\n";
    const std::wstring legacyPath = path.substr(0, path.size() - 10) + L"legacy.tmr";
    HANDLE out = CreateFileW(legacyPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, legacy.data(), static_cast<DWORD>(legacy.size()), &written, nullptr);
    CloseHandle(out);
    main = Start();
    ASSERT_NE(main, nullptr);
    MenuKeys(main, {VK_DOWN});
    ASSERT_TRUE(AnswerFileBox(process.Id(), legacyPath));
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(ListOf(main), LB_GETCOUNT, 0, 0) == 1; }, 10s));
    std::vector<std::wstring> converted = StoredAfterClose();
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(ReadLabel(converted[0]), L"Tea\r\ntime");
    EXPECT_EQ(ReadCountdownSeconds(converted[0]), 300);
    EXPECT_EQ(ReadSound(converted[0]), L"PhoneCall");
}

// A folder Windows knows (CSIDL_PERSONAL, CSIDL_APPDATA) with the name appended.
std::wstring InKnownFolder(int csidl, const std::wstring& name) {
    wchar_t folder[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder);
    return std::wstring(folder) + L"\\" + name;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(out);
    return written == bytes.size();
}

std::vector<std::wstring> Labels(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> labels;
    for (const auto& line : lines) labels.push_back(ReadLabel(line));
    std::sort(labels.begin(), labels.end());
    return labels;
}

// The folder a file box of another process shows (CDM_GETFOLDERPATH into the process's memory).
std::wstring FileBoxFolder(HWND box) {
    DWORD pid = 0;
    GetWindowThreadProcessId(box, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return {};
    std::wstring folder(MAX_PATH, L'\0');
    void* remote = VirtualAllocEx(process, nullptr, folder.size() * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR n = 0;
    if (remote &&
        SendMessageTimeoutW(box, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000,
                            &n) &&
        static_cast<LRESULT>(n) > 0)
        ReadProcessMemory(process, remote, folder.data(), folder.size() * sizeof(wchar_t), nullptr);
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    folder.resize(wcslen(folder.c_str()));
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

TEST_F(MainWindowTest, TheBackupBoxesStartInDocumentsAndALoadSelectsTheFirstTimer) {
    const std::wstring documents = InKnownFolder(CSIDL_PERSONAL, L"");
    const std::wstring backup = documents + L"three.tmr";
    std::string bytes = "\xEF\xBB\xBF";
    for (const auto& line : lines) bytes += WideToUtf8(line) + "\r\n";
    ASSERT_TRUE(WriteBytes(backup, bytes));
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    MenuKeys(main, {VK_DOWN, VK_DOWN}); // File: Load from File, Save to File
    HWND box = WaitForFileBox(process.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(_wcsicmp(FileBoxFolder(box).c_str(), documents.substr(0, documents.size() - 1).c_str()), 0)
        << FileBoxFolder(box);
    EXPECT_EQ(e2e::WindowText(FileNameField(box)), L"Quorvant timers.tmr");
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindow(box); }, 5s));

    HWND list = ListOf(main);
    SetForegroundWindow(main);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, 300, 2 * h + h / 2); // Walk
    ASSERT_TRUE(e2e::WaitUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 2; }, 3s));
    MenuKeys(main, {VK_DOWN});
    box = WaitForFileBox(process.Id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(_wcsicmp(FileBoxFolder(box).c_str(), documents.substr(0, documents.size() - 1).c_str()), 0)
        << FileBoxFolder(box);
    for (int id : {1148, 1152}) SetDlgItemTextW(box, id, L"three.tmr"); // a bare name, in the box's folder
    ASSERT_TRUE(ConfirmFileBox(box));
    // The load writes the list it replaces to disk first, which on a busy disk can take long.
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 0; }, 60s));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(e2e::CloseProgram(process));
    DeleteFileW(backup.c_str());
}

TEST_F(MainWindowTest, ADamagedBackupIsRefusedAndALoadKeepsTheListItReplaces) {
    const std::wstring kept = InKnownFolder(CSIDL_APPDATA, L"Quorvant\\Before last load.tmr");
    DeleteFileW(kept.c_str());
    const std::wstring damaged = InKnownFolder(CSIDL_PERSONAL, L"damaged.tmr");
    std::string binary = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
    ASSERT_TRUE(WriteBytes(damaged, binary));
    const std::wstring good = InKnownFolder(CSIDL_PERSONAL, L"good.tmr");
    const std::string loadedLine = WideToUtf8(FormatTimerLine(e2e::Countdown(L"Loaded", 120, false, 120)));
    ASSERT_TRUE(WriteBytes(good, "\xEF\xBB\xBF" + loadedLine + "\r\n"));

    HWND main = Start();
    ASSERT_NE(main, nullptr);
    MenuKeys(main, {VK_DOWN});
    ASSERT_TRUE(AnswerFileBox(process.Id(), damaged));
    std::wstring message;
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            for (const auto& t : e2e::MessageBoxTexts(process.Id()))
                if (t.find(L"is not a timer backup") != std::wstring::npos) message = t;
            return !message.empty();
        },
        5s));
    EXPECT_NE(message.find(damaged), std::wstring::npos) << message;
    HWND errorBox = ProcessWindow(process.Id(), L"TKxMessageForm");
    if (errorBox) {
        fwtest::CaptureWindow(errorBox).SaveBmp(ShotPath(L"main-backup-refused"));
        SetForegroundWindow(errorBox);
        e2e::WaitUntil([&] { return GetForegroundWindow() == errorBox; }, 5s);
        e2e::PressKey(VK_RETURN);
        e2e::WaitUntil([&] { return !IsWindowVisible(errorBox); }, 3s);
    }
    EXPECT_EQ(e2e::ReadRegistryList(L"Alarms"), lines); // nothing was stored
    EXPECT_EQ(SendMessageW(ListOf(main), LB_GETCOUNT, 0, 0), 3);
    EXPECT_FALSE(e2e::FileExists(kept));

    // A good file replaces the list; the list it replaced is kept, and loading that undoes the load.
    MenuKeys(main, {VK_DOWN});
    ASSERT_TRUE(AnswerFileBox(process.Id(), good));
    // The list it replaces is flushed to disk first, which on a busy disk can take long.
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadRegistryList(L"Alarms").size() == 1; }, 60s));
    EXPECT_EQ(Labels(e2e::ReadRegistryList(L"Alarms")), std::vector<std::wstring>{L"Loaded"});
    EXPECT_TRUE(e2e::FileExists(kept));
    std::vector<std::wstring> keptLines;
    const std::wstring keptText = e2e::ReadTextFile(kept);
    for (size_t at = 0, end; (end = keptText.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
        keptLines.push_back(keptText.substr(at, end - at));
    EXPECT_EQ(Labels(keptLines), Labels(lines));
    MenuKeys(main, {VK_DOWN});
    ASSERT_TRUE(AnswerFileBox(process.Id(), kept));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadRegistryList(L"Alarms").size() == 3; }, 60s));
    EXPECT_EQ(Labels(StoredAfterClose()), Labels(lines));
    DeleteFileW(damaged.c_str());
    DeleteFileW(good.c_str());
}

// The search goes on one character after each hit, so overlapping hits count: "aaa" holds "aa"
// twice.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Reads the whole log anew on each call, so it can be polled. A log that does not exist yet gives
// an empty text, which callers take as no address opened.
std::string UrlLog() {
    const char* log = std::getenv("QUORVANT_URL_LOG");
    if (!log) return {};
    std::string path = std::string("Z:") + log;
    for (char& c : path)
        if (c == '/') c = '\\';
    // Sharing for writing lets the log be read while another process has it open to add to it.
    HANDLE f =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof(buffer), &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(f);
    return text;
}

TEST_F(MainWindowTest, TheHelpCommandsOpenTheirAddresses) {
    if (!std::getenv("QUORVANT_URL_LOG")) GTEST_SKIP() << "needs the test rig's browser stand-in (QUORVANT_URL_LOG)";
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    struct Case {
        std::initializer_list<WORD> keys; // after F10; empty: F1
        const char* url;
    } cases[] = {
        {{}, "https://quorvant.example/countdownclock/"},
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN}, "https://quorvant.example/"},
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN}, "https://nightjar.example/advanced-timer/"},
        {{VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, "https://quorvant.example/donate/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string line = std::string(c.url) + "\n";
        const size_t before = Occurrences(UrlLog(), line);
        if (c.keys.size() == 0) {
            SetForegroundWindow(main);
            e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, 5s);
            e2e::PressKey(VK_F1);
        } else {
            MenuKeys(main, c.keys);
        }
        EXPECT_TRUE(e2e::WaitUntil([&] { return Occurrences(UrlLog(), line) > before; }, 10s));
    }
}

// The rig's only tray icon sits at the right end of the taskbar.
RECT TrayIconArea() {
    // Callers check first that a taskbar exists. The area is in screen coordinates: 22 pixels
    // wide, and 2 pixels in from the bar's right, upper and lower edges.
    RECT bar{};
    GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &bar);
    return RECT{bar.right - 24, bar.top + 2, bar.right - 2, bar.bottom - 2};
}

void ClickScreen(POINT p) {
    static DWORD last = 0;
    // A press within the double-click time of the last one would be a double click.
    const DWORD since = GetTickCount() - last;
    if (last && since <= GetDoubleClickTime()) fwtest::Pump(GetDoubleClickTime() + 50 - since);
    fwtest::SettleCursor(p.x, p.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    last = GetTickCount();
}

std::vector<COLORREF> TrayIconPixels() {
    fwtest::ScreenPixels shot(TrayIconArea());
    std::vector<COLORREF> pixels;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) pixels.push_back(shot.At(x, y));
    return pixels;
}

// An empty tray area is the taskbar's plain ground.
bool TrayIconShows() {
    const std::vector<COLORREF> pixels = TrayIconPixels();
    return std::any_of(pixels.begin(), pixels.end(), [&](COLORREF c) { return c != pixels.front(); });
}

TEST_F(MainWindowTest, AProgramStartedInTheTrayShowsItsTrayIcon) {
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0);
    ASSERT_NE(e2e::StartAndWaitForWindow(process, L"", e2e::ProgramPath(), false), nullptr);
    if (!FindWindowW(L"Shell_TrayWnd", nullptr)) GTEST_SKIP() << "no taskbar";
    EXPECT_TRUE(e2e::WaitUntil(TrayIconShows, 5s));
}

TEST_F(MainWindowTest, TheTrayIconFollowsTheListAndALeftClickHidesAndShowsTheWindow) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    if (!FindWindowW(L"Shell_TrayWnd", nullptr)) GTEST_SKIP() << "no taskbar";
    const RECT area = TrayIconArea();
    auto picture = TrayIconPixels;
    // A shown window is painted before its tray icon is added.
    ASSERT_TRUE(e2e::WaitUntil(TrayIconShows, 5s));
    const std::vector<COLORREF> running = picture();
    // Tea, the only enabled timer, stopped: the stopped picture.
    HWND list = ListOf(main);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    std::vector<COLORREF> stopped;
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            stopped = picture();
            return stopped != running;
        },
        3s));
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return picture() == running; }, 3s));

    const POINT icon{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ClickScreen(icon);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(main); }, 3s));
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible"), 0u);
    ClickScreen(icon);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, 3s));
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible"), 1u);
}

TEST_F(MainWindowTest, TheDeveloperScreenshotSeriesFillsItsFolder) {
    const std::wstring folder = e2e::ProgramFolder() + L"\\Screenshots";
    // The series writes every language's pair; the folder goes again afterwards, or the package
    // would take it along.
    auto clear = [&] {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(folder), ec);
    };
    // Without the folder nothing happens.
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    clear();
    SetForegroundWindow(main);
    e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, 5s);
    auto series = [] {
        INPUT in[8] = {};
        const WORD keys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, 'K'};
        for (int i = 0; i < 4; ++i) {
            in[i].type = in[7 - i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = in[7 - i].ki.wVk = keys[i];
            in[7 - i].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        SendInput(8, in, sizeof(INPUT));
    };
    series();
    fwtest::Pump(1500); // a negative: the series, when it runs, has made its folder by now
    EXPECT_FALSE(e2e::FileExists(folder));
    clear();
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    series();
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(folder + L"\\main-de-dark.png"); }, 60s));
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::FileExists(folder + L"\\main-dark.png"); }, 60s));
    EXPECT_TRUE(e2e::FileExists(folder + L"\\main.png"));
    EXPECT_TRUE(e2e::FileExists(folder + L"\\main-de.png"));
    // Back in English with the labels as they were.
    std::vector<std::wstring> stored = StoredAfterClose();
    std::vector<std::wstring> labels;
    for (const std::wstring& line : stored) labels.push_back(ReadLabel(line));
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Tea 10 minutes", L"Timer 3", L"Walk"}));
    clear();
}

// The program's edit dialog once it is visible.
HWND WaitForEditDialog(DWORD processId) {
    HWND dialog = nullptr;
    e2e::WaitUntil([&] { return (dialog = ProcessWindow(processId, L"TAlarmForm")) != nullptr; }, 15s);
    return dialog;
}

// The dialog's one multi-line edit (the label), then its OK or Cancel button pressed.
std::wstring DialogLabel(HWND dialog) {
    HWND memo = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    // The substitute text matches no timer's label, so a missing box fails the caller's comparison
    // with a readable message.
    return memo ? e2e::WindowText(memo) : L"<no label box>";
}
void PressDialogButton(HWND dialog, const wchar_t* caption) {
    HWND button = FindWindowExW(dialog, nullptr, L"Button", caption);
    ASSERT_NE(button, nullptr) << "no button " << std::string(caption, caption + wcslen(caption));
    // Sends the dialog the message a button sends its parent when clicked. The caption has to
    // match exactly, so this works only while the program runs in English.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    e2e::WaitUntil([&] { return !IsWindowVisible(dialog); }, 5s);
}

TEST_F(MainWindowTest, EnterEditsTheSelectedTimerAndInsertAddsOne) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    SetForegroundWindow(main);
    Click(list, 300, h + h / 2); // Timer 3, on its text
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 1; }, 5s));
    e2e::PressKey(VK_RETURN);
    HWND dialog = WaitForEditDialog(process.Id());
    ASSERT_NE(dialog, nullptr) << "Enter opened no edit dialog";
    EXPECT_EQ(DialogLabel(dialog), L"Timer 3");
    PressDialogButton(dialog, L"Cancel");

    SetForegroundWindow(main);
    e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, 5s);
    e2e::PressKey(VK_INSERT);
    dialog = WaitForEditDialog(process.Id());
    ASSERT_NE(dialog, nullptr) << "Insert opened no edit dialog";
    HWND memo = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    ASSERT_NE(memo, nullptr);
    SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Stretch"));
    PressDialogButton(dialog, L"OK");
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 4; }, 5s));
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 4u);
    std::vector<std::wstring> labels;
    for (const std::wstring& line : stored) labels.push_back(ReadLabel(line));
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Stretch"), labels.end());
    // Enter changed nothing: Cancel.
    EXPECT_NE(std::find(stored.begin(), stored.end(), lines[1]), stored.end());
}

TEST_F(MainWindowTest, TheToolBarsButtonsRunTheirCommandsWhenClicked) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND bar = ToolBarOf(main), list = ListOf(main);
    auto click = [&](int index) {
        RECT r = ButtonRect(bar, index);
        SetForegroundWindow(main);
        Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Each click is followed by a wait for what its command does.
    };
    // tbAdd, tbEdit, tbClone, tbDelete, tbSepr1, tbCancelSnooze, tbOpenWebsite, tbSepr2, tbChangeTheme
    click(0);
    HWND dialog = WaitForEditDialog(process.Id());
    ASSERT_NE(dialog, nullptr) << "Add opened no edit dialog";
    PressDialogButton(dialog, L"Cancel");
    SendMessageW(list, LB_SETCURSEL, 1, 0); // Timer 3
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    click(1);
    dialog = WaitForEditDialog(process.Id());
    ASSERT_NE(dialog, nullptr) << "Edit opened no edit dialog";
    EXPECT_EQ(DialogLabel(dialog), L"Timer 3");
    PressDialogButton(dialog, L"Cancel");
    click(3);
    HWND box = nullptr;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (box = ProcessWindow(process.Id(), L"TKxMessageForm")) != nullptr; }, 5s));
    if (box) {
        SetForegroundWindow(box);
        e2e::WaitUntil([&] { return GetForegroundWindow() == box; }, 5s);
        e2e::PressKey(VK_RETURN);
    }
    EXPECT_TRUE(e2e::WaitUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 2; }, 5s));
    click(8);
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme") == 0u; }, 5s));
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 2u);
    for (const std::wstring& line : stored) EXPECT_NE(ReadLabel(line), L"Timer 3");
}

// The text of the rig taskbar's tray tooltip once it shows, hovering over the tray icon.
std::wstring TrayTip(POINT icon) {
    fwtest::SettleCursor(icon.x - 4, icon.y);
    SetCursorPos(icon.x, icon.y);
    std::wstring text;
    e2e::WaitUntil(
        [&] {
            for (HWND t = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); t;
                 t = FindWindowExW(nullptr, t, TOOLTIPS_CLASSW, nullptr)) {
                if (!IsWindowVisible(t)) continue;
                text = e2e::WindowText(t);
                if (!text.empty()) return true;
            }
            return false;
        },
        5s);
    SetCursorPos(icon.x, icon.y - 300); // away, so the tip hides
    e2e::WaitUntil(
        [&] {
            for (HWND t = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); t;
                 t = FindWindowExW(nullptr, t, TOOLTIPS_CLASSW, nullptr))
                if (IsWindowVisible(t) && !e2e::WindowText(t).empty()) return false;
            return true;
        },
        5s);
    return text;
}

TEST_F(MainWindowTest, TheTrayHintNamesTheNextTimerAndFollowsTheList) {
    // Tea rings in 600 s: the hint is its alarm moment and label.
    const DateTime due = ParseTimerLine(lines[0]).AlarmTime;
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    if (!FindWindowW(L"Shell_TrayWnd", nullptr)) GTEST_SKIP() << "no taskbar";
    const RECT area = TrayIconArea();
    const POINT icon{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ASSERT_TRUE(e2e::WaitUntil(TrayIconShows, 5s)); // added after the window's first paint
    EXPECT_EQ(TrayTip(icon), ShortDateText(due) + L" " + LongTimeText(due) + L" - Tea 10 minutes");
    // Tea stopped: no timer ahead.
    HWND list = ListOf(main);
    const std::vector<std::wstring> before = e2e::ReadRegistryList(L"Alarms");
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ReadRegistryList(L"Alarms") != before; }, 5s));
    EXPECT_EQ(TrayTip(icon), L"Quorvant");
}

TEST_F(MainWindowTest, ARightPressOnTheTogglePictureStopsTheTimerBeforeTheMenuOpens) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    HWND list = ListOf(main);
    const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    SetForegroundWindow(main);
    POINT p{20 + 12, h / 2}; // the toggle of Tea 10 minutes, running
    ClientToScreen(list, &p);
    fwtest::SettleCursor(p.x - 3, p.y);
    fwtest::SettleCursor(p.x, p.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, in, sizeof(INPUT));
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessWindow(process.Id(), L"#32768") != nullptr; }, 3s));
    e2e::PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitUntil([&] { return ProcessWindow(process.Id(), L"#32768") == nullptr; }, 3s));
    std::vector<std::wstring> stored = StoredAfterClose();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(ReadLabel(stored[0]), L"Tea 10 minutes");
    EXPECT_FALSE(ReadEnabled(stored[0]));
}

TEST_F(MainWindowTest, TheOnlineTimerOpensTheSelectedTimersLinkWhenTheLanguageHasItsAddress) {
    if (!std::getenv("QUORVANT_URL_LOG")) GTEST_SKIP() << "needs the test rig's browser stand-in (QUORVANT_URL_LOG)";
    // A copy of the program whose English file names an online timer, at an address of this run.
    ScratchFolder scratch;
    const std::wstring program = e2e::CopyProgramTo(scratch.File(L"Quorvant"));
    const std::string base = "https://timers.test/" + std::to_string(GetTickCount()) + "/";
    {
        HANDLE f = CreateFileW(scratch.File(L"Quorvant\\Langs\\en.txt").c_str(), FILE_APPEND_DATA, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        const std::string entry = "\r\n0163=" + base + "\r\n";
        DWORD n = 0;
        WriteFile(f, entry.data(), static_cast<DWORD>(entry.size()), &n, nullptr);
        CloseHandle(f);
    }
    HWND main = e2e::StartAndWaitForWindow(process, L"", program);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(fwtest::PumpUntilSteady(main)); // painted
    HWND bar = ToolBarOf(main), list = ListOf(main);
    SendMessageW(list, LB_SETCURSEL, 1, 0); // Timer 3: never started, 5 minutes
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    e2e::WaitUntil([&] { return ToolButtonText(bar, 6) == L"Online Timer"; }, 5s);
    // tbOpenWebsite shows with its text now.
    EXPECT_EQ(ToolButtonText(bar, 6), L"Online Timer");
    RECT r = ButtonRect(bar, 6);
    ASSERT_GT(r.right - r.left, 0);
    SetForegroundWindow(main);
    Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const std::string wanted = base + "timer/#countdown=00:05:00&enabled=0&seconds=300&title=Timer+3";
    EXPECT_TRUE(e2e::WaitUntil([&] { return UrlLog().find(wanted) != std::string::npos; }, 10s)) << UrlLog();
    EXPECT_TRUE(e2e::CloseProgram(process, program));
}

} // namespace
