// Figures for the timer core on a list of 10,000 timers: the sort of every refresh (changed and
// unchanged order), the engine's per-refresh field scan, parse and format, and a save to an
// in-memory store. Prints the median of several runs; run it natively and under Wine.
#include "core/TimeMath.h"
#include "core/TimerList.h"
#include "core/TimerRecord.h"
#include "settings/MemorySettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTimers = 10000;
// An odd count, so that ms[kRuns / 2] is a true middle value: index 3 of the seven sorted times.
constexpr int kRuns = 7;

// The clock starts after prepare, so set-up costs stay out of the figure. Both functions run kRuns
// times, so work must bear repeating.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[kRuns / 2];
}

// Each field follows from i alone, so every run of the program measures the same list.
std::vector<std::wstring> MakeLines(DateTime now) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < kTimers; ++i) {
        TTimerRecord r;
        bool countdown = i % 3 != 0;
        r.CountdownSeconds = countdown ? 60 + (i * 7919) % 86400 : kDateTimeTimer;
        r.RemainingSeconds = r.CountdownSeconds;
        // Offsets run from -1000000 to 999999 s, so alarms lie on both sides of now: i = 1 gives
        // 104729 - 1000000 = -895271. The largest product, 9999 * 104729, still fits an int.
        r.AlarmTime = now.AddSeconds((i * 104729) % 2000000 - 1000000);
        r.Enabled = i % 2 == 0;
        r.WakeUp = i % 5 == 0;
        r.OnZeroOccurs = countdown ? 0 : i % 7;
        // 31 shares no factor with 10000, so the labels are distinct but out of order.
        r.Label = L"Timer " + std::to_wstring((i * 31) % kTimers);
        r.Sound = L"Glow";
        lines.push_back(FormatTimerLine(r));
    }
    return lines;
}

} // namespace

int main() {
    const DateTime now = *DateTime::FromParts(2024, 6, 15, 12, 0, 0);
    ManualClock clock(now);
    const std::vector<std::wstring> lines = MakeLines(now);
    TimerList list;

    std::printf("timer core, %d timers, median of %d runs\n", kTimers, kRuns);
    for (int order = 0; order <= 5; ++order) {
        // Assign puts back the unsorted lines before each run; without it only the first run would
        // have anything to reorder.
        double changed = MedianMs([&] { list.Assign(lines); }, [&] { SortTimerList(list, order); });
        // Relies on the list that the line above left sorted in this same order.
        double unchanged = MedianMs([] {}, [&] { SortTimerList(list, order); });
        std::printf("  SortTimerList order %d: %7.2f ms reordering, %7.2f ms already sorted\n", order, changed,
                    unchanged);
    }

    list.Assign(lines);
    int enabled = 0;
    // The reset keeps enabled at the count of one pass, 5000, rather than the sum of seven.
    double scan = MedianMs([&] { enabled = 0; },
                           [&] {
                               DateTime next = DateTime::Max();
                               for (const std::wstring& line : list.Lines()) {
                                   if (!ReadEnabled(line)) continue;
                                   ++enabled;
                                   DateTime t = ReadAlarmTime(line);
                                   // The last two fields are read only for a line that is ahead
                                   // and earlier than the best so far.
                                   if (t > now && t < next && (ReadWakeUp(line) || !ReadMetronome(line))) next = t;
                               }
                           });
    std::printf("  next-alarm scan (Enabled, AlarmTime, WakeUp, Metronome): %7.2f ms\n", scan);

    std::wstring sink;
    double parse = MedianMs([] {},
                            [&] {
                                for (const std::wstring& line : lines) sink = FormatTimerLine(ParseTimerLine(line));
                            });
    std::printf("  ParseTimerLine + FormatTimerLine, every line: %7.2f ms\n", parse);

    double arm = MedianMs([] {},
                          [&] {
                              for (const std::wstring& line : lines) {
                                  // Parsed anew in each run, so ArmTimer starts from the same
                                  // values every time.
                                  TTimerRecord r = ParseTimerLine(line);
                                  ArmTimer(r, now);
                              }
                          });
    std::printf("  ParseTimerLine + ArmTimer, every line: %7.2f ms\n", arm);

    ManualIntervalTimer lazySave;
    TAppIni settings(std::make_unique<MemorySettingsBackend>());
    TimerListStore store(lazySave, &settings);
    store.LoadTimerList();
    store.List().Assign(lines);
    // Only the first run can meet a changed list, and one odd run does not move the median.
    double save = MedianMs([] {}, [&] { store.SaveTimerList(); });
    std::printf("  SaveTimerList to the in-memory store, nothing changed since the last: %7.2f ms\n", save);
    // Using both results gives the timed loops a visible effect. With 5000 lines enabled the exit
    // code is 0.
    return enabled == 0 && sink.empty();
}
