// The alarm as the user meets it: the real Quorvant.exe under Wine fires a countdown, shows the
// notification window or a pop-up alert, plays the sound into the rig's capture, snoozes and ends.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "tests/alarm/CaptureUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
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

std::vector<HWND> ProcessWindows(DWORD pid, const wchar_t* className) {
    struct Search {
        DWORD pid;
        const wchar_t* cls;
        std::vector<HWND> found;
    } search{pid, className, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t cls[64];
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->pid && GetClassNameW(w, cls, 64) && std::wstring(cls) == s->cls) s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WakeupWindow(DWORD pid) {
    auto windows = ProcessWindows(pid, L"TWakeupForm");
    return windows.empty() ? nullptr : windows.front();
}

HWND VisibleAlert(DWORD pid) {
    for (HWND w : ProcessWindows(pid, L"QuorvantAlertWindow"))
        if (IsWindowVisible(w)) return w;
    return nullptr;
}

// Polls without sleeping, so the moment the window shows is seen within a millisecond or two.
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

void Click(HWND window, int id) {
    PostMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
}

class Wakeup : public ::testing::Test {
protected:
    void SetUp() override { e2e::ResetProfile(); }
    void TearDown() override { e2e::KillAllInstances(); }

    static void SeedProfile(const std::vector<TTimerRecord>& timers) { e2e::SeedProfile(timers); }
    // Starts the program and finds its notification window (created hidden at start-up).
    HWND Start() {
        main_ = e2e::StartAndWaitForWindow(process_, L"");
        if (!main_) return nullptr;
        HWND w = nullptr;
        e2e::WaitUntil([&] { return (w = WakeupWindow(process_.Id())) != nullptr; }, 5s);
        return w;
    }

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
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(IsWindowVisible(w));
    CaptureMark mark;

    ASSERT_TRUE(WaitVisible(w, 15s));
    int64_t latency = NowWithMilliseconds().MillisecondsSince(zero);
    std::printf("[ benchmark ] alarm second to notification window visible: %lld ms\n",
                static_cast<long long>(latency));
    EXPECT_GE(latency, 0);
    // Then the 100 ms pause and the move to the front.
    bool front = e2e::WaitUntil([&] { return GetForegroundWindow() == w; }, 3s);
    if (front)
        std::printf("[ benchmark ] alarm second to notification window in front: %lld ms\n",
                    static_cast<long long>(NowWithMilliseconds().MillisecondsSince(zero)));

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
    std::this_thread::sleep_for(1500ms);
    EXPECT_LT(Measure(after.SamplesSince()).soundSeconds, 0.05);
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, WithoutTheMessageAPopUpAlertInTheCornerEndsTheAlarmWhenClicked) {
    DateTime zero = NowSeconds().AddSeconds(4);
    TTimerRecord timer = Countdown(L"Stretch your legs", zero);
    timer.ShowMessage = false;
    SeedProfile({timer});
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    CaptureMark mark;

    HWND alert = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (alert = VisibleAlert(process_.Id())) != nullptr; }, 15s));
    EXPECT_FALSE(IsWindowVisible(w));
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
    std::this_thread::sleep_for(1500ms);
    EXPECT_LT(Measure(after.SamplesSince()).soundSeconds, 0.05);
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, TwoAlarmsWhileTheWindowIsOpenAreListedNewestFirst) {
    DateTime zero = NowSeconds().AddSeconds(4);
    SeedProfile({Countdown(L"First", zero), Countdown(L"Second", zero.AddSeconds(2))});
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitVisible(w, 15s));
    EXPECT_EQ(Text(w, kInfo), L"First");
    std::wstring summary = LongTimeText(zero.AddSeconds(2)) + L" - Second\r\n" + LongTimeText(zero) + L" - First";
    EXPECT_TRUE(e2e::WaitUntil([&] { return Text(w, kInfo) == summary; }, 10s)) << Text(w, kInfo);
    EXPECT_TRUE(IsWindowVisible(w));
    Click(w, kOk);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(w); }, 5s));
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

TEST_F(Wakeup, SnoozeBringsTheSameAlarmBackAndCancelSnoozePreventsIt) {
    DateTime zero = NowSeconds().AddSeconds(4);
    SeedProfile({Countdown(L"Nap", zero)});
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"SnoozeTime", 2);
    e2e::WriteRegistryList(L"ExceptMessage", {L"Delete rows"}); // the delete question is not asked
    HWND w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitVisible(w, 15s));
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
    e2e::WaitUntil([] { return false; }, 3500ms);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(e2e::CloseProgram(process_));
}

} // namespace
