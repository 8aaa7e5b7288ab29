// The Windows side of the benchmark (tools/bench/run.sh drives it under Wine). MODE is reg (the
// registry key, the default of the program) or ini (FOLDER\Data.ini, the program started with
// -PORTABLE from FOLDER).
//   seed MODE FOLDER N hidden|visible      the program's settings with N enabled timers far ahead
//   startup RUNS PROGRAM [ARGS...]         launch to a shown and painted window, and -close to the
//                                          end of the process, in milliseconds
//   painted SECONDS                        until a painted main window of a program of the prefix shows
//   refresh MODE FOLDER N RUNS             RefreshTimers and the list's save on N timers, in process
//   alarms MODE FOLDER N K LEAD GAP PROGRAM [ARGS...]
//                                          N timers of which K countdowns are due LEAD s after the
//                                          program is started and GAP s apart; the real program
//                                          runs them and each firing is timed from its second to
//                                          its end on the program's main thread
//   dialog RUNS PROGRAM [ARGS...]          the started program's Add command (the ADDTIMER request)
//                                          to its shown and painted edit dialog, in milliseconds
//   typing RUNS PROGRAM [ARGS...]          in that dialog, each key typed into the sound box ("Bells",
//                                          so partial names, the beep melody and a sound preview) to
//                                          the program's return from the key, in milliseconds
//   alarmwindow FOLDER LEAD HOLD CAPTURE PROGRAM [ARGS...]
//                                          100 timers (registry mode) and one countdown due LEAD s
//                                          after the start, with its window: from the alarm's
//                                          second to the notification window visible, in front,
//                                          the first sound in the rig's capture files (CAPTURE, a
//                                          Windows path), the end of its steps and the overdue
//                                          label; then the program is left running HOLD s with the
//                                          cursor over the window and HOLD s with it away, and closed
//   seedfloating MODE FOLDER N W           seed with N timers counting, the first W of them with a
//                                          floating window of 200 x 65 each, side by side in rows
//   seedbare N                             the bare program's registry variant's key: N far timers'
//                                          lines, named and counted as in the program's key
// Figures are printed as "RESULT name value..." lines, and failures as "RESULT name FAILED why";
// nothing is judged here.
#include "core/Engine_win.h"
#include "core/TimerRecord.h"
#include "settings/AppIni.h"
#include "settings/AppIni_win.h"
#include "settings/Startup.h"
#include "support/IntervalTimer.h"
#include "tests/NullEngineViews.h"
#include "tools/bench/BareVariants.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The engine's tolerance for a signal that comes before its second.
constexpr int64_t kEarlyToleranceMs = 500;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(f.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// A wait bounded by time, not by passes: on a loaded machine a pass takes far longer than its Sleep.
class Deadline {
public:
    explicit Deadline(double seconds) : start_(Now()), ms_(seconds * 1000.0) {}
    bool Passed() const { return Milliseconds(start_, Now()) >= ms_; }

private:
    LARGE_INTEGER start_;
    double ms_;
};

std::string Narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

// "RESULT name min median max runs", or "RESULT name FAILED" when nothing was measured.
void PrintFigures(const std::string& name, std::vector<double> values) {
    if (values.empty()) {
        std::printf("RESULT %s FAILED no run completed\n", name.c_str());
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("RESULT %s %.1f %.1f %.1f %zu\n", name.c_str(), values.front(), values[values.size() / 2],
                values.back(), values.size());
    std::fflush(stdout);
}

void Fail(const std::string& name, const std::string& why) {
    std::printf("RESULT %s FAILED %s\n", name.c_str(), why.c_str());
    std::fflush(stdout);
}

std::wstring TimerLine(int i, DateTime alarm, bool countdown, const std::wstring& label = {}) {
    TTimerRecord r;
    r.Enabled = true;
    r.ShowMessage = true;
    r.Label = label.empty() ? L"Timer " + std::to_wstring(i + 1) : label;
    r.Sound = L"Glow";
    r.AlarmTime = alarm;
    if (countdown) {
        r.CountdownSeconds = r.RemainingSeconds = 3600;
    } else {
        r.CountdownSeconds = kDateTimeTimer;
        r.OnZeroOccurs = i % 7;
    }
    return FormatTimerLine(r);
}

// n timers far ahead (none due while the benchmark runs), half countdowns, half date-time timers.
std::vector<std::wstring> FarTimers(int n, DateTime now) {
    std::vector<std::wstring> lines;
    lines.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) lines.push_back(TimerLine(i, now.AddSeconds(7200 + (i * 7919) % 86400), i % 2 == 0));
    return lines;
}

// The program's own store in one mode, emptied first (before the store opens its key).
std::unique_ptr<TAppIni> EmptySettings(const std::wstring& mode, const std::wstring& folder) {
    std::wstring file = folder + L"\\Data.ini";
    DeleteFileW(file.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath);
    std::unique_ptr<TAppIni> settings = CreateAppIni();
    if (mode == L"ini") settings->UseIniFile(file);
    return settings;
}

struct Store {
    Store(const std::wstring& mode, const std::wstring& folder)
        : settings(EmptySettings(mode, folder)), list(lazySave, settings.get()) {}
    ManualIntervalTimer lazySave;
    std::unique_ptr<TAppIni> settings;
    TimerListStore list;
};

void SeedSettings(const std::wstring& mode, const std::wstring& folder, std::vector<std::wstring> lines,
                  bool visible) {
    Store store(mode, folder);
    store.settings->WriteBool(L"FirstStarted", true);
    store.settings->WriteBool(L"TMainFormVisible", visible);
    store.list.LoadTimerList(); // the store saves only a list it has loaded
    store.list.List().Assign(std::move(lines));
    store.list.SaveTimerList();
}

int Seed(const std::wstring& mode, const std::wstring& folder, int n, bool visible) {
    SeedSettings(mode, folder, FarTimers(n, NowSeconds()), visible);
    return 0;
}

// The window descriptor of a placed, always-on-top floating window.
std::wstring FloatingDescriptor(int i, int left, int top) {
    auto pad = [](std::wstring text) {
        text.resize(9, L' ');
        return text;
    };
    wchar_t id[16];
    swprintf(id, 16, L"F%08d", i);
    return pad(id) + pad(std::to_wstring(left)) + pad(std::to_wstring(top)) + pad(L"200") + pad(L"65") + L"1";
}

int SeedFloating(const std::wstring& mode, const std::wstring& folder, int n, int windows) {
    std::vector<std::wstring> lines;
    const DateTime now = NowSeconds();
    for (int i = 0; i < n; ++i) {
        TTimerRecord r = ParseTimerLine(TimerLine(i, now.AddSeconds(7200 + i * 61), true));
        if (i < windows) r.Window = FloatingDescriptor(i, 10 + (i % 5) * 202, 10 + (i / 5) * 67);
        lines.push_back(FormatTimerLine(r));
    }
    SeedSettings(mode, folder, std::move(lines), false);
    return 0;
}

// The same lines as the program's seed, written as its registry store writes them.
int SeedBare(int n) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kBareListKeyPath);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kBareListKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return Fail("seedbare " + std::to_string(n), "cannot create the key"), 1;
    std::vector<std::wstring> lines = FarTimers(n, NowSeconds());
    bool written = true;
    for (size_t i = 0; i < lines.size() && written; ++i) {
        std::wstring name = kBareListName + std::to_wstring(i);
        written = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(lines[i].c_str()),
                                 static_cast<DWORD>((lines[i].size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    DWORD count = static_cast<DWORD>(n);
    std::wstring countName = std::wstring(kBareListName) + L"Count";
    written = written && RegSetValueExW(key, countName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                                        sizeof count) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!written) return Fail("seedbare " + std::to_string(n), "cannot write the values"), 1;
    return 0;
}

struct WindowSearch {
    DWORD pid;
    bool visibleOnly;
    HWND found = nullptr;
};

// The process's main window: visible and unowned, or (hidden programs) of the main form's class.
HWND WindowOf(DWORD pid, bool visibleOnly) {
    WindowSearch s{pid, visibleOnly};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<WindowSearch*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner != s->pid || GetWindow(w, GW_OWNER) != nullptr) return TRUE;
            if (s->visibleOnly) {
                if (IsWindowVisible(w)) s->found = w;
            } else {
                wchar_t name[64] = {};
                GetClassNameW(w, name, 64);
                if (std::wstring(name) == L"TMainForm") s->found = w;
            }
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// For a failure's cell: what the process had on this desktop, and any other program's main window
// (another instance keeps a start waiting for its window).
std::string WindowsSeen(DWORD pid) {
    struct Seen {
        DWORD pid;
        int own = 0, visible = 0, others = 0;
        std::string classes;
    } s{pid, 0, 0, 0, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Seen*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            if (owner != s->pid) {
                if (std::wstring(name) == L"TMainForm") ++s->others;
                return TRUE;
            }
            ++s->own;
            if (IsWindowVisible(w)) {
                ++s->visible;
                s->classes += (s->classes.empty() ? "" : ",") + Narrow(name) + (GetUpdateRect(w, nullptr, FALSE) ? " unpainted" : "");
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return std::to_string(s.own) + " windows of its own, " + std::to_string(s.visible) + " visible" +
           (s.classes.empty() ? "" : " (" + s.classes + ")") + ", " + std::to_string(s.others) +
           " main windows of other processes";
}

bool Answers(HWND window, UINT timeoutMs) {
    DWORD_PTR ignored;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
}

class Process {
public:
    Process(const std::wstring& program, const std::vector<std::wstring>& args) {
        std::wstring commandLine = L"\"" + program + L"\"";
        for (const std::wstring& a : args) commandLine += L" " + a;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                           &pi_)) {
            CloseHandle(pi_.hThread);
            pi_.hThread = nullptr;
        } else {
            pi_ = {};
        }
    }
    ~Process() {
        if (pi_.hProcess) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
            CloseHandle(pi_.hProcess);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool Started() const { return pi_.hProcess != nullptr; }
    DWORD Id() const { return pi_.dwProcessId; }
    bool WaitEnd(DWORD ms) const { return WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0; }

private:
    PROCESS_INFORMATION pi_{};
};

// Quorvant.exe -close, then until the running program has ended: the exit save with the rest of
// the shutdown. Negative when it did not end within the time.
double CloseProgram(const std::wstring& program, const std::vector<std::wstring>& args, const Process& running) {
    std::vector<std::wstring> closeArgs = args;
    closeArgs.push_back(L"-close");
    LARGE_INTEGER start = Now();
    Process closer(program, closeArgs);
    bool ended = running.WaitEnd(120000);
    double ms = Milliseconds(start, Now());
    closer.WaitEnd(20000);
    return ended ? ms : -1;
}

int Startup(int runs, const std::wstring& program, const std::vector<std::wstring>& args) {
    bool quorvant = program.find(L"Quorvant") != std::wstring::npos;
    std::string name = Narrow(program.substr(program.find_last_of(L"\\/") + 1));
    std::vector<double> times, closes;
    std::string failure;
    for (int run = 0; run < runs; ++run) {
        LARGE_INTEGER start = Now();
        Process p(program, args);
        if (!p.Started()) return Fail("startup " + name, "cannot start the program"), 1;
        HWND window = nullptr;
        // Shown, answering messages, and nothing left to paint (up to 120 s: 100,000 timers).
        for (Deadline limit(120); !limit.Passed() && !p.WaitEnd(0);) {
            window = WindowOf(p.Id(), true);
            if (window && Answers(window, 1000) && !GetUpdateRect(window, nullptr, FALSE)) break;
            window = nullptr;
            Sleep(1);
        }
        if (!window) {
            failure = p.WaitEnd(0) ? "the program ended before showing its window"
                                   : "no painted window in 120 s; " + WindowsSeen(p.Id());
            break;
        }
        times.push_back(Milliseconds(start, Now()));
        if (quorvant) {
            double ms = CloseProgram(program, args, p);
            if (ms < 0) {
                failure = "did not end within 120 s of -close";
                break;
            }
            closes.push_back(ms);
        } else {
            PostMessageW(window, WM_CLOSE, 0, 0);
            p.WaitEnd(20000);
        }
        Sleep(300);
    }
    if (!failure.empty()) {
        Fail("startup " + name, failure);
        return 1;
    }
    PrintFigures("startup " + name, times);
    if (quorvant) PrintFigures("close " + name, closes);
    return 0;
}

// Until a program of the prefix shows a painted main window (Quorvant's or the bare program's) that
// answers: run.sh measures the process it launched itself once it is up.
int Painted(int seconds) {
    LARGE_INTEGER start = Now();
    while (Milliseconds(start, Now()) < seconds * 1000.0) {
        for (const wchar_t* cls : {L"TMainForm", L"QuorvantBareWindow"}) {
            HWND w = FindWindowW(cls, nullptr);
            if (w && IsWindowVisible(w) && Answers(w, 1000) && !GetUpdateRect(w, nullptr, FALSE)) {
                PrintFigures("painted", {Milliseconds(start, Now())});
                return 0;
            }
        }
        Sleep(5);
    }
    Fail("painted", "no painted main window in " + std::to_string(seconds) + " s");
    return 1;
}

int DialogOpening(int runs, const std::wstring& program, const std::vector<std::wstring>& args) {
    Process p(program, args);
    if (!p.Started()) return Fail("dialog", "cannot start the program"), 1;
    HWND main = nullptr;
    for (Deadline limit(120); !limit.Passed() && !main && !p.WaitEnd(0);) {
        main = WindowOf(p.Id(), true);
        if (!main || !Answers(main, 1000)) main = nullptr, Sleep(1);
    }
    if (!main) return Fail("dialog", "no main window"), 1;
    Sleep(1000); // past the start-up's later steps
    std::vector<double> times;
    std::string failure;
    for (int run = 0; run < runs && failure.empty(); ++run) {
        LARGE_INTEGER start = Now();
        PostMessageW(main, InstanceMessage::AddTimer, kCommandMarkerW, kCommandMarkerL);
        HWND dialog = nullptr;
        for (Deadline limit(20); !limit.Passed() && !dialog;) {
            HWND w = FindWindowW(L"TAlarmForm", nullptr);
            if (w && IsWindowVisible(w) && Answers(w, 1000) && !GetUpdateRect(w, nullptr, FALSE))
                dialog = w;
            else
                Sleep(1);
        }
        if (!dialog) {
            failure = "no painted dialog in 20 s";
            break;
        }
        times.push_back(Milliseconds(start, Now()));
        PostMessageW(dialog, WM_CLOSE, 0, 0); // Cancel
        for (Deadline limit(5); !limit.Passed() && IsWindowVisible(dialog);) Sleep(1);
        Sleep(300);
    }
    CloseProgram(program, args, p);
    if (!failure.empty()) return Fail("dialog", failure), 1;
    PrintFigures("dialog", times);
    return 0;
}

// The edit part of the dialog's sound box: the editable combo box in the alarm group.
HWND SoundBoxEdit(HWND dialog) {
    for (HWND group = FindWindowExW(dialog, nullptr, L"Button", nullptr); group;
         group = FindWindowExW(dialog, group, L"Button", nullptr))
        if (HWND combo = FindWindowExW(group, nullptr, L"ComboBox", nullptr))
            if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return edit;
    return nullptr;
}

int Typing(int runs, const std::wstring& program, const std::vector<std::wstring>& args) {
    Process p(program, args);
    if (!p.Started()) return Fail("typing", "cannot start the program"), 1;
    HWND main = nullptr;
    for (Deadline limit(120); !limit.Passed() && !main && !p.WaitEnd(0);) {
        main = WindowOf(p.Id(), true);
        if (!main || !Answers(main, 1000)) main = nullptr, Sleep(1);
    }
    if (!main) return Fail("typing", "no main window"), 1;
    Sleep(1000);
    PostMessageW(main, InstanceMessage::AddTimer, kCommandMarkerW, kCommandMarkerL);
    HWND dialog = nullptr;
    for (Deadline limit(20); !limit.Passed() && !dialog;) {
        HWND w = FindWindowW(L"TAlarmForm", nullptr);
        if (w && IsWindowVisible(w) && Answers(w, 1000)) dialog = w;
        else Sleep(1);
    }
    HWND edit = dialog ? SoundBoxEdit(dialog) : nullptr;
    if (!edit) {
        CloseProgram(program, args, p);
        return Fail("typing", dialog ? "no sound box" : "no dialog in 20 s"), 1;
    }
    std::vector<double> times;
    std::string failure;
    for (int run = 0; run < runs && failure.empty(); ++run) {
        SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_NORMAL, 5000, nullptr);
        for (wchar_t c : std::wstring(L"Bells")) {
            LARGE_INTEGER start = Now();
            DWORD_PTR answer = 0;
            if (!SendMessageTimeoutW(edit, WM_CHAR, c, 1, SMTO_NORMAL, 5000, &answer)) {
                failure = "a key was not handled within 5 s";
                break;
            }
            times.push_back(Milliseconds(start, Now()));
            if (std::getenv("QUORVANT_BENCH_EACH")) std::printf("key %lc %.1f\n", c, times.back());
            Sleep(150); // about a typist's pace: the preview starts between keys
        }
    }
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    for (Deadline limit(5); !limit.Passed() && IsWindowVisible(dialog);) Sleep(1);
    CloseProgram(program, args, p);
    if (!failure.empty()) return Fail("typing", failure), 1;
    PrintFigures("typing", times);
    return 0;
}

int Refresh(const std::wstring& mode, const std::wstring& folder, int n, int runs) {
    std::string what = Narrow(mode) + " " + std::to_string(n);
    Store store(mode, folder);
    EngineRuntime runtime(L"QuorvantBench alarm", L"QuorvantBench wake");
    NullEngineViews host;
    ManualIntervalTimer timeChange;
    TimerEngine engine(store.list, runtime, host.Views(), timeChange);

    DateTime now = NowSeconds();
    store.list.LoadTimerList(); // the store saves only a list it has loaded
    store.list.List().Assign(FarTimers(n, now));
    engine.SetTickMoment(now);
    engine.RefreshTimers(); // the first sort of an unsorted list, and the first full write

    std::vector<double> refreshes, saves;
    for (int run = 0; run < runs; ++run) {
        // What a command does: one line changes, then the refresh sorts, saves and arms.
        int index = (run * 1237) % n;
        TTimerRecord r = ParseTimerLine(store.list.List().Line(index));
        r.AlarmTime = r.AlarmTime.AddSeconds(3601);
        store.list.List().SetLine(index, FormatTimerLine(r));
        LARGE_INTEGER start = Now();
        engine.RefreshTimers();
        refreshes.push_back(Milliseconds(start, Now()));
    }
    // The exit save: the whole list written, one line changed since the last save.
    for (int run = 0; run < runs; ++run) {
        int index = (run * 7717) % n;
        TTimerRecord r = ParseTimerLine(store.list.List().Line(index));
        r.Label += L"'";
        store.list.List().SetLine(index, FormatTimerLine(r));
        LARGE_INTEGER start = Now();
        store.list.SaveTimerList();
        saves.push_back(Milliseconds(start, Now()));
    }
    PrintFigures("refresh " + what, refreshes);
    PrintFigures("save " + what, saves);
    return 0;
}

// Each firing of the real program, seen from outside: the named alarm timer the program arms is
// signalled at the due moment (both the program's alarm thread and this process wait on it); the
// firing ends with RefreshTimers arming the next timer (the timer is no longer signalled) and the
// main thread back in its message loop (a sent WM_NULL is answered). Nothing of the program is read
// from another thread.
int Alarms(const std::wstring& mode, const std::wstring& folder, int n, int k, int lead, int gap,
           const std::wstring& program, const std::vector<std::wstring>& args) {
    std::string what = Narrow(mode) + " " + std::to_string(n);
    DateTime now = NowSeconds();
    DateTime first = now.AddSeconds(lead);
    std::vector<std::wstring> lines = FarTimers(n - k, now);
    std::vector<DateTime> due;
    for (int j = 0; j < k; ++j) {
        due.push_back(first.AddSeconds(int64_t(j) * gap));
        lines.push_back(TimerLine(j, due.back(), true, L"Alarm " + std::to_wstring(j + 1)));
    }
    SeedSettings(mode, folder, std::move(lines), false);

    DateTime started = NowWithMilliseconds();
    Process p(program, args);
    if (!p.Started()) return Fail("alarm " + what, "cannot start the program"), 1;
    HWND window = nullptr;
    HANDLE timer = nullptr;
    while (NowWithMilliseconds() < first && !p.WaitEnd(0)) {
        if (!window) window = WindowOf(p.Id(), false);
        if (!timer) timer = OpenWaitableTimerW(SYNCHRONIZE | TIMER_QUERY_STATE, FALSE, kAlarmTimerName);
        if (window && timer && Answers(window, 1000)) break;
        Sleep(10);
    }
    DateTime ready = NowWithMilliseconds();
    if (!window || !timer || ready >= first) {
        // The lead is what the run gave the start-up; a slow start says so, not that a window is missing.
        std::string in = " within " + std::to_string(ready.MillisecondsSince(started)) + " ms of its start (the first alarm's lead)";
        std::string why = p.WaitEnd(0)       ? "the program ended before its first alarm"
                          : !window         ? "the program's main window did not appear" + in + "; " + WindowsSeen(p.Id())
                          : !timer          ? "the program's alarm timer did not appear" + in
                                            : "the program did not answer" + in;
        Fail("alarm " + what, why);
        if (timer) CloseHandle(timer);
        return 1;
    }

    std::vector<double> ends, signals;
    int early = 0;
    std::string failure;
    DateTime lastEnd;
    for (int j = 0; j < k && failure.empty();) {
        DateTime deadline = due[static_cast<size_t>(j)].AddSeconds(gap + 60);
        int64_t wait = deadline.MillisecondsSince(NowWithMilliseconds());
        if (wait <= 0 || WaitForSingleObject(timer, static_cast<DWORD>(wait)) != WAIT_OBJECT_0) {
            failure = "alarm " + std::to_string(j + 1) + " did not fire within 60 s of its second";
            if (j > 0 && lastEnd > due[static_cast<size_t>(j)])
                failure += " (the firing before it ended " +
                           std::to_string(lastEnd.MillisecondsSince(due[static_cast<size_t>(j)])) +
                           " ms after that second)";
            break;
        }
        DateTime signalled = NowWithMilliseconds();
        while (WaitForSingleObject(timer, 0) == WAIT_OBJECT_0 && NowWithMilliseconds() < deadline) Sleep(1);
        if (!Answers(window, 120000)) {
            failure = "the main window stopped answering";
            break;
        }
        DateTime end = NowWithMilliseconds();
        int64_t late = end.MillisecondsSince(due[static_cast<size_t>(j)]);
        if (late < -kEarlyToleranceMs) {
            ++early; // re-armed for the same second: the real firing comes later
            continue;
        }
        lastEnd = end;
        ends.push_back(double(late));
        signals.push_back(double(signalled.MillisecondsSince(due[static_cast<size_t>(j)])));
        ++j;
    }
    CloseHandle(timer);
    double close = CloseProgram(program, args, p);
    if (!failure.empty()) {
        Fail("alarm " + what, failure);
        return 1;
    }
    PrintFigures("alarm " + what, ends);
    PrintFigures("signal " + what, signals);
    std::printf("RESULT early %s %d\n", what.c_str(), early);
    if (close >= 0)
        PrintFigures("alarmclose " + what, {close});
    else
        Fail("alarmclose " + what, "did not end within 120 s of -close");
    return 0;
}


// ---- The notification window of an alarm, seen from outside.

// New frames of the rig's capture files (S16LE stereo, one file per stream: CAPTURE, CAPTURE.0001,
// ...), read as they are written.
class CaptureWatch {
public:
    explicit CaptureWatch(std::wstring base) : base_(std::move(base)) {
        for (const auto& [path, size] : Sizes()) read_[path] = size;
    }
    bool Available() const { return !read_.empty() || FileExists(); }
    // Whether a sample above -50 dBFS was written since the last call.
    bool SoundSinceLastLook() {
        bool sound = false;
        for (const auto& [path, size] : Sizes()) {
            uint64_t& done = read_[path];
            if (size <= done) continue;
            HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
            if (f == INVALID_HANDLE_VALUE) continue;
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(done & ~uint64_t(1));
            SetFilePointerEx(f, at, nullptr, FILE_BEGIN);
            std::vector<int16_t> samples(static_cast<size_t>((size - at.QuadPart) / 2));
            DWORD got = 0;
            if (!samples.empty())
                ReadFile(f, samples.data(), static_cast<DWORD>(samples.size() * 2), &got, nullptr);
            CloseHandle(f);
            done = static_cast<uint64_t>(at.QuadPart) + got;
            for (size_t i = 0; i < got / 2 && !sound; ++i) sound = std::abs(int(samples[i])) > kSilence;
        }
        return sound;
    }
    // The streams there are now; NewStreamStarted: a file that was not among them has frames.
    void MarkStreams() {
        known_.clear();
        for (const auto& [path, size] : Sizes()) known_[path] = size;
    }
    bool NewStreamStarted() const {
        for (const auto& [path, size] : Sizes())
            if (size > 0 && !known_.contains(path)) return true;
        return false;
    }

private:
    static constexpr int kSilence = 104; // -50 dBFS
    bool FileExists() const { return GetFileAttributesW(base_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::map<std::wstring, uint64_t> Sizes() const {
        std::map<std::wstring, uint64_t> sizes;
        std::wstring folder = base_.substr(0, base_.find_last_of(L"\\/") + 1);
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW((base_ + L"*").c_str(), &d);
        if (h == INVALID_HANDLE_VALUE) return sizes;
        do {
            sizes[folder + d.cFileName] = (uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
        } while (FindNextFileW(h, &d));
        FindClose(h);
        return sizes;
    }
    std::wstring base_;
    std::map<std::wstring, uint64_t> read_, known_;
};

HWND ProcessWindowOfClass(DWORD pid, const wchar_t* className) {
    struct Search {
        DWORD pid;
        const wchar_t* cls;
        HWND found = nullptr;
    } s{pid, className};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            wchar_t name[64] = {};
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->pid && GetClassNameW(w, name, 64) && std::wstring(name) == s->cls) s->found = w;
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Polled every millisecond from the alarm's second; each figure is the first moment it was seen.
// The window's moment to the front includes the program's own 100 ms wait before it brings the
// window there; the sound's, the sound engine's start and Wine's audio path up to the moment its
// ALSA sink wrote the first audible frames (a real device adds its own output latency).
int AlarmWindow(const std::wstring& folder, int lead, int hold, const std::wstring& capture,
                const std::wstring& program, const std::vector<std::wstring>& args) {
    constexpr int kOverdueLabel = 100, kOkButton = 104; // the notification window's first and last control
    DateTime now = NowSeconds();
    DateTime due = now.AddSeconds(lead);
    std::vector<std::wstring> lines = FarTimers(100, now);
    lines.push_back(TimerLine(100, due, true, L"Tea is ready"));
    SeedSettings(L"reg", folder, std::move(lines), false);
    CaptureWatch sound(capture);

    Process p(program, args);
    if (!p.Started()) return Fail("alarmwin", "cannot start the program"), 1;
    // The notification window is made at the first alarm: the program is ready once its main
    // window answers, and the window is looked for from the alarm's second on.
    HWND main = nullptr;
    while (!main && NowWithMilliseconds() < due && !p.WaitEnd(0)) {
        main = WindowOf(p.Id(), false);
        if (main && !Answers(main, 1000)) main = nullptr;
        if (!main) Sleep(10);
    }
    if (!main || NowWithMilliseconds() >= due)
        return Fail("alarmwin", "the program was not ready before the alarm's second"), 1;
    if (!sound.Available()) Fail("alarmwin audio", "no capture file (QUORVANT_AUDIO_CAPTURE)");
    // The program readies its sound path before the alarm with streams of its own (silent): the
    // streams and sound that count are those from just before the alarm's second.
    while (NowWithMilliseconds() < due.AddMilliseconds(-300) && !p.WaitEnd(0)) Sleep(10);
    sound.SoundSinceLastLook();
    sound.MarkStreams();
    std::atomic<HWND> made{nullptr};
    HWND window = nullptr, ok = nullptr;
    DWORD thread = GetWindowThreadProcessId(main, nullptr);

    double visible = -1, front = -1, focused = -1, audio = sound.Available() ? -1 : 0, stream = -1;
    std::atomic<double> done{-1};
    DateTime giveUp = due.AddSeconds(15);
    // The end of the alarm's steps (the wait, the move to the front, the focus, the sound's
    // start): a message sent once the window shows is answered when the main thread is back in
    // its loop. Sent from a thread of its own so the polling goes on meanwhile.
    std::thread answer([&] {
        while (!IsWindowVisible(made.load()) && NowWithMilliseconds() < giveUp) Sleep(1);
        if (IsWindowVisible(made.load()) && Answers(made.load(), 15000))
            done = double(NowWithMilliseconds().MillisecondsSince(due));
    });
    while ((visible < 0 || front < 0 || focused < 0 || audio < 0) && NowWithMilliseconds() < giveUp) {
        double ms = double(NowWithMilliseconds().MillisecondsSince(due));
        if (!window && NowWithMilliseconds() >= due && (window = ProcessWindowOfClass(p.Id(), L"TWakeupForm"))) {
            ok = GetDlgItem(window, kOkButton);
            made = window;
        }
        if (visible < 0 && window && IsWindowVisible(window)) visible = ms;
        if (front < 0 && window && GetForegroundWindow() == window) front = ms;
        GUITHREADINFO gui{};
        gui.cbSize = sizeof(gui);
        if (focused < 0 && front >= 0 && GetGUIThreadInfo(thread, &gui) && gui.hwndFocus == ok) focused = ms;
        if (stream < 0 && sound.NewStreamStarted()) stream = ms;
        if (audio < 0 && sound.SoundSinceLastLook()) audio = ms;
        Sleep(1);
    }
    answer.join();
    if (visible >= 0) PrintFigures("alarmwin visible", {visible});
    else Fail("alarmwin visible", "the window did not show within 15 s");
    if (front >= 0) PrintFigures("alarmwin front", {front});
    else Fail("alarmwin front", "the window did not come to the front within 15 s");
    if (focused >= 0) PrintFigures("alarmwin focused", {focused});
    else Fail("alarmwin focused", "OK did not get the focus within 15 s");
    if (done >= 0) PrintFigures("alarmwin done", {done});
    else Fail("alarmwin done", "the main thread did not answer within 15 s of the window showing");
    if (sound.Available()) {
        if (stream >= 0) PrintFigures("alarmwin stream", {stream});
        if (audio >= 0) PrintFigures("alarmwin audio", {audio});
        else Fail("alarmwin audio", "no sound in the capture within 15 s");
    }

    if (!window) return Fail("alarmwin", "no notification window was made within 15 s of the alarm's second"), 1;
    HWND overdue = GetDlgItem(window, kOverdueLabel);
    while (!IsWindowVisible(overdue) && NowWithMilliseconds() < due.AddSeconds(75) && !p.WaitEnd(0)) Sleep(20);
    if (!IsWindowVisible(overdue)) return Fail("alarmwin overdue", "no overdue label within 75 s"), 1;
    PrintFigures("alarmwin overdue", {double(NowWithMilliseconds().MillisecondsSince(due))});
    // First with the cursor where it was (over the window, which opened centred under it), then
    // parked in a corner of the screen outside the window.
    Sleep(static_cast<DWORD>(hold) * 1000);
    RECT r;
    GetWindowRect(window, &r);
    SetCursorPos(0, 0); // the desktop: the task bar along the bottom has its own traffic
    POINT at;
    GetCursorPos(&at);
    if (PtInRect(&r, at)) Fail("alarmwin cursor", "the cursor could not be moved off the window");
    std::printf("RESULT alarmwin cursoraway 0 0 0 1\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(hold) * 1000);
    if (!IsWindowVisible(window)) Fail("alarmwin", "the window closed while it was sampled");
    PostMessageW(window, WM_CLOSE, 0, 0);
    CloseProgram(program, args, p);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> a(argv + 1, argv + argc);
    auto rest = [&](size_t from) { return std::vector<std::wstring>(a.begin() + long(std::min(from, a.size())), a.end()); };
    try {
        if (a.size() == 5 && a[0] == L"seed") return Seed(a[1], a[2], std::stoi(a[3]), a[4] == L"visible");
        if (a.size() == 2 && a[0] == L"seedbare") return SeedBare(std::stoi(a[1]));
        if (a.size() == 5 && a[0] == L"seedfloating") return SeedFloating(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]));
        if (a.size() >= 3 && a[0] == L"startup") return Startup(std::stoi(a[1]), a[2], rest(3));
        if (a.size() == 2 && a[0] == L"painted") return Painted(std::stoi(a[1]));
        if (a.size() >= 3 && a[0] == L"dialog") return DialogOpening(std::stoi(a[1]), a[2], rest(3));
        if (a.size() >= 3 && a[0] == L"typing") return Typing(std::stoi(a[1]), a[2], rest(3));
        if (a.size() == 5 && a[0] == L"refresh") return Refresh(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]));
        if (a.size() >= 6 && a[0] == L"alarmwindow")
            return AlarmWindow(a[1], std::stoi(a[2]), std::stoi(a[3]), a[4], a[5], rest(6));
        if (a.size() >= 8 && a[0] == L"alarms")
            return Alarms(a[1], a[2], std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6]), a[7],
                          rest(8));
    } catch (const std::exception& e) {
        std::printf("RESULT %s FAILED %s\n", a.empty() ? "driver" : Narrow(a[0]).c_str(), e.what());
        return 1;
    } catch (...) {
        std::printf("RESULT %s FAILED an error of the settings store\n", a.empty() ? "driver" : Narrow(a[0]).c_str());
        return 1;
    }
    std::fprintf(stderr, "usage: quorvant_bench_driver seed MODE FOLDER N hidden|visible | startup RUNS PROGRAM [ARGS] |\n"
                         "       refresh MODE FOLDER N RUNS | alarms MODE FOLDER N K LEAD GAP PROGRAM [ARGS] |\n"
                         "       dialog RUNS PROGRAM [ARGS] | typing RUNS PROGRAM [ARGS] |\n"
                         "       alarmwindow FOLDER LEAD HOLD CAPTURE PROGRAM [ARGS] |\n"
                         "       seedfloating MODE FOLDER N W | seedbare N\n");
    return 2;
}
