// The floating countdown windows of the real program: created from the stored timers at start-up,
// placed, counting, and kept in the timer lines at the exit.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

std::vector<HWND> FloatingWindows(DWORD processId) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t name[64] = {};
            GetClassNameW(hwnd, name, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == s->process && std::wstring(name) == L"TFloatingForm" && IsWindowVisible(hwnd))
                s->found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::wstring> ChildTexts(HWND window) {
    std::vector<std::wstring> texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(e2e::WindowText(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

RECT Bounds(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool Has(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class Floating : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        e2e::DeleteSettingsKey();
    }
    void TearDown() override { e2e::KillAllInstances(); }
};

TEST_F(Floating, StoredWindowsOpenCountAndANewOneCascadesBelow) {
    const DateTime now = NowSeconds();
    TTimerRecord placed;
    placed.Label = L"Tea";
    placed.Enabled = true;
    placed.CountdownSeconds = 26 * 3600;
    placed.RemainingSeconds = placed.CountdownSeconds;
    placed.AlarmTime = now.AddSeconds(26 * 3600 + 30);
    placed.Window = L"AAAAAAAA1100      100      250      80       1";
    TTimerRecord fresh = placed;
    fresh.Label = L"Eggs";
    fresh.Window = L"BBBBBBBB2";
    fresh.AlarmTime = placed.AlarmTime.AddSeconds(60); // sorted after Tea: the second window
    fresh.CountdownSeconds = fresh.RemainingSeconds = placed.CountdownSeconds + 60;
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
    e2e::WriteRegistryList(L"Alarms", {FormatTimerLine(placed), FormatTimerLine(fresh)});

    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"", e2e::ProgramPath(), false), nullptr);
    ASSERT_TRUE(e2e::WaitUntil([&] { return FloatingWindows(p.Id()).size() == 2; }, 10s));
    std::vector<HWND> windows = FloatingWindows(p.Id());
    HWND tea = nullptr, eggs = nullptr;
    for (HWND w : windows) (Has(ChildTexts(w), L"Tea") ? tea : eggs) = w;
    ASSERT_TRUE(tea && eggs);
    // Visible while the main window stays in the tray; no taskbar button, no owner.
    for (HWND w : windows) {
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
    }
    RECT a = Bounds(tea), b = Bounds(eggs);
    EXPECT_EQ(a.left, 100);
    EXPECT_EQ(a.top, 100);
    EXPECT_EQ(a.right - a.left, 250);
    EXPECT_EQ(a.bottom - a.top, 80);
    EXPECT_EQ(b.left, 100);
    EXPECT_EQ(b.top, 179);
    EXPECT_EQ(b.right - b.left, 250);
    // The tick shows 1 day 2 hours (and some seconds) under DAY HOUR MIN SEC.
    EXPECT_TRUE(e2e::WaitUntil([&] { return Has(ChildTexts(tea), L"01") && Has(ChildTexts(tea), L"02"); }, 5s));
    for (const wchar_t* head : {L"DAY", L"HOUR", L"MIN", L"SEC"}) EXPECT_TRUE(Has(ChildTexts(tea), head)) << head;

    ASSERT_TRUE(e2e::CloseProgram(p));
    // The new window's place went into its line.
    bool found = false;
    for (const std::wstring& line : e2e::ReadRegistryList(L"Alarms"))
        if (ReadLabel(line) == L"Eggs") {
            found = true;
            EXPECT_EQ(ReadWindow(line), L"BBBBBBBB2100      179      250      80       1");
        }
    EXPECT_TRUE(found);
}

} // namespace
