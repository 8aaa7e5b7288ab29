// The Windows side of the benchmark (tools/bench/run.sh drives it under Wine):
//   seed N hidden|visible [alarms]   the program's registry key with N enabled timers far ahead
//                                    (alarms: N countdowns due one per second from 4 s on)
//   startup RUNS PROGRAM             launch to a shown and painted window, in milliseconds
//   refresh N                        RefreshTimers on N timers in INI mode, in milliseconds
//   dialog RUNS                      the running program's Add command (the ADDTIMER request) to
//                                    its shown and painted edit dialog, in milliseconds
// Figures are printed; nothing is judged here.
#include "core/Engine_win.h"
#include "core/TimerRecord.h"
#include "settings/AppIni.h"
#include "settings/AppIni_win.h"
#include "settings/MemorySettings.h"
#include "settings/Startup.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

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

void PrintFigures(const char* what, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    std::printf("%s: min %.1f  median %.1f  max %.1f ms (%zu runs)\n", what, values.front(), values[values.size() / 2],
                values.back(), values.size());
}

std::wstring TimerLine(int i, DateTime alarm, bool countdown) {
    TTimerRecord r;
    r.Enabled = true;
    r.ShowMessage = true;
    r.Label = L"Timer " + std::to_wstring(i + 1);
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

void WriteRegistryList(HKEY key, const std::vector<std::wstring>& lines) {
    DWORD count = static_cast<DWORD>(lines.size());
    RegSetValueExW(key, L"AlarmsListCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::wstring name = L"AlarmsList" + std::to_wstring(i);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(lines[i].c_str()),
                       static_cast<DWORD>((lines[i].size() + 1) * sizeof(wchar_t)));
    }
}

int Seed(int n, bool visible, bool alarms) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath);
    RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_ALL_ACCESS);
    if (!key) return 1;
    DWORD one = 1, shown = visible ? 1 : 0;
    RegSetValueExW(key.Get(), L"FirstStarted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExW(key.Get(), L"TMainFormVisible", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shown), sizeof shown);
    std::vector<std::wstring> lines;
    DateTime now = NowSeconds();
    for (int i = 0; i < n; ++i)
        lines.push_back(alarms ? TimerLine(i, now.AddSeconds(4 + i), true)
                               : TimerLine(i, now.AddSeconds(3600 + 97 * i), i % 2 == 0));
    WriteRegistryList(key.Get(), lines);
    return 0;
}

struct WindowSearch {
    DWORD pid;
    HWND found = nullptr;
};

HWND VisibleWindowOf(DWORD pid) {
    WindowSearch s{pid};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<WindowSearch*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->pid && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == nullptr) s->found = w;
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int Startup(int runs, const std::wstring& program) {
    bool quorvant = program.find(L"Quorvant") != std::wstring::npos;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        LARGE_INTEGER start = Now();
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi))
            return 1;
        WaitForInputIdle(pi.hProcess, 20000);
        HWND window = nullptr;
        // Shown, answering messages, and nothing left to paint.
        for (int i = 0; i < 4000; ++i) {
            window = VisibleWindowOf(pi.dwProcessId);
            DWORD_PTR ignored;
            if (window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) &&
                !GetUpdateRect(window, nullptr, FALSE))
                break;
            window = nullptr;
            Sleep(1);
        }
        LARGE_INTEGER painted = Now();
        if (window) times.push_back(Milliseconds(start, painted));
        if (quorvant) {
            std::wstring closeLine = L"\"" + program + L"\" -close";
            PROCESS_INFORMATION closer{};
            STARTUPINFOW csi{};
            csi.cb = sizeof csi;
            if (CreateProcessW(program.c_str(), closeLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &csi,
                               &closer)) {
                WaitForSingleObject(closer.hProcess, 20000);
                CloseHandle(closer.hProcess);
                CloseHandle(closer.hThread);
            }
        } else if (window) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        Sleep(300);
    }
    std::string name(program.begin(), program.end());
    name = name.substr(name.find_last_of("\\/") + 1);
    PrintFigures(("start-up to a painted window, " + name).c_str(), times);
    return 0;
}

// Shown, answering messages, and nothing left to paint.
bool Painted(HWND window) {
    DWORD_PTR ignored;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) &&
           !GetUpdateRect(window, nullptr, FALSE);
}

int DialogOpening(int runs) {
    HWND main = FindWindowW(L"TMainForm", nullptr);
    if (!main) return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        LARGE_INTEGER start = Now();
        PostMessageW(main, InstanceMessage::AddTimer, kCommandMarkerW, kCommandMarkerL);
        HWND dialog = nullptr;
        for (int i = 0; i < 5000 && !dialog; ++i) {
            HWND w = FindWindowW(L"TAlarmForm", nullptr);
            if (w && IsWindowVisible(w) && Painted(w))
                dialog = w;
            else
                Sleep(1);
        }
        if (!dialog) return 1;
        times.push_back(Milliseconds(start, Now()));
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        for (int i = 0; i < 5000 && IsWindowVisible(dialog); ++i) Sleep(1);
        Sleep(300);
    }
    PrintFigures("Add command to the painted edit dialog", times);
    return 0;
}

class NullHost : public EngineHost {
public:
    bool ApplicationEnding() override { return false; }
    bool MainWindowVisible() override { return false; }
    void SetMainCaption(const std::wstring&) override {}
    void RepaintTimerList() override {}
    std::vector<std::wstring> FloatingWindowIds() override { return {}; }
    void ShowMoment(size_t, DateTime) override {}
    bool AlarmWindowVisible() override { return false; }
    void UpdateAlarmClock() override {}
    void PlayMetronomeTick() override {}
    void ShowAlarm(const std::wstring&) override {}
    void UpdateTray(bool, const std::wstring&) override {}
    void RebuildFloatingWindows() override {}
    void UpdateListActions() override {}
};

int Refresh(int n) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring iniFile = std::wstring(temp) + L"qv-bench-Data.ini";
    DeleteFileW(iniFile.c_str());
    TAppIni settings(std::make_unique<MemorySettingsBackend>());
    settings.UseIniFile(iniFile);
    ManualIntervalTimer lazySave, timeChange;
    TimerListStore store(lazySave, &settings);
    EngineRuntime runtime(L"QvBench alarm", L"QvBench wake");
    NullHost host;
    TimerEngine engine(store, runtime, host, timeChange);

    DateTime now = NowSeconds();
    std::vector<std::wstring> lines;
    for (int i = 0; i < n; ++i) lines.push_back(TimerLine(i, now.AddSeconds(60 + (i * 7919) % 86400), i % 3 != 0));
    store.List().Assign(lines);
    engine.SetTickMoment(now);
    engine.RefreshTimers(); // the first sort of an unsorted list

    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        // What a command does: one line changes, then the refresh sorts, saves and arms.
        int index = (run * 1237) % n;
        TTimerRecord r = ParseTimerLine(store.List().Line(index));
        r.AlarmTime = r.AlarmTime.AddSeconds(3601);
        store.List().SetLine(index, FormatTimerLine(r));
        LARGE_INTEGER start = Now();
        engine.RefreshTimers();
        times.push_back(Milliseconds(start, Now()));
    }
    PrintFigures(("RefreshTimers on " + std::to_string(n) + " timers, INI mode").c_str(), times);

    // Its parts: the save to Data.ini and the next-alarm scan (the rest is the sort and the arming).
    std::vector<double> saves, scans;
    for (int run = 0; run < 10; ++run) {
        LARGE_INTEGER a = Now();
        store.SaveTimerList();
        LARGE_INTEGER b = Now();
        TimerScan scan = ScanTimers(store.List().Lines(), now);
        LARGE_INTEGER c = Now();
        if (scan.nextIndex < -1) return 1;
        saves.push_back(Milliseconds(a, b));
        scans.push_back(Milliseconds(b, c));
    }
    PrintFigures("  of which SaveTimerList", saves);
    PrintFigures("  of which the next-alarm scan", scans);
    DeleteFileW(iniFile.c_str());
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == L"seed")
        return Seed(std::stoi(args[1]), args.size() >= 3 && args[2] == L"visible", args.size() >= 4);
    if (args.size() == 3 && args[0] == L"startup") return Startup(std::stoi(args[1]), args[2]);
    if (args.size() == 2 && args[0] == L"refresh") return Refresh(std::stoi(args[1]));
    if (args.size() == 2 && args[0] == L"dialog") return DialogOpening(std::stoi(args[1]));
    std::fprintf(
        stderr,
        "usage: qv_bench_driver seed N hidden|visible [alarms] | startup RUNS PROGRAM | refresh N | dialog RUNS\n");
    return 2;
}
