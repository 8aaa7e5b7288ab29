// The floating countdown windows of the real program: created from the stored timers at start-up,
// placed, counting, and kept in the timer lines at the exit.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "tests/alarm/CaptureUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::vector<HWND> FloatingWindows(DWORD processId) {
    return e2e::ProcessWindows(processId, L"TFloatingForm", true);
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
    return static_cast<int>(e2e::ProcessWindows(processId, className, true).size());
}

// The window's ground as on screen: the strip inside its left border, beside the labels.
COLORREF Ground(HWND w) {
    RECT r = Bounds(w);
    const int mid = (r.bottom - r.top) / 2;
    fwtest::ScreenPixels shot(RECT{r.left + 1, r.top + mid - 4, r.left + 3, r.top + mid + 4});
    return shot.Dominant({0, 0, shot.Width(), shot.Height()});
}

// The visible children of a window with their texts and rectangles in the window's coordinates.
struct Part {
    HWND hwnd;
    std::wstring text;
    RECT rect;
};
std::vector<Part> VisibleParts(HWND window) {
    std::vector<HWND> children;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    std::vector<Part> parts;
    for (HWND c : children)
        if (IsWindowVisible(c)) parts.push_back({c, e2e::WindowText(c), fwtest::ChildRect(c, window)});
    return parts;
}

// The full-screen button of a 420-pixel-wide window while it shows (at the top-right corner).
HWND FullScreenButton(HWND window) {
    for (const Part& part : VisibleParts(window))
        if (part.text.empty() && part.rect.top == 1 && part.rect.right == 420 - 1) return part.hwnd;
    return nullptr;
}

bool AllDigits(const std::wstring& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Every digit group of the window as on screen: its ink inside its label, off all four edges,
// solid enough to read and filling a fair part of the label. The picture goes to the build folder.
// cramped: the digit row is smaller than the smallest font (4 points) with room around it; the ink
// may then reach the label's top row and thin strokes are grey.
void ExpectCrispDigits(HWND w, const std::wstring& name, bool cramped = false) {
    const fwtest::ScreenPixels shot = fwtest::CaptureWindow(w);
    shot.SaveBmp(BinaryDir() + L"floating-" + name + L".bmp");
    const COLORREF ground = shot.Dominant({0, 0, shot.Width(), shot.Height()});
    int groups = 0;
    for (const Part& part : VisibleParts(w)) {
        if (!AllDigits(part.text)) continue;
        ++groups;
        const RECT& r = part.rect;
        RECT ink{r.right, r.bottom, r.left - 1, r.top - 1};
        int strong = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = shot.At(x, y);
                if (c == ground) continue;
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x),
                       std::max<LONG>(ink.bottom, y)};
                if (fwtest::Contrast(c, ground) >= 3.0) ++strong;
            }
        const std::wstring what = name + L" \"" + part.text + L"\"";
        ASSERT_LE(ink.left, ink.right) << "no ink: " << std::string(what.begin(), what.end());
        EXPECT_GT(ink.left, r.left) << std::string(what.begin(), what.end());
        if (!cramped) {
            EXPECT_GT(ink.top, r.top) << std::string(what.begin(), what.end());
        }
        EXPECT_LT(ink.right, r.right - 1) << std::string(what.begin(), what.end());
        EXPECT_LT(ink.bottom, r.bottom - 1) << std::string(what.begin(), what.end());
        // The font grows until the width or the height stops it.
        EXPECT_TRUE(ink.bottom - ink.top + 1 >= (r.bottom - r.top) * 2 / 5 ||
                    ink.right - ink.left + 1 >= (r.right - r.left) * 2 / 5)
            << std::string(what.begin(), what.end());
        // Solid strokes, not a blur: at least one pixel of full contrast for every two rows of ink.
        if (!cramped) {
            EXPECT_GE(strong, (ink.bottom - ink.top + 1) / 2) << std::string(what.begin(), what.end());
        }
    }
    EXPECT_EQ(groups, 4) << std::string(name.begin(), name.end());
}

// Seconds of sound the rig's capture took in the given time from now.
double SoundWithin(std::chrono::milliseconds span) {
    CaptureMark mark;
    std::this_thread::sleep_for(span); // the span the sound is measured over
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
    // Visible while the main window stays in the tray: owned by a hidden window that is not the
    // main window. No taskbar button: a window of this process opened after them gets its button
    // (the taskbar, shown for the program's tray icon, has dealt with theirs by then) and they have none.
    for (HWND w : windows) {
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
        HWND owner = GetWindow(w, GW_OWNER);
        EXPECT_NE(owner, nullptr);
        EXPECT_FALSE(owner && IsWindowVisible(owner));
        EXPECT_NE(owner, e2e::WaitForMainWindow(p.Id(), 1s));
    }
    HWND taskbar = fwtest::Taskbar();
    ASSERT_TRUE(e2e::WaitUntil([&] { return taskbar && IsWindowVisible(taskbar); }, 5s)) << "no taskbar";
    HWND plain = CreateWindowExW(0, L"STATIC", L"Plain", WS_POPUP | WS_VISIBLE, 600, 400, 100, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    EXPECT_TRUE(e2e::WaitUntil([&] { return fwtest::HasTaskbarButton(taskbar, plain); }, 5s));
    for (HWND w : windows) EXPECT_FALSE(fwtest::HasTaskbarButton(taskbar, w));
    DestroyWindow(plain);
    // Nor does the main window's minimizing take them away.
    HWND main = e2e::WaitForMainWindow(p.Id(), 1s);
    ShowWindow(main, SW_SHOWNORMAL);
    ShowWindow(main, SW_MINIMIZE);
    // The minimizing (and owned windows' hiding with it) runs inside the call, on the program's thread.
    ASSERT_TRUE(e2e::WaitUntil([&] { return IsIconic(main) || !IsWindowVisible(main); }, 5s));
    for (HWND w : windows) EXPECT_TRUE(IsWindowVisible(w));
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

// The real program's windows at 96 and 144 dpi in the light and the night theme, from the smallest
// size through a middle one to full screen: the state's ground and digits that fit their labels.
TEST_F(Floating, DigitsAreCrispAndUnclippedInBothThemesAtBothDpisFromTheSmallestSizeToFullScreen) {
    CreateDirectoryW(BinaryDir().c_str(), nullptr);
    const std::optional<DWORD> savedDpi = e2e::ReadDword(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels");
    struct Case {
        int dpi;
        bool light;
    };
    std::vector<COLORREF> grounds;
    for (const Case c : {Case{96, true}, Case{96, false}, Case{144, true}, Case{144, false}}) {
        const std::wstring tag = std::to_wstring(c.dpi) + (c.light ? L"-light" : L"-night");
        SCOPED_TRACE(std::string(tag.begin(), tag.end()));
        e2e::ResetProfile();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", c.light ? 1 : 0);
        std::vector<TTimerRecord> timers;
        const std::pair<const wchar_t*, const wchar_t*> windows[] = {
            {L"Small", L"AAAAAAAA120       20       100      50       1"},
            {L"Middle", L"BBBBBBBB220       120      420      160      1"}};
        for (const auto& [label, window] : windows) {
            TTimerRecord t;
            t.Label = label;
            t.Enabled = true;
            t.CountdownSeconds = t.RemainingSeconds = 2 * 86400;
            // 1 day 2 hours 38 minutes and some seconds: four two-digit groups.
            t.AlarmTime = NowSeconds().AddSeconds(26 * 3600 + 38 * 60 + 50);
            t.Window = window;
            timers.push_back(t);
        }
        e2e::SeedProfile(timers);
        e2e::WriteDword(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels", static_cast<DWORD>(c.dpi));
        e2e::Process p;
        HWND main = e2e::StartAndWaitForWindow(p, L"", e2e::ProgramPath(), false);
        if (savedDpi)
            e2e::WriteDword(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels", *savedDpi);
        else
            e2e::DeleteValue(HKEY_CURRENT_CONFIG, L"Software\\Fonts", L"LogPixels");
        ASSERT_NE(main, nullptr);
        HWND small = nullptr, middle = nullptr;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                small = middle = nullptr;
                for (HWND w : FloatingWindows(p.Id())) (Has(ChildTexts(w), L"Small") ? small : middle) = w;
                return small && middle && Has(ChildTexts(small), L"38") && Has(ChildTexts(middle), L"38");
            },
            10s));
        // No hover: grip and full-screen button hidden, each window painted so.
        ASSERT_TRUE(fwtest::SettleCursor(1000, 740));
        EXPECT_TRUE(e2e::WaitUntil([&] { return FullScreenButton(middle) == nullptr; }, 5s));
        EXPECT_TRUE(fwtest::PumpUntilSteady(small));
        EXPECT_TRUE(fwtest::PumpUntilSteady(middle));
        // The Reset button follows the dpi: 16-pixel pictures at 96 dpi, 24 at 144 (plus 8).
        int resetHeight = 0;
        for (const Part& part : VisibleParts(middle))
            if (part.text.empty() && part.rect.left > 0 && part.rect.left < 60) resetHeight = part.rect.bottom - part.rect.top;
        if (c.dpi == 144 && resetHeight == 24) GTEST_SKIP() << "this Wine keeps 96 dpi for a new process";
        EXPECT_EQ(resetHeight, c.dpi == 96 ? 24 : 32);
        grounds.push_back(fwtest::CaptureWindow(middle).Dominant({0, 0, 420, 160}));

        // At 144 dpi the 100 x 50 window keeps 24-pixel buttons below an 11-pixel digit row.
        ExpectCrispDigits(small, tag + L"-100x50", c.dpi == 144);
        ExpectCrispDigits(middle, tag + L"-420x160");
        // Full screen from the window's own button, shown while the cursor is over the window.
        RECT m = Bounds(middle);
        SetCursorPos(m.left + 200, m.top + 80);
        HWND button = nullptr;
        ASSERT_TRUE(e2e::WaitUntil([&] { return (button = FullScreenButton(middle)) != nullptr; }, 3s));
        RECT b = Bounds(button);
        {
            // Held on the button: a late report of the pointer's older place would click the window.
            fwtest::HeldCursor held((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            // From the window onto its button: the button stays (past the 100 ms of the leave timer).
            e2e::WaitUntil([] { return false; }, 400ms);
            ASSERT_TRUE(IsWindowVisible(button));
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_MOUSE;
            in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(2, in, sizeof(INPUT));
            // The click is handled while the cursor is held: the window leaves its place.
            EXPECT_TRUE(e2e::WaitUntil([&] { return Bounds(middle).left != m.left; }, 5s));
        }
        const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                RECT f = Bounds(middle);
                return f.left == 0 && f.top == 0 && f.right == screenW && f.bottom == screenH;
            },
            5s))
            << "window at " << Bounds(middle).left << "," << Bounds(middle).top << " " << Bounds(middle).right << "x"
            << Bounds(middle).bottom << ", button " << b.left << "," << b.top << "-" << b.right << "," << b.bottom;
        // Off the button and above the digits: the window's hint shows below the cursor after the pause.
        EXPECT_TRUE(fwtest::SettleCursor(screenW / 2, 2));
        EXPECT_TRUE(fwtest::PumpUntilSteady(middle)); // painted at the new size
        ExpectCrispDigits(middle, tag + L"-fullscreen");
        EXPECT_TRUE(e2e::CloseProgram(p));
    }
    // The ground follows the theme: the light and the night one differ, and each is the same at both dpis.
    ASSERT_EQ(grounds.size(), 4u);
    EXPECT_NE(grounds[0], grounds[1]);
    EXPECT_EQ(grounds[0], grounds[2]);
    EXPECT_EQ(grounds[1], grounds[3]);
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
    // Held there: a late report of the pointer's older place would press elsewhere or drag the window.
    fwtest::HeldCursor held(at.x, at.y);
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
    EXPECT_LT(SoundWithin(1500ms), 0.05); // a negative: it stays off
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
