// The edit dialog in the real program: a user adds a timer, it is stored and it rings; the first
// start switches wake timers on; the wake option follows the power scheme.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "framework/Look_win.h"
#include "tests/TestUtil.h"
#include "tests/alarm/CaptureUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Finds direct children only, in their Z order. DialogControls relies on both: it picks controls
// by their position in this list and tells nested edits from the dialog's own.
std::vector<HWND> Children(HWND parent, const wchar_t* className) {
    std::vector<HWND> found;
    for (HWND h = FindWindowExW(parent, nullptr, className, nullptr); h;
         h = FindWindowExW(parent, h, className, nullptr))
        found.push_back(h);
    return found;
}

bool IsGroupBox(HWND h) {
    // The button type is a number in the low bits of the style, not a set of flags. A group box is
    // 7 and a check box 2, so testing single bits would mix them up.
    return (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Takes the first direct child of whatever class whose text is exactly the same. Every child is
// asked through WindowText, so a hung program slows the search by up to two seconds per child.
HWND FindChildByText(HWND parent, const std::wstring& text) {
    for (HWND h = FindWindowExW(parent, nullptr, nullptr, nullptr); h; h = FindWindowExW(parent, h, nullptr, nullptr))
        if (e2e::WindowText(h) == text) return h;
    return nullptr;
}

// The program's edit dialog once it is visible.
HWND WaitForDialog(DWORD processId) {
    HWND dialog = nullptr;
    e2e::WaitUntil(
        [&] {
            for (HWND h = FindWindowExW(nullptr, nullptr, L"TAlarmForm", nullptr); h;
                 h = FindWindowExW(nullptr, h, L"TAlarmForm", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                // Only a shown window ends the wait, because the dialog's window can exist while
                // hidden. The process id keeps out a dialog of another instance.
                if (pid == processId && IsWindowVisible(h)) dialog = h;
            }
            return dialog != nullptr;
        },
        15s);
    return dialog;
}

// The dialog's controls as another process finds them.
struct DialogControls {
    HWND dialog = nullptr;
    HWND hours = nullptr, minutes = nullptr, seconds = nullptr;
    HWND label = nullptr;
    HWND alarmBox = nullptr;
    HWND ok = nullptr, cancel = nullptr;

    // The controls are recognised by the dialog's structure. Where the number of boxes or edits
    // differs from the expected one, the members stay null and Complete() is false, so a changed
    // layout stops the test before it works on the wrong control.
    explicit DialogControls(HWND d) : dialog(d) {
        std::vector<HWND> boxes;
        for (HWND h : Children(d, L"Button"))
            if (IsGroupBox(h)) boxes.push_back(h);
        if (boxes.size() == 3) {
            std::vector<HWND> edits = Children(boxes[0], L"Edit"); // the countdown box
            if (edits.size() == 3) hours = edits[0], minutes = edits[1], seconds = edits[2];
            alarmBox = boxes[2];
        }
        // The edits inside the group boxes are not direct children of the dialog, so the label's
        // edit is the only one expected here.
        std::vector<HWND> memo = Children(d, L"Edit");
        if (memo.size() == 1) label = memo[0];
        ok = FindWindowExW(d, nullptr, L"Button", L"OK");
        cancel = FindWindowExW(d, nullptr, L"Button", L"Cancel");
    }
    bool Complete() const { return hours && minutes && seconds && label && alarmBox && ok && cancel; }
    // Windows carries the text of WM_SETTEXT over to the other process itself, so a pointer into
    // this one will do, unlike the tool bar message in ButtonRect.
    static void SetText(HWND h, const std::wstring& text) {
        SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Sends the dialog the notification a clicked button sends its parent: the control's id in the
    // low word, BN_CLICKED in the high word and the button's handle. It needs neither mouse nor
    // focus, and it returns only after the dialog has handled the click.
    void Click(HWND button) const {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
};

// Reads the registry anew at each call, so it can be polled until the program has saved. Only the
// first line with that label is parsed.
std::optional<TTimerRecord> Stored(const std::wstring& label) {
    for (const std::wstring& line : e2e::ReadRegistryList(L"Alarms"))
        if (ReadLabel(line) == label) return ParseTimerLine(line);
    return std::nullopt;
}

// Each test gets its own copy of the program folder, but the settings key and the processes belong
// to the whole session. Two of these tests must therefore not run at the same time: the set-up of
// one would end the program of the other and delete its settings.
class EditDialog : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        e2e::DeleteSettingsKey();
        e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane");
        path_ = e2e::CopyProgramTo(scratch_.File(L"Quorvant"));
    }
    // Runs after a failed ASSERT too, and before scratch_ is destroyed, so no program is still
    // running from the folder at that point.
    void TearDown() override { e2e::KillAllInstances(); }
    // An empty timer list in a profile past its first start. It has to come after SetUp, which
    // deletes the key, and before the program starts; the test of the first start leaves it out on
    // purpose.
    static void SeedProfile() {
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
        e2e::WriteRegistryList(L"Alarms", {});
    }
    std::wstring File(const std::wstring& name) const { return scratch_.File(L"Quorvant\\" + name); }
    // Reads the whole log again at each call, so it can be polled. A log that does not exist yet
    // counts as 0.
    int LogCount(const std::wstring& text) const {
        std::wstring log = e2e::ReadTextFile(File(L"Log.txt"));
        int n = 0;
        for (size_t at = log.find(text); at != std::wstring::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    ScratchFolder scratch_;
    // The copied program file. Every start has to name it, or the program of the build folder
    // would run and the files in the copy would stay untouched.
    std::wstring path_;
};

// The second start only passes on the request: the dialog is looked for in the first process, and
// the second has to end with code 0. A countdown of three seconds is then followed from the dialog
// through the registry, the list and the log to the alarm window and the sound.
TEST_F(EditDialog, AddTimerRequestOpensTheDialogAndTheNewCountdownRings) {
    SeedProfile();
    // A sound other tests do not set, so that the stored record shows below that the new timer
    // took the default from the settings.
    e2e::WriteString(HKEY_CURRENT_USER, e2e::kSettingsKey, L"DefaultSoundName", L"Glow");
    e2e::Process p;
    HWND main = e2e::StartAndWaitForWindow(p, L"-debug", path_);
    ASSERT_NE(main, nullptr);

    auto requested = std::chrono::steady_clock::now();
    e2e::Process second = e2e::Start(L"-addtimer", path_);
    HWND dialog = WaitForDialog(p.Id());
    ASSERT_NE(dialog, nullptr);
    auto shown = std::chrono::steady_clock::now();
    // The time is only printed for the reader; no limit is checked, as it depends on the machine.
    std::printf(
        "[ figure ] ADDTIMER request to visible dialog: %lld ms\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown - requested).count()));
    EXPECT_EQ(second.Wait(20s), 0u);
    EXPECT_EQ(e2e::WindowText(dialog), L"Timer");
    DialogControls c(dialog);
    ASSERT_TRUE(c.Complete());
    EXPECT_EQ(e2e::WindowText(c.label), L"Timer"); // the first new timer's label

    DialogControls::SetText(c.hours, L"0");
    DialogControls::SetText(c.minutes, L"0");
    DialogControls::SetText(c.seconds, L"3");
    DialogControls::SetText(c.label, L"Tea from the dialog");
    // Both are taken before the click: the time is the lower bound for the alarm time checked
    // below, and the mark has to come before the sound it is to measure.
    DateTime before = NowSeconds();
    CaptureMark mark;
    c.Click(c.ok);
    ASSERT_TRUE(e2e::WaitUntil([] { return Stored(L"Tea from the dialog").has_value(); }, 10s));
    EXPECT_FALSE(IsWindowVisible(dialog));
    // The list shows the new timer, counting: its row changes from one second to the next.
    HWND list = FindWindowExW(main, nullptr, L"ListBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
    // This picture stays the reference for all later ones, so a change between two polls is not
    // lost.
    fwtest::ScreenPixels earlier = fwtest::CaptureClient(list);
    // A busy machine may bring the next second's paint late: wait for it rather than a second.
    int changed = 0;
    e2e::WaitUntil(
        [&] {
            fwtest::ScreenPixels later = fwtest::CaptureClient(list);
            changed = 0;
            // Adds one for each pixel that differs; a single one is enough to end the wait.
            for (int y = 0; y < earlier.Height(); ++y)
                for (int x = 0; x < earlier.Width(); ++x) changed += earlier.At(x, y) != later.At(x, y);
            return changed > 0;
        },
        5s);
    EXPECT_GT(changed, 0) << "the row did not count";

    // The row has been counting meanwhile, but the stored record is still expected to hold the
    // full 3 seconds, as it was saved on OK. The wait above has shown that the record exists, so
    // the optional is not empty here.
    TTimerRecord r = *Stored(L"Tea from the dialog");
    EXPECT_EQ(r.CountdownSeconds, 3);
    EXPECT_EQ(r.RemainingSeconds, 3);
    EXPECT_TRUE(r.Enabled);
    // The exact second of the click is not known, so the alarm time is held between two bounds.
    // With before at 12:00:10 it must be 12:00:13 or later, and no later than three seconds from
    // the present moment.
    EXPECT_GE(r.AlarmTime, before.AddSeconds(3));
    EXPECT_LE(r.AlarmTime, NowSeconds().AddSeconds(3));
    EXPECT_EQ(r.OnZeroOccurs, OnZero::Stop);
    EXPECT_EQ(r.Sound, L"Glow");
    EXPECT_TRUE(r.ShowMessage);
    EXPECT_TRUE(r.SoundLoop);
    EXPECT_TRUE(r.Snooze);
    EXPECT_TRUE(r.WakeUp);
    EXPECT_TRUE(r.MonitorOn);
    EXPECT_FALSE(r.Metronome);
    EXPECT_EQ(r.Window, L"");

    ASSERT_TRUE(e2e::WaitUntil([&] { return LogCount(L"Alarm: Tea from the dialog") == 1; }, 10s));
    // The alarm may be logged at most three seconds after it was due.
    EXPECT_LE(NowSeconds(), r.AlarmTime.AddSeconds(3));
    // The notification window with the label, and the sound in the rig's capture.
    HWND alarm = nullptr;
    // The log line can come before the window is on the screen, so the window gets a wait of its
    // own.
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            for (HWND h = FindWindowExW(nullptr, nullptr, L"TWakeupForm", nullptr); h && !alarm;
                 h = FindWindowExW(nullptr, h, L"TWakeupForm", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(h, &pid);
                if (pid == p.Id() && IsWindowVisible(h)) alarm = h;
            }
            return alarm != nullptr;
        },
        5s));
    EXPECT_NE(FindChildByText(alarm, L"Tea from the dialog"), nullptr);
    // Without a capture the test fails here instead of passing with the sound unchecked.
    ASSERT_TRUE(mark.Available()) << "no audio capture (QUORVANT_AUDIO_CAPTURE)";
    EXPECT_TRUE(mark.WaitForSound(0.5)) << Measure(mark.SamplesSince()).soundSeconds;
    EXPECT_TRUE(e2e::CloseProgram(p, path_));
}

// Every edit dialog window of the process, shown or not.
std::vector<HWND> DialogWindows(DWORD processId) {
    return e2e::ProcessWindows(processId, L"TAlarmForm");
}

// The dialog is made at its first opening: Night Mode switched on before then opens it dark.
TEST_F(EditDialog, NightModeBeforeTheFirstOpeningOpensTheDialogDark) {
    SeedProfile();
    // Starts in the light look, so that the menu command has something to change; the value
    // turning to 0 later proves that the command arrived.
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", 1);
    e2e::Process p;
    HWND main = e2e::StartAndWaitForWindow(p, L"", path_);
    ASSERT_NE(main, nullptr);
    // DialogWindows counts hidden windows too, so an empty list means that the dialog has not been
    // created at all.
    EXPECT_TRUE(DialogWindows(p.Id()).empty()) << "made before its first opening";
    // Options, Night Mode: from the menu bar, as a user would.
    SetForegroundWindow(main);
    // PressKey types into whatever window is in front, so the keys must wait until the main window
    // is there.
    ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, 5s));
    // F10 enters the menu bar, and the arrows then count their way to the command. The path
    // depends on the order of menus and items: one inserted before Night Mode needs another arrow
    // here.
    for (WORD k : {VK_F10, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) e2e::PressKey(k);
    // A missing value reads as nullopt, which is not equal to 0, so only a stored 0 ends the wait.
    ASSERT_TRUE(
        e2e::WaitUntil([] { return e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme") == 0u; }, 5s));
    EXPECT_TRUE(DialogWindows(p.Id()).empty());

    e2e::Process second = e2e::Start(L"-addtimer", path_);
    HWND dialog = WaitForDialog(p.Id());
    ASSERT_NE(dialog, nullptr);
    const COLORREF night = fw::ToColorRef(fw::LookByName(fw::looks::Office2019Black).colors.face);
    fwtest::ScreenPixels shot;
    // A window is visible before it has finished painting, so the picture is taken again until its
    // main colour right of x = 412 is the dark look's face colour.
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            shot = fwtest::CaptureClient(dialog);
            return shot.Dominant(RECT{412, 0, shot.Width(), shot.Height()}) == night;
        },
        3s));
    // Saves the last picture taken, also when the colour did not match, so that a failure can be
    // looked at.
    shot.SaveBmp(BuildFolder() + L"\\alarm-dialog-program-night.bmp");
    DialogControls c(dialog);
    ASSERT_TRUE(c.Complete());
    c.Click(c.cancel);
    EXPECT_TRUE(e2e::CloseProgram(p, path_));
}

TEST_F(EditDialog, CtrlNOpensTheDialogAndCancelAddsNothing) {
    SeedProfile();
    e2e::Process p;
    HWND main = e2e::StartAndWaitForWindow(p, L"", path_);
    ASSERT_NE(main, nullptr);
    // The list's shortcut, typed on the keyboard once the main window is in front with the focus in
    // it (keys typed before that go to whichever window had it).
    SetForegroundWindow(main);
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            // The focus belongs to the other process's thread, where GetFocus cannot see it, so
            // GetGUIThreadInfo is asked. The structure's size must be set first, or the call
            // fails.
            return GetForegroundWindow() == main && GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) &&
                   info.hwndFocus && (info.hwndFocus == main || IsChild(main, info.hwndFocus));
        },
        10s));
    // Control down, N down, N up, Control up, handed over in one call so that no other input gets
    // in between and N arrives while Control is held.
    INPUT in[4]{};
    in[0].type = in[1].type = in[2].type = in[3].type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_CONTROL;
    in[1].ki.wVk = 'N';
    in[2].ki.wVk = 'N';
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_CONTROL;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
    HWND dialog = WaitForDialog(p.Id());
    ASSERT_NE(dialog, nullptr);
    DialogControls c(dialog);
    ASSERT_TRUE(c.Complete());
    c.Click(c.cancel);
    // Cancel is judged by the registry only after the dialog has gone; the list was seeded empty
    // and must still be so.
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(dialog); }, 10s));
    EXPECT_TRUE(e2e::ReadRegistryList(L"Alarms").empty());
    EXPECT_TRUE(e2e::CloseProgram(p, path_));
}

// There is no SeedProfile here: without the FirstStarted value the program takes this for its
// first start.
TEST_F(EditDialog, FirstStartSwitchesWakeTimersOnAndTestsTheSupport) {
    // Placed in the copied folder under the name powercfg.exe, where the program's calls reach it;
    // the arguments of each call are then read from powercfg.log.
    std::filesystem::copy_file(e2e::ProgramFolder() + L"\\..\\tests\\e2e\\powercfg_standin.exe", File(L"powercfg.exe"));
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-debug", path_), nullptr);
    auto lines = [&] { return e2e::ReadTextFile(File(L"powercfg.log")); };
    ASSERT_TRUE(e2e::WaitUntil([&] { return LogCount(L"Wake timers: ") == 1; }, 15s))
        << e2e::ReadTextFile(File(L"Log.txt"));
    // The three calls are written one after the other. Waiting for three line ends keeps the
    // comparison below from seeing half a log.
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            std::wstring text = lines();
            return std::count(text.begin(), text.end(), L'\n') >= 3;
        },
        10s))
        << lines();
    // Mains and battery are set separately, and the scheme is activated last, since powercfg
    // applies changed values only then. A different order or a further call fails the test.
    EXPECT_EQ(lines(), L"-setacvalueindex scheme_current sub_sleep bd3b718a-0680-4d9d-8ab2-e1d2b4ac806d 1\r\n"
                       L"-setdcvalueindex scheme_current sub_sleep bd3b718a-0680-4d9d-8ab2-e1d2b4ac806d 1\r\n"
                       L"-setactive scheme_current\r\n");
    EXPECT_EQ(LogCount(L"Wake timers: supported"), 1);
    EXPECT_TRUE(e2e::CloseProgram(p, path_));

    // Later starts run nothing.
    std::filesystem::remove(File(L"powercfg.log"));
    // The log was removed just before, so if the file is there afterwards, this start has run
    // powercfg.
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-debug", path_), nullptr);
    // Nothing to wait for: the first start ran powercfg well within this time of its window.
    e2e::WaitUntil([] { return false; }, 3s);
    EXPECT_FALSE(e2e::FileExists(File(L"powercfg.log")));
    EXPECT_TRUE(e2e::CloseProgram(p, path_));
}

// The active power scheme of the prefix, set for one test and removed after it.
class PowerScheme {
public:
    static constexpr const wchar_t* kSchemes = L"SYSTEM\\CurrentControlSet\\Control\\Power\\User\\PowerSchemes";
    static constexpr const wchar_t* kScheme = L"381b4222-f694-41f0-9685-ff5bb260df2e";
    // Writes what the program is to find for the two power sources; nullopt leaves that index out.
    // It writes to HKEY_LOCAL_MACHINE, so the test needs the rights for it.
    PowerScheme(std::optional<DWORD> ac, std::optional<DWORD> dc) {
        e2e::WriteString(HKEY_LOCAL_MACHINE, kSchemes, L"ActivePowerScheme", kScheme);
        std::wstring key = Setting();
        // Creates the setting's key even when both indexes are left out, so that case is a key
        // without indexes and not a missing key.
        e2e::WriteString(HKEY_LOCAL_MACHINE, key, L"Marker", L"");
        if (ac) e2e::WriteDword(HKEY_LOCAL_MACHINE, key, L"ACSettingIndex", *ac);
        if (dc) e2e::WriteDword(HKEY_LOCAL_MACHINE, key, L"DCSettingIndex", *dc);
    }
    // Removes the whole branch, not just the values written above, and restores nothing that was
    // there before. It belongs in a Wine prefix kept for testing.
    ~PowerScheme() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Power\\User"); }
    static std::wstring Setting() {
        return std::wstring(kSchemes) + L"\\" + kScheme +
               L"\\238c9fa8-0aad-41ed-83f4-97be242c8f20\\bd3b718a-0680-4d9d-8ab2-e1d2b4ac806d";
    }
};

TEST_F(EditDialog, WakeOptionFollowsThePowerScheme) {
    SeedProfile();
    const std::wstring text = L"Wake up computer from a sleep mode";
    struct Case {
        std::optional<DWORD> ac, dc;
        bool offered;
    };
    // The option is expected to be off only where a source is set to 0, as in the first case with
    // 1 on mains and 0 on battery. Without any index it is offered, as with 1 for both.
    for (const Case& k : {Case{1, 0, false}, Case{std::nullopt, std::nullopt, true}, Case{1, 1, true}}) {
        // Must be set before the program starts, and being declared first it is removed last,
        // after the program has been closed.
        PowerScheme scheme(k.ac, k.dc);
        e2e::Process p;
        ASSERT_NE(e2e::StartAndWaitForWindow(p, L"", path_), nullptr);
        e2e::Process second = e2e::Start(L"-addtimer", path_);
        HWND dialog = WaitForDialog(p.Id());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(second.Wait(20s), 0u); // gone before the next case starts the program
        DialogControls c(dialog);
        ASSERT_TRUE(c.Complete());
        HWND check = nullptr, link = nullptr;
        // The check box carries the text only while the option is offered. Otherwise it is
        // disabled and empty and a separate control shows the text, so both states have to be
        // recognised here.
        for (HWND h : Children(c.alarmBox, L"Button"))
            if (e2e::WindowText(h) == text || (e2e::WindowText(h).empty() && !IsWindowEnabled(h))) check = h;
        link = FindChildByText(c.alarmBox, text);
        if (link == check) link = nullptr;
        // The text search above may have stopped at the check box, which has the same text when
        // the option is offered. This pass looks for the text in a control that is not a button,
        // which is the link whether it is shown or hidden.
        for (HWND h = FindWindowExW(c.alarmBox, nullptr, nullptr, nullptr); h;
             h = FindWindowExW(c.alarmBox, h, nullptr, nullptr)) {
            wchar_t cls[64]{};
            GetClassNameW(h, cls, 64);
            if (std::wstring(cls) != L"Button" && e2e::WindowText(h) == text) link = h;
        }
        ASSERT_NE(check, nullptr);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(IsWindowEnabled(check) != FALSE, k.offered);
        EXPECT_EQ(e2e::WindowText(check), k.offered ? text : L"");
        EXPECT_EQ(IsWindowVisible(link) != FALSE, !k.offered);
        c.Click(c.cancel);
        EXPECT_TRUE(e2e::CloseProgram(p, path_));
    }
}

} // namespace

namespace {

// The moment the program's named wake timer signals, read through NtQueryTimer's remaining time.
std::optional<DateTime> WakeTimerDue() {
    // NtQueryTimer fills this structure, so the order and types of its members must stay as they
    // are.
    struct TimerBasicInformation {
        LARGE_INTEGER remaining;
        BOOLEAN signalled;
    };
    using QueryTimer = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<QueryTimer>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryTimer")));
    // Opened for reading only, so looking does not change the timer. Until the program has created
    // it there is nothing to open, and the caller polls again.
    HANDLE timer = OpenWaitableTimerW(TIMER_QUERY_STATE, FALSE, L"Quorvant Wakeup");
    if (!query || !timer) return std::nullopt;
    TimerBasicInformation info{};
    LONG status = query(timer, 0, &info, sizeof(info), nullptr);
    CloseHandle(timer);
    if (status != 0) return std::nullopt;
    // The remaining time comes in units of 100 nanoseconds, 10000 to the millisecond: 600,000,000
    // units are 60,000 ms, so the timer is due a minute from now.
    return NowWithMilliseconds().AddMilliseconds(info.remaining.QuadPart / 10000);
}

TEST_F(EditDialog, AWakeUpTimerArmsTheWakeTimerTenSecondsEarly) {
    DateTime now = NowSeconds();
    // The next 6:30 that is more than a minute away. At 05:00 that is today's; at 06:29:30 or
    // 08:00 it is tomorrow's, so the alarm cannot come due while the program is still starting.
    DateTime at = *DateTime::FromParts(now.Parts().year, now.Parts().month, now.Parts().day, 6, 30, 0);
    if (at <= now.AddSeconds(60)) at = at.AddDays(1);
    for (bool wakeUp : {true, false}) {
        TTimerRecord r;
        // This value in place of a length marks a timer set to a date and time, so AlarmTime
        // decides.
        r.CountdownSeconds = kDateTimeTimer;
        r.AlarmTime = at;
        r.Enabled = true;
        r.WakeUp = wakeUp;
        r.Label = L"Morning";
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
        e2e::WriteRegistryList(L"Alarms", {FormatTimerLine(r)});
        e2e::Process p;
        ASSERT_NE(e2e::StartAndWaitForWindow(p, L"", path_), nullptr);
        // The named timer exists before the start-up arms it: wait until it is armed (both
        // expected moments lie over a minute ahead).
        std::optional<DateTime> due;
        e2e::WaitUntil(
            [&] {
                due = WakeTimerDue();
                // An unarmed timer is not accepted: the moment must lie more than 30 seconds
                // ahead. If that never happens, due keeps the last reading and the checks below
                // judge it.
                return due && due->MillisecondsSince(NowWithMilliseconds()) > 30000;
            },
            20s);
        ASSERT_TRUE(due);
        if (wakeUp) {
            // For an alarm at 06:30:00 the timer must be due at 06:29:50, give or take 1.5
            // seconds, since the moment is worked out from a remaining time and a clock read one
            // after the other.
            EXPECT_LE(std::abs(due->MillisecondsSince(at.AddSeconds(-10))), 1500) << IsoDateTimeText(*due);
        } else {
            // Without the wake option the timer must lie more than 300 days ahead. That is
            // 25,920,000,000 ms, too much for 32 bits, hence the int64_t.
            EXPECT_GT(due->MillisecondsSince(now), int64_t{300} * DateTime::kMsPerDay); // parked
        }
        EXPECT_TRUE(e2e::CloseProgram(p, path_));
    }
}

} // namespace
