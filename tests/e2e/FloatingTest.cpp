// The floating countdown windows of the real program: created from the stored timers at start-up,
// placed, counting, and kept in the timer lines at the exit.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "tests/alarm/CaptureUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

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

// Visible top-level windows of a class in the process.
int VisibleWindowsOfClass(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD process;
        const wchar_t* cls;
        int found = 0;
    } search{processId, className};
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t name[64] = {};
            GetClassNameW(hwnd, name, 64);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == s->process && std::wstring(name) == s->cls && IsWindowVisible(hwnd)) ++s->found;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The window's ground as on screen: the strip inside its left border, beside the labels.
COLORREF Ground(HWND w) {
    RECT r = Bounds(w);
    const int mid = (r.bottom - r.top) / 2;
    fwtest::ScreenPixels shot(RECT{r.left + 1, r.top + mid - 4, r.left + 3, r.top + mid + 4});
    return shot.Dominant({0, 0, shot.Width(), shot.Height()});
}

// Seconds of sound the rig's capture took in the given time from now.
double SoundWithin(std::chrono::milliseconds span) {
    CaptureMark mark;
    std::this_thread::sleep_for(span);
    return Measure(mark.SamplesSince()).soundSeconds;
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

// The timer of an always-on-top floating window fires with ShowMessage off: the window blinks in
// place of the notification window and the pop-up alert, and a click on it ends alarm and sound.
TEST_F(Floating, AnAlarmWithoutTheMessageBlinksTheWindowAndAClickOnItEndsAlarmAndSound) {
    TTimerRecord t;
    t.Label = L"Tea";
    t.Enabled = true;
    t.ShowMessage = false;
    t.CountdownSeconds = t.RemainingSeconds = 60;
    t.OnZeroOccurs = OnZero::Stop;
    t.Sound = L"Glow";
    t.SoundLoop = true;
    t.Window = L"AAAAAAAA1300      300      250      80       1";
    // Room for the start-up before the alarm's second.
    t.AlarmTime = NowSeconds().AddSeconds(6);
    e2e::SeedProfile({t});

    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"", e2e::ProgramPath(), false), nullptr);
    HWND w = nullptr;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            auto found = FloatingWindows(p.Id());
            w = found.empty() ? nullptr : found.front();
            return w != nullptr;
        },
        10s));
    ASSERT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The ground before the alarm; the window must be painted and on top of everything by now.
    COLORREF normal = CLR_INVALID;
    int same = 0;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            const COLORREF c = Ground(w);
            same = c == normal && c != CLR_INVALID ? same + 1 : 0;
            normal = c;
            return same >= 5;
        },
        5s));
    ASSERT_GE(t.AlarmTime.MillisecondsSince(NowWithMilliseconds()), 500) << "the start-up took too long";

    // The blink: the other colour at the alarm's second, then the normal one, then the other again.
    COLORREF blink = normal;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (blink = Ground(w)) != normal; }, 15s)) << "no blinking";
    EXPECT_TRUE(e2e::WaitUntil([&] { return Ground(w) == normal; }, 2s));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Ground(w) == blink; }, 2s));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Ground(w) == normal; }, 2s));

    // The sound plays; neither the notification window nor a pop-up alert shows.
    ASSERT_TRUE(CaptureMark().Available()) << "no audio capture (QUORVANT_AUDIO_CAPTURE)";
    EXPECT_TRUE(e2e::WaitUntil([&] { return SoundWithin(500ms) > 0.2; }, 10s)) << "no alarm sound";
    EXPECT_EQ(VisibleWindowsOfClass(p.Id(), L"TWakeupForm"), 0);
    EXPECT_EQ(VisibleWindowsOfClass(p.Id(), L"QuorvantAlertWindow"), 0);

    // A click on the window, as the hand gives it: away from the grip and the full-screen button.
    RECT r = Bounds(w);
    POINT at{r.left + (r.right - r.left) / 3, r.top + (r.bottom - r.top) / 2};
    SetCursorPos(at.x, at.y);
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            POINT c;
            GetCursorPos(&c);
            HWND under = WindowFromPoint(c);
            return c.x == at.x && c.y == at.y && (under == w || GetAncestor(under, GA_ROOT) == w);
        },
        3s));
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));

    // The sound ends and stays off; the blinking stops.
    EXPECT_TRUE(e2e::WaitUntil([&] { return SoundWithin(500ms) < 0.02; }, 10s)) << "the sound goes on";
    EXPECT_LT(SoundWithin(1500ms), 0.05);
    int steady = 0;
    EXPECT_TRUE(e2e::WaitUntil([&] { return (Ground(w) == normal ? ++steady : steady = 0) >= 30; }, 5s))
        << "still blinking";
    // The click ended the alarm: it opened no edit dialog, and nothing else showed.
    EXPECT_EQ(VisibleWindowsOfClass(p.Id(), L"TAlarmForm"), 0);
    EXPECT_EQ(VisibleWindowsOfClass(p.Id(), L"TWakeupForm"), 0);
    EXPECT_EQ(VisibleWindowsOfClass(p.Id(), L"QuorvantAlertWindow"), 0);

    ASSERT_TRUE(e2e::CloseProgram(p));
    // The countdown ran out: stopped at its full length, its window kept where it was.
    const std::vector<std::wstring> lines = e2e::ReadRegistryList(L"Alarms");
    ASSERT_EQ(lines.size(), 1u);
    const TTimerRecord stored = ParseTimerLine(lines[0]);
    EXPECT_FALSE(stored.Enabled);
    EXPECT_EQ(stored.RemainingSeconds, 60);
    EXPECT_EQ(stored.Window, t.Window);
}

} // namespace
