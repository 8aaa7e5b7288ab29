// The alarm as the user meets it: the real Quorvant.exe under Wine fires a countdown, shows the
// notification window or a pop-up alert, plays the sound into the rig's capture, snoozes and ends.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "tests/alarm/CaptureUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

// The notification window's controls, in the order the form creates them.
enum ControlId { kOverdue = 100, kTime, kInfo, kSnooze, kOk };

TTimerRecord Countdown(const std::wstring& label, DateTime zero) {
    TTimerRecord r;
    r.Label = label;
    r.Enabled = true;
    r.ShowMessage = true;
    r.Snooze = true;
    r.CountdownSeconds = 60;
    r.RemainingSeconds = 60;
    r.AlarmTime = zero;
    r.OnZeroOccurs = OnZero::Stop;
    r.Sound = L"Glow";
    r.SoundLoop = true;
    return r;
}

HWND WakeupWindow(DWORD pid) {
    auto windows = e2e::ProcessWindows(pid, L"TWakeupForm");
    return windows.empty() ? nullptr : windows.front();
}

HWND VisibleAlert(DWORD pid) {
    for (HWND w : e2e::ProcessWindows(pid, L"QuorvantAlertWindow"))
        if (IsWindowVisible(w)) return w;
    return nullptr;
}

// The notification window of process pid, once it is made and shown. Both wait in steps of a
// millisecond, so the moment the window shows is seen within a millisecond or two.
HWND WaitShown(DWORD pid, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (HWND w = WakeupWindow(pid); w && IsWindowVisible(w)) return w;
        if (std::chrono::steady_clock::now() >= end) return nullptr;
        std::this_thread::sleep_for(1ms);
    }
}

bool WaitVisible(HWND window, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!IsWindowVisible(window)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::wstring Text(HWND window, int id) {
    return e2e::WindowText(GetDlgItem(window, id));
}

// The share of the reference's ink (its pixels that differ from its ground) that the screen still
// shows in the same rectangle: near 1 while the window is on screen there, near 0 once covered.
double InkShown(const fwtest::ScreenPixels& now, const fwtest::ScreenPixels& reference) {
    if (now.Width() != reference.Width() || now.Height() != reference.Height() || now.Width() == 0) return 0;
    const COLORREF ground = reference.Dominant(RECT{0, 0, reference.Width(), reference.Height()});
    int ink = 0, same = 0;
    for (int y = 0; y < now.Height(); ++y)
        for (int x = 0; x < now.Width(); ++x)
            if (reference.At(x, y) != ground) {
                ++ink;
                same += now.At(x, y) == reference.At(x, y);
            }
    return ink ? double(same) / ink : 0;
}

RECT ScreenRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Pressed and let go as a hand does, with the window's handling of the press in between.
void MouseClick(POINT at, bool right = false) {
    fwtest::SettleCursor(at.x, at.y);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &in, sizeof(INPUT));
    e2e::WaitUntil([] { return false; }, 100ms); // held as a hand holds it: the press is handled before the release
    in.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(INPUT));
}

// A visible menu pop-up of the process (the system's menu class).
bool MenuOpen(DWORD pid) {
    return !e2e::ProcessWindows(pid, L"#32768", true).empty();
}

void Click(HWND window, int id) {
    PostMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
}

// What the program does to the system, watched from outside as it happens: the "monitor power"
// commands its main thread's windows are sent (the watch library's hook, loaded into the program)
// and the synthetic mouse moves (a low-level mouse hook of this thread), each with the moment it
// arrived, in milliseconds after origin. Messages are handled while Watch runs.
class SystemWatch {
public:
    SystemWatch(DWORD programThread, DateTime origin) : origin_(origin) {
        current_ = this;
        WNDCLASSW wc{};
        wc.lpfnWndProc = SinkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuorvantMessageWatchSink";
        RegisterClassW(&wc);
        sink_ = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        library_ = LoadLibraryW(L"quorvant_message_watch.dll");
        FARPROC found = library_ ? GetProcAddress(library_, "QuorvantWatchCallWndProc") : nullptr;
        auto proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(found));
        if (proc) callHook_ = SetWindowsHookExW(WH_CALLWNDPROC, proc, library_, programThread);
        mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, GetModuleHandleW(nullptr), 0);
    }
    ~SystemWatch() {
        if (callHook_) UnhookWindowsHookEx(callHook_);
        if (mouseHook_) UnhookWindowsHookEx(mouseHook_);
        if (sink_) DestroyWindow(sink_);
        if (library_) FreeLibrary(library_);
        current_ = nullptr;
    }
    SystemWatch(const SystemWatch&) = delete;
    SystemWatch& operator=(const SystemWatch&) = delete;

    bool Active() const { return sink_ && callHook_ && mouseHook_; }
    // What the program does in a span of its own rules is watched the whole span.
    void Watch(std::chrono::milliseconds duration) {
        e2e::WaitUntil([] { return false; }, duration);
    }
    const std::vector<int64_t>& PowerOn() const { return powerOn_; }
    const std::vector<int64_t>& Nudges() const { return nudges_; }
    // The class of the window each command went to.
    const std::vector<std::wstring>& PowerTargets() const { return powerTargets_; }

private:
    static constexpr UINT kWatchReport = WM_APP + 0x51;
    int64_t Since() const { return NowWithMilliseconds().MillisecondsSince(origin_); }
    static LRESULT CALLBACK SinkProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == kWatchReport && current_ && static_cast<LPARAM>(wp) == -1) {
            current_->powerOn_.push_back(current_->Since());
            wchar_t cls[64] = {};
            GetClassNameW(reinterpret_cast<HWND>(lp), cls, 64);
            current_->powerTargets_.push_back(cls);
        }
        return DefWindowProcW(w, msg, wp, lp);
    }
    static LRESULT CALLBACK MouseProc(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
        if (code == HC_ACTION && wp == WM_MOUSEMOVE && (m->flags & LLMHF_INJECTED) && current_)
            current_->nudges_.push_back(current_->Since());
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    static inline SystemWatch* current_ = nullptr;
    DateTime origin_;
    HWND sink_ = nullptr;
    HMODULE library_ = nullptr;
    HHOOK callHook_ = nullptr, mouseHook_ = nullptr;
    std::vector<int64_t> powerOn_, nudges_;
    std::vector<std::wstring> powerTargets_;
};

class Wakeup : public ::testing::Test {
protected:
    void SetUp() override { e2e::ResetProfile(); }
    void TearDown() override { e2e::KillAllInstances(); }

    static void SeedProfile(const std::vector<TTimerRecord>& timers) { e2e::SeedProfile(timers); }
    // Starts the program and returns its main window; the notification window is made at the
    // first alarm.
    HWND Start() { return main_ = e2e::StartAndWaitForWindow(process_, L""); }
    HWND WaitShown(std::chrono::milliseconds timeout) { return ::WaitShown(process_.Id(), timeout); }

    e2e::Process process_;
    HWND main_ = nullptr;
};

TEST_F(Wakeup, ACountdownShowsTheWindowAtItsSecondWithTheSoundAndOkEndsBoth) {
    DateTime zero = NowSeconds().AddSeconds(4);
    TTimerRecord timer = Countdown(L"Tea is ready", zero);
    // Wine has no endpoint volume and no monitor power: both are tried and the alarm goes on.
    timer.VolumeOn = timer.MonitorOn = true;
    timer.VolumeLevel = 80;
    SeedProfile({timer});
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(WakeupWindow(process_.Id()), nullptr) << "made before its first alarm";
    CaptureMark mark;

    HWND w = WaitShown(15s);
    ASSERT_NE(w, nullptr);
    int64_t latency = NowWithMilliseconds().MillisecondsSince(zero);
    EXPECT_GE(latency, 0);
    EXPECT_LT(latency, 1000) << "not in the alarm's second";
    // Then the 100 ms pause and the move to the front.
    bool front = e2e::WaitUntil([&] { return GetForegroundWindow() == w; }, 3s);
    EXPECT_TRUE(front);

    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(e2e::WindowText(w), L"Quorvant");
    EXPECT_EQ(Text(w, kInfo), L"Tea is ready");
    EXPECT_EQ(Text(w, kSnooze), L"Snooze (9 min.)");
    EXPECT_EQ(Text(w, kOk), L"OK");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, kSnooze)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, kOk)));
    // The tick refreshes the clock every second while the window shows.
    EXPECT_TRUE(e2e::WaitUntil([&] { return !Text(w, kTime).empty(); }, 3s));
    ASSERT_TRUE(mark.Available()) << "no audio capture (QUORVANT_AUDIO_CAPTURE)";
    EXPECT_TRUE(mark.WaitForSound(0.5)) << Measure(mark.SamplesSince()).soundSeconds; // still playing: no settling

    Click(w, kOk);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    WaitForQuiet();
    CaptureMark after;
    std::this_thread::sleep_for(1500ms); // a negative: the sound stays off
    EXPECT_LT(Measure(after.SamplesSince()).soundSeconds, 0.05);
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

// An alarm due a few seconds after the start has its sound path made ready after the first paint:
// the silent sound is in the capture before the alarm's second, and the alarm's sound follows.
TEST_F(Wakeup, AnAlarmDueSoonAfterTheStartHasTheSoundPathReadyBeforeItsSecond) {
    DateTime zero = NowSeconds().AddSeconds(8);
    SeedProfile({Countdown(L"Tea is ready", zero)});
    CaptureMark mark;
    ASSERT_TRUE(mark.Available()) << "no audio capture (QUORVANT_AUDIO_CAPTURE)";
    ASSERT_NE(Start(), nullptr);
    ASSERT_LT(NowWithMilliseconds(), zero.AddSeconds(-1)) << "started too late to tell";
    std::vector<int16_t> early;
    e2e::WaitUntil(
        [&] {
            // The capture first, then the clock: what was seen was recorded before that moment.
            std::vector<int16_t> recorded = mark.SamplesSince();
            if (!(NowWithMilliseconds() < zero)) return true;
            early = std::move(recorded);
            return !early.empty();
        },
        15s);
    EXPECT_FALSE(early.empty()) << "nothing recorded before the alarm's second";
    EXPECT_EQ(Measure(early).soundSeconds, 0);

    CaptureMark atSecond;
    ASSERT_NE(WaitShown(15s), nullptr);
    EXPECT_TRUE(atSecond.WaitForSound(0.5));
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, WithoutTheMessageAPopUpAlertInTheCornerEndsTheAlarmWhenClicked) {
    DateTime zero = NowSeconds().AddSeconds(4);
    TTimerRecord timer = Countdown(L"Stretch your legs", zero);
    timer.ShowMessage = false;
    SeedProfile({timer});
    ASSERT_NE(Start(), nullptr);
    CaptureMark mark;

    HWND alert = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (alert = VisibleAlert(process_.Id())) != nullptr; }, 15s));
    EXPECT_FALSE(IsWindowVisible(WakeupWindow(process_.Id())));
    std::wstring text = e2e::WindowText(alert);
    EXPECT_NE(text.find(LongTimeText(zero)), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Stretch your legs"), std::wstring::npos) << text;
    EXPECT_TRUE(GetWindowLongW(alert, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Near the bottom-right corner of the work area.
    RECT work, r;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(alert, &r);
    EXPECT_LE(work.right - r.right, 32);
    EXPECT_LE(work.bottom - r.bottom, 32);
    EXPECT_GE(r.left, work.left);
    ASSERT_TRUE(mark.Available()) << "no audio capture (QUORVANT_AUDIO_CAPTURE)";
    EXPECT_TRUE(mark.WaitForSound(0.5)) << Measure(mark.SamplesSince()).soundSeconds; // still playing: no settling

    RECT client;
    GetClientRect(alert, &client);
    PostMessageW(alert, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 3, client.bottom - 6));
    ASSERT_TRUE(e2e::WaitUntil([&] { return VisibleAlert(process_.Id()) == nullptr; }, 5s));
    WaitForQuiet();
    CaptureMark after;
    std::this_thread::sleep_for(1500ms); // a negative: the sound stays off
    EXPECT_LT(Measure(after.SamplesSince()).soundSeconds, 0.05);
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, TwoAlarmsWhileTheWindowIsOpenAreListedNewestFirst) {
    DateTime zero = NowSeconds().AddSeconds(4);
    SeedProfile({Countdown(L"First", zero), Countdown(L"Second", zero.AddSeconds(2))});
    ASSERT_NE(Start(), nullptr);
    HWND w = WaitShown(15s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w, kInfo), L"First");
    std::wstring summary = LongTimeText(zero.AddSeconds(2)) + L" - Second\r\n" + LongTimeText(zero) + L" - First";
    EXPECT_TRUE(e2e::WaitUntil([&] { return Text(w, kInfo) == summary; }, 10s)) << Text(w, kInfo);
    EXPECT_TRUE(IsWindowVisible(w));
    Click(w, kOk);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, SnoozeBringsTheSameAlarmBackAndDeletingTheTimerEndsItsSnooze) {
    DateTime zero = NowSeconds().AddSeconds(4);
    SeedProfile({Countdown(L"Nap", zero)});
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"SnoozeTime", 2);
    e2e::WriteRegistryList(L"ExceptMessage", {L"Delete rows"}); // the delete question is not asked
    ASSERT_NE(Start(), nullptr);
    HWND w = WaitShown(15s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w, kSnooze), L"Snooze (0 min.)");

    Click(w, kSnooze);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    auto snoozed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitVisible(w, 6s));
    auto period = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - snoozed);
    EXPECT_GE(period.count(), 1500);
    EXPECT_EQ(Text(w, kInfo), L"Nap");

    // Snoozed again, then the timer is deleted in the main window: its snooze goes with it.
    Click(w, kSnooze);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    const auto snoozedAgain = std::chrono::steady_clock::now();
    SetForegroundWindow(main_);
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main_; }, 3s));
    INPUT keys[4] = {};
    for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = VK_DELETE;
    keys[2].ki.wVk = VK_DELETE;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_CONTROL;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
    ASSERT_TRUE(e2e::WaitUntil([] { return e2e::ReadRegistryList(L"Alarms").empty(); }, 5s));
    // A negative: the 2-second snooze would have brought the window back by now, with time to spare.
    e2e::WaitUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                             snoozedAgain + 3500ms - std::chrono::steady_clock::now()));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, CancelSnoozeInTheMainWindowKeepsTheSnoozedAlarmAway) {
    DateTime zero = NowSeconds().AddSeconds(4);
    SeedProfile({Countdown(L"Nap", zero)});
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"SnoozeTime", 5);
    ASSERT_NE(Start(), nullptr);
    HWND w = WaitShown(15s);
    ASSERT_NE(w, nullptr);
    Click(w, kSnooze);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    const auto snoozed = std::chrono::steady_clock::now();

    // Options > Snooze > Cancel Snooze, the first item of the submenu while a snooze runs.
    SetForegroundWindow(main_);
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main_; }, 3s));
    for (WORD k : {WORD(VK_F10), WORD(VK_RIGHT), WORD(VK_RIGHT), WORD(VK_DOWN), WORD(VK_RIGHT), WORD(VK_RETURN)}) e2e::PressKey(k);
    // A negative: the 5-second snooze would have brought the window back by now, with time to spare.
    e2e::WaitUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                             snoozed + 7s - std::chrono::steady_clock::now()));
    EXPECT_FALSE(IsWindowVisible(w)) << "the snoozed alarm came back";
    EXPECT_TRUE(e2e::CloseProgram(process_));
    // The command was Cancel Snooze, not one of the snooze lengths below it.
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"SnoozeTime"), 5u);
}

TEST_F(Wakeup, AnOpenAlarmSwitchesTheMonitorOnOnItsSecondsAndItsClockCountsEverySecond) {
    DateTime zero = NowSeconds().AddSeconds(5);
    TTimerRecord timer = Countdown(L"Monitor", zero);
    timer.MonitorOn = true;
    timer.Sound.clear(); // the window without a sound: nothing else wakes the program
    SeedProfile({timer});
    ASSERT_NE(Start(), nullptr);
    SystemWatch watch(GetWindowThreadProcessId(main_, nullptr), zero);
    ASSERT_TRUE(watch.Active()) << "the watch hooks could not be set";
    HWND w = WaitShown(15s);
    ASSERT_NE(w, nullptr);

    // Power on at once and every 5 s until 25 s; the mouse nudged at 0 and 5 s; nothing after.
    watch.Watch(std::chrono::milliseconds(32000 - NowWithMilliseconds().MillisecondsSince(zero)));
    const std::vector<int64_t>& power = watch.PowerOn();
    ASSERT_EQ(power.size(), 6u) << "monitor power-on commands";
    EXPECT_GE(power[0], 0);
    EXPECT_LT(power[0], 2000);
    for (size_t k = 1; k < power.size(); ++k) EXPECT_NEAR(power[k] - power[0], 5000 * int64_t(k), 1000) << k;
    for (const std::wstring& target : watch.PowerTargets()) EXPECT_EQ(target, L"QuorvantApplication");
    const std::vector<int64_t>& nudges = watch.Nudges();
    ASSERT_EQ(nudges.size(), 2u) << "synthetic mouse moves";
    EXPECT_NEAR(nudges[0], power[0], 500);
    EXPECT_NEAR(nudges[1], power[1], 500);

    // While the window is open the program's tick moves its clock on every second: the same call
    // that shows the overdue label from a minute on (the window's own test drives that with its
    // clock, so no test waits a real minute). Not a minute late yet, the label is hidden.
    const std::wstring shown = Text(w, kTime);
    EXPECT_TRUE(e2e::WaitUntil([&] { return Text(w, kTime) != shown; }, 3s)) << "the clock counts every second";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, kOverdue)));

    Click(w, kOk);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

// The notification window stays in front of every window until it is answered: a click on the
// main window's menu bar (which activates the main window) or a floating window in full screen
// never hides it. What counts is the screen: its label's pixels are still there afterwards.
class WakeupInFront : public Wakeup {
protected:
    // The alarm's window (the notification window, or the pop-up alert without the message) is
    // shown and painted; the pixels of an area of it on screen are kept as the reference.
    void Ring(HWND window, const RECT& area) {
        area_ = area;
        fwtest::ScreenPixels last;
        int steady = 0; // the alert fades in: the reference is taken once two captures agree
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                fwtest::ScreenPixels now(area_);
                steady = InkShown(now, last) == 1.0 ? steady + 1 : 0;
                last = now;
                return steady >= 3 && IsWindowVisible(window);
            },
            3s));
        reference_ = last;
    }
    // Waits (up to the timeout) for the area to be on screen as it was.
    bool OnScreen(const std::wstring& shot) {
        bool shown = e2e::WaitUntil([&] { return InkShown(fwtest::ScreenPixels(area_), reference_) > 0.95; }, 3s);
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        fwtest::ScreenPixels(screen).SaveBmp(BinaryDir() + L"e2e-wakeup-" + shot + L".bmp");
        return shown;
    }

    RECT area_{};
    fwtest::ScreenPixels reference_;
};

TEST_F(WakeupInFront, AClickOnTheMainWindowsMenuBarLeavesTheAlarmOnScreen) {
    for (bool message : {true, false}) {
        SCOPED_TRACE(message ? "notification window" : "pop-up alert");
        const std::wstring tag = message ? L"" : L"alert-";
        TTimerRecord timer = Countdown(L"Tea is ready", NowSeconds().AddSeconds(4));
        timer.ShowMessage = message;
        SeedProfile({timer});
        ASSERT_NE(Start(), nullptr);
        // The main window under the middle of the screen, where the notification window comes,
        // and under the corner of the work area, where the alert comes.
        RECT work;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        SetWindowPos(main_, nullptr, 40, 40, work.right - 40, work.bottom - 40, SWP_NOZORDER | SWP_NOACTIVATE);
        HWND shown = nullptr, w = nullptr;
        if (message) {
            ASSERT_NE(w = WaitShown(15s), nullptr);
            ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == w; }, 3s));
            shown = GetDlgItem(w, kInfo);
        } else {
            ASSERT_TRUE(e2e::WaitUntil([&] { return (shown = VisibleAlert(process_.Id())) != nullptr; }, 15s));
            // Faded in.
            ASSERT_TRUE(e2e::WaitUntil(
                [&] {
                    BYTE alpha = 0;
                    DWORD flags = 0;
                    return GetLayeredWindowAttributes(shown, nullptr, &alpha, &flags) && alpha == 250;
                },
                3s));
        }
        Ring(shown, ScreenRect(shown));
        ASSERT_TRUE(OnScreen(tag + L"front")) << "the reference itself is not stable";

        // "File" on the menu bar, just above the client area and left of the alarm.
        POINT client{0, 0};
        ClientToScreen(main_, &client);
        const POINT file{client.x + 12, client.y - GetSystemMetrics(SM_CYMENU) / 2};
        MouseClick(file);
        ASSERT_TRUE(e2e::WaitUntil([&] { return MenuOpen(process_.Id()); }, 3s)) << "the menu did not open";
        EXPECT_TRUE(OnScreen(tag + L"menu-open"));
        e2e::PressKey(VK_ESCAPE);
        e2e::PressKey(VK_ESCAPE);
        ASSERT_TRUE(e2e::WaitUntil([&] { return !MenuOpen(process_.Id()); }, 3s));
        EXPECT_TRUE(OnScreen(tag + L"menu-closed"));
        // Clicks on the main window's list: the main window already active, and once more after
        // the notification window was clicked (and activated) again. (A click on the alert would
        // end the alarm.)
        const POINT list{client.x + 30, client.y + 600};
        MouseClick(list);
        EXPECT_TRUE(OnScreen(tag + L"list-clicked"));
        if (message) {
            MouseClick({(area_.left + area_.right) / 2, (area_.top + area_.bottom) / 2});
            ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == w; }, 3s));
            MouseClick(list);
            ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main_; }, 3s));
            EXPECT_TRUE(OnScreen(tag + L"list-clicked-after-alarm"));
        }

        e2e::KillAllInstances();
        e2e::ResetProfile();
    }
}

TEST_F(WakeupInFront, AFloatingWindowInFullScreenLeavesItForTheAlarm) {
    for (bool message : {true, false}) {
        SCOPED_TRACE(message ? "notification window" : "pop-up alert");
        // The timer's own floating window in full screen, the main window in the tray.
        TTimerRecord timer = Countdown(L"Tea is ready", NowSeconds().AddSeconds(8));
        timer.ShowMessage = message;
        timer.Window = L"AAAAAAAA1300      300      250      80       0";
        SeedProfile({timer});
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0);
        main_ = e2e::StartAndWaitForWindow(process_, L"", e2e::ProgramPath(), false);
        ASSERT_NE(main_, nullptr);
        HWND floating = nullptr;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                auto found = e2e::ProcessWindows(process_.Id(), L"TFloatingForm", true);
                floating = found.empty() ? nullptr : found.front();
                return floating != nullptr;
            },
            10s));
        // Full Screen, the third item of the window's menu.
        MouseClick({400, 340}, true);
        ASSERT_TRUE(e2e::WaitUntil([&] { return MenuOpen(process_.Id()); }, 3s));
        for (WORD k : {WORD(VK_DOWN), WORD(VK_DOWN), WORD(VK_DOWN), WORD(VK_RETURN)}) e2e::PressKey(k);
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        auto fullScreen = [&] {
            const RECT r = ScreenRect(floating);
            return EqualRect(&screen, &r) != FALSE;
        };
        ASSERT_TRUE(e2e::WaitUntil(fullScreen, 3s)) << "the floating window is not in full screen";

        // The alarm: the floating window goes back to its place, and the notification window's
        // label or the alert is on screen: the window's ground with the text's ink on it.
        HWND w = nullptr, alert = nullptr;
        if (message) {
            ASSERT_NE(w = WaitShown(15s), nullptr);
        } else {
            ASSERT_TRUE(e2e::WaitUntil([&] { return (alert = VisibleAlert(process_.Id())) != nullptr; }, 15s));
        }
        EXPECT_TRUE(e2e::WaitUntil([&] { return !fullScreen(); }, 3s));
        RECT area = ScreenRect(message ? GetDlgItem(w, kInfo) : alert);
        InflateRect(&area, -4, -4); // inside the alert's border
        const COLORREF ground = message ? GetSysColor(COLOR_WINDOW) : CLR_INVALID;
        auto shown = [&] {
            fwtest::ScreenPixels now(area);
            const RECT all{0, 0, now.Width(), now.Height()};
            const COLORREF dominant = now.Dominant(all);
            return (ground == CLR_INVALID || dominant == ground) &&
                   fwtest::Contrast(now.Ink(all, dominant), dominant) > 7;
        };
        EXPECT_TRUE(e2e::WaitUntil(shown, 3s));
        fwtest::ScreenPixels(screen).SaveBmp(BinaryDir() + L"e2e-wakeup-over-full-screen" +
                                             (message ? L"" : L"-alert") + L".bmp");

        e2e::KillAllInstances();
        e2e::ResetProfile();
    }
}

// "Always on Top": another program's window, clicked after the main window, does not cover it.
TEST_F(Wakeup, AlwaysOnTopKeepsTheMainWindowOverAnotherProgramsWindowClickedAfterIt) {
    SeedProfile({});
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"StayOnTop", 1);
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(GetWindowLongW(main_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(main_, nullptr, 100, 100, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);

    // A plain black window of this process, half under the main window.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"QuorvantTestPlainWindow";
    RegisterClassW(&wc);
    HWND other = CreateWindowExW(0, wc.lpszClassName, L"Other", WS_OVERLAPPEDWINDOW, 400, 150, 500, 400, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    ASSERT_NE(other, nullptr);
    const RECT bar = ScreenRect(FindWindowExW(main_, nullptr, L"ToolbarWindow32", nullptr));
    EXPECT_TRUE(fwtest::PumpUntilSteady(main_)); // painted
    const fwtest::ScreenPixels reference(bar);
    ShowWindow(other, SW_SHOWNOACTIVATE);
    SetForegroundWindow(main_);
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main_; }, 3s));

    MouseClick({800, 500}); // on the part of the other window that the main window leaves free
    EXPECT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == other; }, 3s));
    bool shown = e2e::WaitUntil([&] { return InkShown(fwtest::ScreenPixels(bar), reference) > 0.95; }, 3s);
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    fwtest::ScreenPixels(screen).SaveBmp(BinaryDir() + L"e2e-always-on-top.bmp");
    EXPECT_TRUE(shown) << "the other window covers the main window's tool bar";
    DestroyWindow(other);
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

} // namespace
