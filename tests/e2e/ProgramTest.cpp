// Whole-program scenarios: the real Quorvant.exe started under Wine.
#include "tests/e2e/E2e.h"

#include "core/DateTime.h"
#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A missing entry comes back as an empty string, so comparing with L"" is how the tests say that
// no autostart entry is left.
std::wstring RunValue() {
    return e2e::ReadString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane").value_or(L"");
}

// The common base of both kinds of timer: enabled and showing a message. Countdown and DateTimer
// add the length, the moment and what happens then.
TTimerRecord Timer(const std::wstring& label) {
    TTimerRecord r;
    r.Label = label;
    r.Enabled = true;
    r.ShowMessage = true;
    return r;
}

// The length and the moment of zero are independent, so a test can store a 60-second countdown
// whose zero is 5 seconds ahead, or already past, as if it had been started earlier.
TTimerRecord Countdown(const std::wstring& label, int32_t seconds, DateTime zero, int32_t onZero) {
    TTimerRecord r = Timer(label);
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = 1; // what a pause once left: a stop sets the full length again
    r.AlarmTime = zero;
    r.OnZeroOccurs = onZero;
    return r;
}

TTimerRecord DateTimer(const std::wstring& label, DateTime at, int32_t recurrence) {
    TTimerRecord r = Timer(label);
    // This value in CountdownSeconds marks the record as a date timer. OnZeroOccurs then holds a
    // Recurrence value instead of the OnZero action it holds for a countdown.
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = at;
    r.OnZeroOccurs = recurrence;
    return r;
}

// The stored timers by label (the list is sorted when it is saved).
std::optional<TTimerRecord> Stored(const std::vector<std::wstring>& lines, const std::wstring& label) {
    // The first line with the label wins, so the timers a test looks up need distinct labels. The
    // whole label is compared: "stop" does not find "stopwatch".
    for (const std::wstring& line : lines)
        if (ReadLabel(line) == label) return ParseTimerLine(line);
    return std::nullopt;
}

// A program folder of its own, for the tests that write files beside the program.
class ProgramCopy {
public:
    ProgramCopy() : path_(e2e::CopyProgramTo(scratch_.File(L"Quorvant"))) {}
    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return scratch_.File(L"Quorvant\\" + name); }

private:
    // Must stay declared before path_: members are built in the order of their declaration, and
    // the initializer of path_ already calls scratch_.File.
    ScratchFolder scratch_;
    std::wstring path_;
};

// Each test starts from a reset profile. Instances are killed in TearDown rather than at the end
// of a test, because a failed ASSERT leaves the test body early and would let a running program
// disturb the next test.
class Program : public ::testing::Test {
protected:
    void SetUp() override { e2e::ResetProfile(); }
    void TearDown() override { e2e::KillAllInstances(); }

    static void SeedProfile(const std::vector<TTimerRecord>& timers) { e2e::SeedProfile(timers); }
};

TEST_F(Program, FirstStartCreatesTheKeyTheSamplesAndTheAutostartEntry) {
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L""), nullptr);
    EXPECT_TRUE(e2e::KeyExists(HKEY_CURRENT_USER, e2e::kSettingsKey));
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted"), 1u);
    // The path is expected in quotes, with the option outside them, so that a folder name with
    // blanks still reads as one program path.
    EXPECT_EQ(RunValue(), L"\"" + e2e::ProgramPath() + L"\" -autorun");

    std::vector<std::wstring> lines = e2e::ReadRegistryList(L"Alarms");
    ASSERT_EQ(lines.size(), 2u);
    auto newYear = Stored(lines, L"Happy New Year!");
    auto tenSeconds = Stored(lines, L"10 seconds");
    // Checked before the records are used: Stored gives an empty optional when the label is not
    // found, and reading through it would be undefined.
    ASSERT_TRUE(newYear && tenSeconds);
    EXPECT_TRUE(newYear->IsDateTimeTimer());
    EXPECT_EQ(newYear->OnZeroOccurs, Recurrence::Yearly);
    EXPECT_TRUE(newYear->Enabled);
    // The sample aims at the coming New Year: in a run during 2030 the expected moment is 1
    // January 2031, 0:00.
    EXPECT_EQ(newYear->AlarmTime, *DateTime::FromParts(NowSeconds().Parts().year + 1, 1, 1));
    EXPECT_EQ(tenSeconds->CountdownSeconds, 10);
    EXPECT_EQ(tenSeconds->RemainingSeconds, 10);
    EXPECT_FALSE(tenSeconds->Enabled);
    EXPECT_FALSE(tenSeconds->SoundLoop);
    EXPECT_TRUE(CloseProgram(p));

    // A second first start of a profile whose list is not empty adds nothing.
    e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted");
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L""), nullptr);
    // Adding the two samples once more would make four lines here.
    EXPECT_EQ(e2e::ReadRegistryList(L"Alarms").size(), 2u);
    EXPECT_TRUE(CloseProgram(p));
}

TEST_F(Program, ASecondStartShowsTheFirstInstanceAndEnds) {
    SeedProfile({});
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0); // closed to the tray last time
    e2e::Process first;
    HWND window = e2e::StartAndWaitForWindow(first, L"", e2e::ProgramPath(), false);
    ASSERT_NE(window, nullptr);
    e2e::WaitUntil([] { return false; }, 1s); // a negative: the window stays hidden
    EXPECT_FALSE(IsWindowVisible(window));

    e2e::Process second = e2e::Start(L"");
    EXPECT_EQ(second.Wait(20s), 0u);
    EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 10s));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(e2e::MainWindows().size(), 1u);
    EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible"), 1u);

    // Requests without an effect yet end the second start all the same.
    for (const wchar_t* request : {L"-start", L"-stop", L"-reset", L"-addalarm", L"-ics x.ics"}) {
        e2e::Process other = e2e::Start(request);
        EXPECT_EQ(other.Wait(20s), 0u) << request;
    }
    EXPECT_TRUE(first.Running());

    // The title bar's close hides the window to the tray and remembers it.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(window); }, 10s));
    EXPECT_TRUE(e2e::WaitUntil(
        [] { return e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible") == 0u; }, 5s));
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(CloseProgram(first));
}

TEST_F(Program, TicksStopWhileNothingIsShownAndComeBackAtTheNextSecondWhenTheWindowShows) {
    ScratchFolder scratch;
    const std::wstring log = scratch.File(L"ticks.txt");
    // Each tick appends its distance from the second boundary in ms.
    SetEnvironmentVariableW(L"QUORVANT_TICK_LOG", log.c_str());
    struct Unset {
        ~Unset() { SetEnvironmentVariableW(L"QUORVANT_TICK_LOG", nullptr); }
    } unset;
    auto ticks = [&] {
        std::vector<int> t;
        std::wstring text = e2e::ReadTextFile(log);
        for (size_t at = 0, end; (end = text.find(L'\n', at)) != std::wstring::npos; at = end + 1)
            t.push_back(std::stoi(text.substr(at, end - at)));
        return t;
    };
    const DateTime now = NowSeconds();
    SeedProfile({Countdown(L"tea", 3600, now.AddSeconds(3600), OnZero::Stop)});
    e2e::Process p;
    HWND window = e2e::StartAndWaitForWindow(p, L"", e2e::ProgramPath());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ticks().size() >= 2; }, 10s));

    PostMessageW(window, WM_CLOSE, 0, 0); // hides it to the tray
    ASSERT_TRUE(e2e::WaitUntil([&] { return !IsWindowVisible(window); }, 10s));
    e2e::WaitUntil([] { return false; }, 1500ms); // the tick under way
    const size_t hidden = ticks().size();
    e2e::WaitUntil([] { return false; }, 3s); // a negative: no tick while hidden
    EXPECT_EQ(ticks().size(), hidden);

    e2e::Process second = e2e::Start(L""); // shows the first instance
    EXPECT_EQ(second.Wait(20s), 0u);
    ASSERT_TRUE(e2e::WaitUntil([&] { return ticks().size() > hidden; }, 10s));
    // At a boundary again (a tick let loose at once would lie anywhere in its second).
    EXPECT_LT(ticks()[hidden], 500) << "ms after the second";
    EXPECT_TRUE(CloseProgram(p));
}

TEST_F(Program, CloseEndsTheRunningInstanceWhichSavesItsList) {
    DateTime now = NowSeconds();
    // Zero is ten minutes ahead, so the timer cannot fire while the test runs and its stored
    // moment must come back unchanged.
    SeedProfile({Countdown(L"tea", 600, now.AddSeconds(600), OnZero::Stop)});
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L""), nullptr);
    // Gone from the store meanwhile: the exit writes the list again.
    e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount");
    e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsList0");
    e2e::Process closer = e2e::Start(L"/CLOSE");
    EXPECT_EQ(closer.Wait(20s), 0u);
    // The closer asks and the running instance ends by itself: both are expected to return 0,
    // which a killed process would not show.
    EXPECT_EQ(p.Wait(20s), 0u);
    auto tea = Stored(e2e::ReadRegistryList(L"Alarms"), L"tea");
    ASSERT_TRUE(tea);
    // With both values deleted from the store above, this record can come only from the list the
    // program held in memory and wrote at its exit.
    EXPECT_EQ(tea->AlarmTime, now.AddSeconds(600));

    // With none running, CLOSE starts none.
    e2e::Process alone = e2e::Start(L"-close");
    EXPECT_EQ(alone.Wait(20s), 0u);
    EXPECT_TRUE(e2e::MainWindows().empty());
}

TEST_F(Program, PortableKeepsEverythingInDataIniBesideTheProgram) {
    ProgramCopy copy;
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-portable", copy.Path()), nullptr);
    EXPECT_TRUE(CloseProgram(p, copy.Path()));
    std::wstring ini = e2e::ReadTextFile(copy.File(L"Data.ini"));
    // The first-start mark and the samples land in the file, and the checks below make sure the
    // same values are absent from the registry.
    EXPECT_NE(ini.find(L"FirstStarted"), std::wstring::npos);
    EXPECT_NE(ini.find(L"Happy New Year!"), std::wstring::npos);
    EXPECT_TRUE(e2e::KeyExists(HKEY_CURRENT_USER, e2e::kSettingsKey)); // opened (created) all the same
    EXPECT_FALSE(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted"));
    EXPECT_FALSE(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount"));
    EXPECT_EQ(RunValue(), L""); // autostart belongs to the registry mode
}

TEST_F(Program, UninstallRemovesTheRunValueAndStartsNormally) {
    SeedProfile({});
    // The path is stored without the quotes that a first start writes. The entry is expected to go
    // all the same, so removal does not depend on its exact text.
    e2e::WriteString(HKEY_CURRENT_USER, e2e::kRunKey, L"Orvane", e2e::ProgramPath() + L" -autorun");
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-uninstall"), nullptr);
    EXPECT_EQ(RunValue(), L"");
    EXPECT_TRUE(CloseProgram(p));
}

TEST_F(Program, ACountdownFiresAtItsSecondAndTakesItsOnZeroAction) {
    ProgramCopy copy;
    // RESTART arms every countdown from its full length during the start-up, so the program runs
    // before their second however slow the start (a start past it would settle them as overdue,
    // silently); the second they were armed for is read back from the store.
    constexpr int32_t kLength = 8;
    const DateTime before = NowSeconds().AddSeconds(-30);
    SeedProfile({Countdown(L"stop", kLength, before, OnZero::Stop), Countdown(L"restart", kLength, before, OnZero::Restart),
                 Countdown(L"stopwatch", kLength, before, OnZero::Stopwatch)});
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-debug -restart", copy.Path()), nullptr);
    auto armed = Stored(e2e::ReadRegistryList(L"Alarms"), L"stop");
    ASSERT_TRUE(armed);
    const DateTime zero = armed->AlarmTime;
    ASSERT_TRUE(NowWithMilliseconds() < zero) << "armed for " << IsoDateTimeText(zero);
    auto alarms = [&] {
        std::wstring log = e2e::ReadTextFile(copy.File(L"Log.txt"));
        int n = 0;
        for (size_t at = log.find(L"Alarm: "); at != std::wstring::npos; at = log.find(L"Alarm: ", at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(e2e::WaitUntil([&] { return alarms() == 3; }, 20s)) << e2e::ReadTextFile(copy.File(L"Log.txt"));
    EXPECT_TRUE(CloseProgram(p, copy.Path()));

    // Each alarm is logged within its second.
    DateTimeParts z = zero.Parts();
    wchar_t second[16];
    std::swprintf(second, 16, L"%02d:%02d:%02d.", z.hour, z.minute, z.second);
    std::wstring log = e2e::ReadTextFile(copy.File(L"Log.txt"));
    for (const wchar_t* label : {L"stop", L"restart", L"stopwatch"}) {
        size_t line = log.rfind(L"\n", log.find(std::wstring(L"Alarm: ") + label + L"\r"));
        ASSERT_NE(line, std::wstring::npos);
        EXPECT_NE(log.substr(line, 40).find(second), std::wstring::npos) << log.substr(line, 60);
    }

    std::vector<std::wstring> lines = e2e::ReadRegistryList(L"Alarms");
    auto stop = Stored(lines, L"stop"), restart = Stored(lines, L"restart"), stopwatch = Stored(lines, L"stopwatch");
    ASSERT_TRUE(stop && restart && stopwatch);
    EXPECT_FALSE(stop->Enabled);
    EXPECT_EQ(stop->RemainingSeconds, kLength);
    EXPECT_TRUE(restart->Enabled);
    // A length after the second before zero, or after zero itself when the tick came first.
    EXPECT_TRUE(restart->AlarmTime == zero.AddSeconds(kLength) || restart->AlarmTime == zero.AddSeconds(kLength + 1));
    EXPECT_TRUE(stopwatch->Enabled);
    EXPECT_TRUE(stopwatch->AlarmTime == zero || stopwatch->AlarmTime == zero.AddSeconds(-1));
}

TEST_F(Program, StartUpSettlesOverdueTimersWithoutAlarms) {
    ProgramCopy copy;
    DateTime now = NowSeconds();
    DateTime dailyBefore = now.AddSeconds(-3600 - 86400);
    TTimerRecord once = DateTimer(L"once", now.AddSeconds(-7200), Recurrence::OneTime);
    SeedProfile({DateTimer(L"daily", dailyBefore, Recurrence::Daily), once,
                 Countdown(L"countdown", 60, now.AddSeconds(-30), OnZero::Stop)});
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-debug", copy.Path()), nullptr);
    e2e::WaitUntil([] { return false; }, 1500ms); // a negative: no tick raises an alarm for them
    EXPECT_TRUE(CloseProgram(p, copy.Path()));

    std::vector<std::wstring> lines = e2e::ReadRegistryList(L"Alarms");
    auto daily = Stored(lines, L"daily"), storedOnce = Stored(lines, L"once"), countdown = Stored(lines, L"countdown");
    ASSERT_TRUE(daily && storedOnce && countdown);
    EXPECT_EQ(daily->AlarmTime, dailyBefore.AddDays(2)); // today's moment has passed too
    EXPECT_TRUE(daily->Enabled);
    EXPECT_EQ(*storedOnce, once); // counts up from its date
    EXPECT_FALSE(countdown->Enabled);
    EXPECT_EQ(e2e::ReadTextFile(copy.File(L"Log.txt")).find(L"Alarm: "), std::wstring::npos);
}

TEST_F(Program, DebugWritesAndRotatesTheLogs) {
    ProgramCopy copy;
    SeedProfile({});
    // Each run leaves one log, so three runs are the fewest that can fill all three names checked
    // below.
    for (int run = 0; run < 3; ++run) {
        e2e::Process p;
        ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-debug", copy.Path()), nullptr);
        EXPECT_TRUE(CloseProgram(p, copy.Path()));
    }
    for (const wchar_t* name : {L"Log.txt", L"Log_2.txt", L"Log_3.txt"})
        EXPECT_NE(e2e::ReadTextFile(copy.File(name)).find(L"Version: "), std::wstring::npos) << name;

    // Without DEBUG nothing is written or rotated.
    std::wstring before = e2e::ReadTextFile(copy.File(L"Log.txt"));
    e2e::Process p;
    ASSERT_NE(e2e::StartAndWaitForWindow(p, L"", copy.Path()), nullptr);
    EXPECT_TRUE(CloseProgram(p, copy.Path()));
    // Equal text shows both things at once: a line added would lengthen the file, and a rotation
    // would have moved it to another name.
    EXPECT_EQ(e2e::ReadTextFile(copy.File(L"Log.txt")), before);
}

TEST_F(Program, WithoutItsWaitableTimersTheProgramSaysSoAndEnds) {
    SeedProfile({});
    // Another object holds the alarm timer's name, so the timer cannot be created.
    HANDLE squatter = CreateMutexW(nullptr, FALSE, L"Quorvant");
    // Windows keeps mutexes and waitable timers in one common set of names, so asking for a timer
    // under the name of an existing mutex fails instead of opening it.
    ASSERT_NE(squatter, nullptr);
    e2e::Process p = e2e::Start(L"");
    // The message box of that process, once its text is there.
    HWND box = nullptr;
    std::wstring text;
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            // The class is that of every standard Windows dialog, so the one found may belong to
            // another program. The process id decides, and a foreign box just means another round
            // of polling.
            box = FindWindowW(L"#32770", nullptr);
            DWORD pid = 0;
            if (box) GetWindowThreadProcessId(box, &pid);
            if (!box || pid != p.Id()) return false;
            // Each round appends to the same string, so without this the texts of an earlier,
            // half-built box would be kept and repeated.
            text.clear();
            EnumChildWindows(
                box,
                [](HWND child, LPARAM param) -> BOOL {
                    *reinterpret_cast<std::wstring*>(param) += e2e::WindowText(child) + L"|";
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&text));
            return text.find(L"Timer is not created!") != std::wstring::npos;
        },
        20s))
        << text;
    // What a click on OK sends to the dialog. It is posted so that the test does not wait inside
    // the call for another process.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(p.Wait(20s), 1u);
    EXPECT_TRUE(e2e::MainWindows().empty());
    // Held until the program has ended: the name is free again as soon as the last handle to the
    // mutex is closed, and the timer could then be created.
    CloseHandle(squatter);
}

TEST_F(Program, WarnsAtStartUpOnlyWhenADecoderPlugInIsMissing) {
    SeedProfile({});
    e2e::Process normal;
    ASSERT_NE(e2e::StartAndWaitForWindow(normal, L""), nullptr);
    e2e::WaitUntil([] { return false; }, 1s); // a negative: no warning box comes
    EXPECT_TRUE(e2e::MessageBoxTexts(normal.Id()).empty());
    EXPECT_TRUE(CloseProgram(normal));

    ProgramCopy copy;
    ASSERT_TRUE(DeleteFileW(copy.File(L"basswma.dll").c_str()));
    e2e::Process p = e2e::Start(L"", copy.Path());
    auto has = [&](const std::wstring& text) {
        for (const auto& t : e2e::MessageBoxTexts(p.Id()))
            if (t == text) return true;
        return false;
    };
    EXPECT_TRUE(e2e::WaitUntil([&] { return has(L"File basswma.dll is not found."); }, 20s));
    p.Kill();
}

// Counts the command messages of other starts (both markers) that the program's threads take from
// their queues, through the hook library loaded into each start watched: what reached which process.
class RequestWatch {
public:
    RequestWatch() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = SinkProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuorvantMessageWatchSink";
        RegisterClassW(&wc);
        sink_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(sink_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        library_ = LoadLibraryW(L"quorvant_message_watch.dll");
        if (library_)
            proc_ = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "QuorvantWatchGetMessage")));
    }
    ~RequestWatch() {
        for (HHOOK h : hooks_) UnhookWindowsHookEx(h);
        DestroyWindow(sink_);
        if (library_) FreeLibrary(library_);
    }
    bool Ready() const { return sink_ && proc_; }
    bool Watch(DWORD threadId) {
        HHOOK h = SetWindowsHookExW(WH_GETMESSAGE, proc_, library_, threadId);
        if (h) hooks_.push_back(h);
        return h != nullptr;
    }
    void Clear() {
        for (HHOOK h : hooks_) UnhookWindowsHookEx(h);
        hooks_.clear();
        reports_.clear();
    }
    // How many of that message the process took; any process with 0.
    int Count(unsigned message, DWORD processId = 0) const {
        int n = 0;
        for (const auto& [m, pid] : reports_) n += m == message && (processId == 0 || pid == processId);
        return n;
    }

private:
    static LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_APP + 0x52)
            if (auto* self = reinterpret_cast<RequestWatch*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                self->reports_.emplace_back(static_cast<unsigned>(wp), static_cast<DWORD>(lp));
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND sink_ = nullptr;
    HMODULE library_ = nullptr;
    HOOKPROC proc_ = nullptr;
    std::vector<HHOOK> hooks_;
    std::vector<std::pair<unsigned, DWORD>> reports_;
};

int EnvironmentNumber(const wchar_t* name, int fallback) {
    wchar_t text[32];
    DWORD n = GetEnvironmentVariableW(name, text, 32);
    return n > 0 && n < 32 ? std::max(1, _wtoi(text)) : fallback;
}

// Many starts released at one moment: one takes the instance, every other hands it its request and
// ends, whenever the one that stays shows its window. QUORVANT_INSTANCE_STARTS and
// QUORVANT_INSTANCE_ROUNDS make it larger (tools/rig/instance-stress.sh runs it on a loaded machine).
TEST_F(Program, StartsAtOneMomentLeaveOneInstanceThatGetsEveryRequest) {
    SeedProfile({});
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0); // the requests show it
    const int starts = EnvironmentNumber(L"QUORVANT_INSTANCE_STARTS", 10);
    const int rounds = EnvironmentNumber(L"QUORVANT_INSTANCE_ROUNDS", 3);
    RequestWatch watch;
    ASSERT_TRUE(watch.Ready());
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        e2e::KillAllInstances();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", 0);
        watch.Clear();
        std::vector<e2e::Process> ps;
        // Made suspended and watched before any of them runs, then let go together.
        for (int i = 0; i < starts; ++i) {
            ps.push_back(e2e::Start(L"", e2e::ProgramPath(), CREATE_SUSPENDED));
            ASSERT_TRUE(ps.back().Valid());
            ASSERT_TRUE(watch.Watch(ps.back().ThreadId()));
        }
        const auto released = std::chrono::steady_clock::now();
        for (e2e::Process& p : ps) p.Resume();
        auto running = [&] {
            return static_cast<int>(std::count_if(ps.begin(), ps.end(), [](e2e::Process& p) { return p.Running(); }));
        };
        ASSERT_TRUE(e2e::WaitUntil([&] { return running() == 1; }, 120s)) << running() << " still running";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count();
        e2e::Process& stays = *std::find_if(ps.begin(), ps.end(), [](e2e::Process& p) { return p.Running(); });
        for (e2e::Process& p : ps) {
            if (&p != &stays) {
                EXPECT_EQ(p.Wait(0ms), 0u);
            }
        }
        HWND window = e2e::WaitForMainWindow(stays.Id(), 20s);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(e2e::MainWindows().size(), 1u);
        EXPECT_TRUE(e2e::WaitUntil([&] { return watch.Count(0x591, stays.Id()) == starts - 1; }, 30s))
            << watch.Count(0x591, stays.Id()) << " of " << starts - 1 << " requests arrived";
        EXPECT_EQ(watch.Count(0x591), starts - 1); // none went elsewhere
        EXPECT_TRUE(e2e::WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, 20s)) << "no request showed it";
        std::printf("round %d: %d starts, one instance left after %.1f s, %d requests handed over\n", round, starts,
                    seconds, watch.Count(0x591, stays.Id()));
        if (round == rounds) {
            EXPECT_TRUE(CloseProgram(stays));
        }
    }
}

// The program's visible boxes of the system's dialog class (file boxes).
HWND SystemDialogOf(DWORD processId) {
    std::vector<HWND> boxes = e2e::ProcessWindows(processId, L"#32770", true);
    return boxes.empty() ? nullptr : boxes.front();
}

TEST_F(Program, CloseCancelsAnOpenFileBoxAndEndsWithTheTimersSaved) {
    struct Case {
        const char* what;
        std::initializer_list<WORD> menuKeys; // after F10; none: the edit dialog's sound box
    } cases[] = {
        {"Load from File", {VK_DOWN}},
        {"Save to File", {VK_DOWN, VK_DOWN}},
        {"the edit dialog's sound file box", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::KillAllInstances();
        DateTime now = NowSeconds();
        SeedProfile({Countdown(L"tea", 600, now.AddSeconds(600), OnZero::Stop)});
        e2e::Process p;
        HWND main = e2e::StartAndWaitForWindow(p, c.menuKeys.size() ? L"" : L"-addtimer");
        ASSERT_NE(main, nullptr);
        // The boxes' library comes with the first box: under Wine it brings the printing libraries.
        EXPECT_FALSE(e2e::ProcessHasModule(p.Id(), L"comdlg32.dll")) << "loaded before any file box";
        if (c.menuKeys.size()) {
            SetForegroundWindow(main);
            ASSERT_TRUE(e2e::WaitUntil([&] { return GetForegroundWindow() == main; }, 5s));
            e2e::PressKey(VK_F10);
            for (WORD k : c.menuKeys) e2e::PressKey(k);
            e2e::PressKey(VK_RETURN);
        } else {
            HWND dialog = nullptr;
            ASSERT_TRUE(e2e::WaitUntil(
                [&] {
                    std::vector<HWND> d = e2e::ProcessWindows(p.Id(), L"TAlarmForm", true);
                    return !d.empty() && (dialog = d.front()) != nullptr;
                },
                20s));
            HWND browse = nullptr;
            ASSERT_TRUE(e2e::WaitUntil(
                [&] {
                    EnumChildWindows(
                        dialog,
                        [](HWND child, LPARAM found) -> BOOL {
                            if (e2e::WindowText(child) != L"Browse...") return TRUE;
                            *reinterpret_cast<HWND*>(found) = child;
                            return FALSE;
                        },
                        reinterpret_cast<LPARAM>(&browse));
                    return browse != nullptr;
                },
                10s));
            // Posted: the click runs the box's own loop.
            PostMessageW(GetParent(browse), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(browse), BN_CLICKED),
                         reinterpret_cast<LPARAM>(browse));
        }
        ASSERT_TRUE(e2e::WaitUntil([&] { return SystemDialogOf(p.Id()) != nullptr; }, 20s)) << "no file box showed";
        EXPECT_TRUE(e2e::ProcessHasModule(p.Id(), L"comdlg32.dll"));
        // Gone from the store meanwhile: the exit writes the list again.
        e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount");
        e2e::DeleteValue(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsList0");
        const auto sent = std::chrono::steady_clock::now();
        e2e::Process closer = e2e::Start(L"-close");
        EXPECT_EQ(closer.Wait(20s), 0u);
        EXPECT_EQ(p.Wait(20s), 0u) << "the program waited for its file box";
        std::printf("%s: ended %.2f s after the CLOSE start\n", c.what,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
        auto tea = Stored(e2e::ReadRegistryList(L"Alarms"), L"tea");
        ASSERT_TRUE(tea);
        EXPECT_EQ(tea->AlarmTime, now.AddSeconds(600));
        p.Kill();
    }
}

// ---- Damaged stores: every timer that reads survives a start, the exit save and the next start

// Three disabled countdowns: nothing about them changes while the program runs.
std::vector<std::wstring> StoreTimers() {
    std::vector<std::wstring> lines;
    DateTime now = NowSeconds();
    for (int i = 0; i < 3; ++i) {
        TTimerRecord r =
            Countdown(L"kept " + std::to_wstring(i), 60 * (i + 1), now.AddSeconds(60 * (i + 1)), OnZero::Stop);
        r.Enabled = false;
        // Countdown leaves 1 here. With the full length the record is at rest, and the line
        // written back can be compared with this one as text.
        r.RemainingSeconds = r.CountdownSeconds;
        lines.push_back(FormatTimerLine(r));
    }
    return lines;
}

// The program sorts its list when it saves, so the tests compare contents and leave the order out.
std::vector<std::wstring> Sorted(std::vector<std::wstring> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The stored lines with a damaged line "x" left out: the program reads it with the line format's
// fallbacks, as a timer of its own, and may write it back as one.
std::vector<std::wstring> TimersBeside(std::vector<std::wstring> stored, bool damagedLine) {
    // Applied to both the expected and the stored lines: {x, kept 1, kept 2} and a list where "x"
    // came back as a timer without a label both become {kept 1, kept 2}. Without a damaged line
    // nothing is dropped, so a stray unlabelled timer still fails the comparison.
    if (damagedLine)
        stored.erase(std::remove_if(stored.begin(), stored.end(),
                                    [](const std::wstring& line) { return line == L"x" || ReadLabel(line).empty(); }),
                     stored.end());
    return Sorted(stored);
}

// The list as the program stored it, read without trusting the count: every item 0-49.
std::vector<std::wstring> RegistryItems() {
    // An item that is absent or not a string is skipped, leaving no gap in the result: the list
    // shows which texts are stored, not at which index.
    std::vector<std::wstring> items;
    for (int i = 0; i < 50; ++i)
        if (auto item = e2e::ReadString(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsList" + std::to_wstring(i)))
            items.push_back(*item);
    return items;
}

struct RegistryDamage {
    const char* what;
    std::function<void()> damage; // done to a stored list of the three timers
    bool firstLineX = false;      // item 0 became "x"
};

TEST_F(Program, DamagedRegistryListsKeepEveryTimerThatReads) {
    const auto count = [](DWORD n) { e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount", n); };
    const RegistryDamage cases[] = {
        {"count of another type",
         [] { e2e::WriteString(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount", L"3"); }},
        {"count 0x80000000", [&] { count(0x80000000); }},
        {"count 0xFFFFFFFF", [&] { count(0xFFFFFFFF); }},
        {"count above the stored items", [&] { count(5); }},
        {"damaged first line", [] { e2e::WriteString(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsList0", L"x"); },
         true},
    };
    const std::vector<std::wstring> timers = StoreTimers();
    for (const RegistryDamage& c : cases) {
        SCOPED_TRACE(c.what);
        // The key goes before every case, so that the damage of one case cannot carry over into
        // the next.
        e2e::DeleteSettingsKey();
        e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"FirstStarted", 1);
        e2e::WriteRegistryList(L"Alarms", timers);
        // Comes after the list is written, since writing it would put a sound count and first item
        // back.
        c.damage();
        std::vector<std::wstring> expected = timers;
        if (c.firstLineX) expected[0] = L"x";
        // The first start reads the damaged store, the second reads what the first one saved. A
        // timer lost or changed by the save itself shows up in the second round.
        for (int start = 0; start < 2; ++start) {
            e2e::Process p;
            ASSERT_NE(e2e::StartAndWaitForWindow(p, L""), nullptr);
            ASSERT_TRUE(CloseProgram(p));
            // Whatever the count was before, the save must leave a proper number that matches the
            // three items.
            EXPECT_EQ(e2e::ReadDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"AlarmsListCount"), 3u);
            std::vector<std::wstring> stored = RegistryItems();
            EXPECT_EQ(stored.size(), 3u);
            EXPECT_EQ(TimersBeside(stored, c.firstLineX), TimersBeside(expected, c.firstLineX))
                << "start " << start + 1;
        }
    }
}

// Visible top-level windows of the process other than its main window: the boxes it shows.
std::vector<HWND> BoxesOf(DWORD processId) {
    struct Search {
        DWORD id;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Cleared first, so that a window whose class name cannot be read has an empty name
            // and is still reported as a box.
            wchar_t cls[64] = {};
            GetClassNameW(window, cls, 64);
            if (owner == s->id && IsWindowVisible(window) && std::wstring(cls) != L"TMainForm")
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Data.ini's list, read without trusting the count: every item 0-49.
std::vector<std::wstring> IniItems(const std::wstring& text, std::optional<std::wstring>* count = nullptr) {
    std::map<std::wstring, std::wstring> values;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L"\r\n", pos);
        // A last line without a line break runs to the end of the text. pos then lands beyond the
        // size and ends the loop.
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(pos, end - pos);
        pos = end + 2;
        size_t eq = line.find(L'=');
        // Splitting at the first "=" keeps further ones inside the value. Lines without any, such
        // as the section heading, are passed over, and a repeated name keeps its last value.
        if (eq != std::wstring::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // Handed out as text, so that the caller can tell "3" from "3 " and a missing line from an
    // empty value.
    if (count) *count = values.count(L"AlarmsListCount") ? std::optional(values[L"AlarmsListCount"]) : std::nullopt;
    std::vector<std::wstring> items;
    for (int i = 0; i < 50; ++i)
        if (auto it = values.find(L"AlarmsList" + std::to_wstring(i)); it != values.end()) items.push_back(it->second);
    return items;
}

void WriteUtf8File(const std::wstring& path, const std::wstring& text) {
    // The first call measures, the second converts. The length is passed explicitly, so no
    // terminator is counted, and the second call writes behind the 3 bytes of the byte order mark.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes = "\xEF\xBB\xBF" + std::string(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data() + 3, n, nullptr, nullptr);
    // Binary mode keeps the "\r\n" of the text as it is. In text mode each "\n" would gain another
    // "\r".
    std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
}

TEST_F(Program, DamagedDataIniListsKeepEveryTimerThatReadsAndStaleTemporariesGo) {
    // The counts cover text that is no number, a negative one, 2147483648 as the first value
    // beyond a signed 32-bit integer, a number with a blank after it, and a number larger than the
    // list.
    struct Case {
        const char* what;
        std::optional<std::wstring> count; // none: no count line
        bool firstLineX = false;
    } const cases[] = {
        {"count abc", L"abc"},
        {"count -1", L"-1"},
        {"count 2147483648", L"2147483648"},
        {"trailing blank", L"3 "},
        {"empty count", L""},
        {"count above the stored items", L"5"},
        {"no count", std::nullopt},
        {"damaged first line", L"3", true},
    };
    const std::vector<std::wstring> timers = StoreTimers();
    ProgramCopy copy;
    const std::wstring ini = copy.File(L"Data.ini");
    // What a save killed before its move left; process 2147483646 does not exist.
    const std::wstring stale = ini + L".tmp2147483646";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> expected = timers;
        if (c.firstLineX) expected[0] = L"x";
        std::wstring text = L"[Main]\r\nFirstStarted=1\r\n";
        // An empty count still writes "AlarmsListCount=", while nullopt leaves the whole line out:
        // two different cases for the program.
        if (c.count) text += L"AlarmsListCount=" + *c.count + L"\r\n";
        for (size_t i = 0; i < expected.size(); ++i)
            text += L"AlarmsList" + std::to_wstring(i) + L"=" + expected[i] + L"\r\n";
        WriteUtf8File(ini, text);
        // Put back for each case, because the program is expected to remove it at the first start.
        WriteUtf8File(stale, text);
        for (int start = 0; start < 2; ++start) {
            e2e::Process p;
            ASSERT_NE(e2e::StartAndWaitForWindow(p, L"-portable", copy.Path()), nullptr);
            ASSERT_TRUE(CloseProgram(p, copy.Path()));
            std::optional<std::wstring> count;
            std::vector<std::wstring> stored = IniItems(e2e::ReadTextFile(ini), &count);
            EXPECT_EQ(stored.size(), 3u);
            EXPECT_EQ(TimersBeside(stored, c.firstLineX), TimersBeside(expected, c.firstLineX))
                << "start " << start + 1;
            // The exact text is compared, so a count of "3 " that was merely carried over would
            // fail.
            EXPECT_EQ(count, L"3");
            EXPECT_FALSE(e2e::FileExists(stale));
        }
    }
}

// The texts of a window and its controls.
std::wstring AllTexts(HWND window) {
    // The title comes first, then one line for each control, so a message can be searched for
    // without knowing which control holds it.
    std::wstring text = e2e::WindowText(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            *reinterpret_cast<std::wstring*>(lp) += L"\n" + e2e::WindowText(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

TEST_F(Program, AnUnwritableDataIniIsReportedOnceSayingThatChangesAreNotSaved) {
    ProgramCopy copy;
    const std::wstring ini = copy.File(L"Data.ini");
    WriteUtf8File(ini, L"[Main]\r\nFirstStarted=1\r\nAlarmsListCount=1\r\nAlarmsList0=" + StoreTimers()[0] + L"\r\n");
    // Held open for reading only: the program reads it, and every replacement is refused.
    HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    e2e::Process p = e2e::Start(L"-portable", copy.Path());
    // Every box the start shows, answered as it comes, until the program has been quiet a while.
    std::vector<std::wstring> shown;
    auto last = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - last < 4s) {
        for (HWND box : BoxesOf(p.Id())) {
            shown.push_back(AllTexts(box));
            PostMessageW(box, WM_CLOSE, 0, 0);
            e2e::WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5s);
            last = std::chrono::steady_clock::now();
        }
        e2e::WaitUntil([] { return false; }, 100ms); // the poll for the next box
    }
    ASSERT_NE(e2e::WaitForMainWindow(p.Id(), 5s), nullptr);
    CloseHandle(held);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"cannot be written. Changes are not being saved."), std::wstring::npos) << shown[0];
    p.Kill();
}

} // namespace
