// The main window's per-second cost under Wine (tools/bench/run.sh runs it): the repaint of the
// visible timer list, the per-second title, both together as the engine's tick does them, and a
// hot-tracking move from one item to the next. The window is the real TMainForm with the program's
// pictures and look (its theme and menu painter: the title repaints the frame, menu bar included),
// on a stand-in program holding N countdowns (every other one running).
//   quorvant_bench_listpaint N...     one line per N: "RESULT listpaint N VISIBLE REPAINT TITLE TICK MOVE"
// in milliseconds of the main thread per second (per move for MOVE), each the median of 5 runs of
// 100 rounds. Figures only; nothing is judged here.
#include "core/Engine.h"
#include "core/TimerRecord.h"
#include "framework/Application_win.h"
#include "ui/Main_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The program and its engine as far as the list's painting needs them: the list and its second.
class StandInProgram : public MainWindowHost, public TimerSchedule, public AutostartSwitch {
public:
    TimerList list;
    ProgramOptions options;
    DateTime now = NowSeconds();
    DateTime TickMoment() const override { return now; }
    void RefreshTimers() override {}
    void ExitProgram() override {}
    bool Enabled() override { return false; }
    void Toggle() override {}
    bool HandleInstanceMessage(const MSG&) override { return false; }
};

void Pump(int ms) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    while (GetTickCount64() < end) {
        fw::App().ProcessMessages();
        Sleep(5);
    }
}

// The main thread's time of fn, in ms per call: the median of 5 runs of `rounds` calls.
double Median(int rounds, const std::function<void(int)>& fn) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        for (int k = 0; k < rounds; ++k) fn(run * rounds + k);
        QueryPerformanceCounter(&b);
        runs.push_back(1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart) /
                       rounds);
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

void Measure(int count) {
    StandInProgram host;
    for (int i = 0; i < count; ++i) {
        TTimerRecord r;
        r.Label = L"Timer " + std::to_wstring(i + 1);
        r.Enabled = i % 2 == 0;
        r.CountdownSeconds = 600 + i;
        r.RemainingSeconds = 300 + i;
        r.AlarmTime = host.now.AddSeconds(300 + i * 7);
        r.Sound = L"Alarm Clock";
        host.list.Add(FormatTimerLine(r));
    }
    auto form = fw::CreateForm<TMainForm>(host, host.list, host.options, host);
    form->Attach({.engine = &host});
    form->ApplyTheme(); // the program's look and menu painter, as the program starts them
    form->TimerListBox().SetCount(count);
    form->SetClientSize(634, 541);
    form->Show();
    Pump(300);
    HWND list = form->TimerListBox().Handle();
    // Each round is one second later, so the time column changes as it does on the screen.
    auto repaint = [&](int) {
        host.now = host.now.AddSeconds(1);
        form->RepaintTimerList();
        UpdateWindow(list);
    };
    auto title = [&](int) {
        host.now = host.now.AddSeconds(1);
        form->SetCaption(TickCaptionText(host.now));
    };
    auto tick = [&](int k) {
        title(k);
        form->RepaintTimerList();
        UpdateWindow(list);
    };
    const double r = Median(100, repaint), t = Median(100, title), both = Median(100, tick);
    const int h = form->TimerListBox().ItemHeight();
    auto move = [&](int k) {
        POINT p{40, (k % 5) * h + h / 2};
        ClientToScreen(list, &p);
        SetCursorPos(p.x, p.y);
        SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(40, (k % 5) * h + h / 2));
    };
    const double m = Median(100, move);
    const int visible = std::min(count, form->TimerListBox().ClientHeight() / h + 1);
    std::printf("RESULT listpaint %d %d %.3f %.3f %.3f %.3f\n", count, visible, r, t, both, m);
    std::fflush(stdout);
    form->Hide();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    fw::App().Init();
    fw::App().SetOnException([](const std::exception&) {});
    for (int i = 1; i < argc; ++i) Measure(_wtoi(argv[i]));
    return 0;
}
