// Prints how long the settings store takes for the timer list: WriteList, ReadList and loading
// Data.ini with 10,000 timer lines, and the registry back end on Windows. Figures only; no limits.
#include "settings/AppIni.h"
#include "settings/MemorySettings.h"
#include "tests/TestUtil.h"

#ifdef _WIN32
#include "settings/AppIni_win.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Median of a few runs, in milliseconds.
double Measure(int runs, const std::function<void()>& work) {
    // Sorts the run times and returns the one at index runs / 2: the third of five, the second of
    // three, the single one of a lone run. An odd count gives a true median, and runs must be at
    // least 1, because zero runs would leave nothing to index.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        // The steady clock does not jump when the system time is set, so a run cannot come out
        // negative or inflated by that.
        auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The running index goes in twice, as a field and in the label, so no two lines are equal and a
// changed line differs from its neighbours too.
std::vector<std::wstring> TimerLines(size_t n) {
    std::vector<std::wstring> lines;
    for (size_t i = 0; i < n; ++i)
        lines.push_back(L"1 0 45650.5000000000 0000000600 0000000600 1 1 0 0 1 1 0 50 " + std::to_wstring(i) +
                        L"<AlarmLabel>Timer number " + std::to_wstring(i) +
                        L" – Tee</AlarmLabel><AlarmSound>Glow</AlarmSound><AlarmWindow></AlarmWindow>");
    return lines;
}

void Print(const char* what, double ms) {
    std::printf("%-58s %9.2f ms\n", what, ms);
}

} // namespace

int main() {
    const auto list = TimerLines(10000);
    ScratchFolder dir;
    const std::wstring path = dir.File(L"Data.ini");
    {
        TAppIni ini(std::make_unique<MemorySettingsBackend>());
        ini.UseIniFile(path);
        Print("INI: WriteList, 10,000 timers, file written once", Measure(5, [&] { ini.WriteList(L"Alarms", list); }));
        Print("INI: ReadList, 10,000 timers", Measure(5, [&] { ini.ReadList(L"Alarms"); }));
        Print("INI: one WriteInteger beside 10,000 timers (whole file)",
              Measure(5, [&] { ini.WriteInteger(L"SnoozeTime", 540); }));
        // The shadow overload of ReadList fills shadow with what is stored, which gives the
        // following WriteList calls their base for comparison. It has to run before them, and
        // outside the timed work.
        StoredList shadow;
        ini.ReadList(L"Alarms", shadow);
        Print("INI: WriteList through the shadow, nothing changed",
              Measure(5, [&] { ini.WriteList(L"Alarms", list, shadow); }));
        auto changed = list;
        int run = 0;
        Print("INI: WriteList through the shadow, one line changed", Measure(5, [&] {
                  // Picks another line in each run: 0, 1237, 2474, 3711, 4948. The blanks add up,
                  // because changed is captured by reference, so no run finds its list already
                  // stored.
                  changed[size_t(run++ * 1237 % 10000)] += L" ";
                  ini.WriteList(L"Alarms", changed, shadow);
              }));
    }
    // Builds a new object in each run, so the load starts from an empty back end and not from
    // values already in memory.
    Print("INI: UseIniFile loading 10,000 timers", Measure(5, [&] {
              TAppIni ini(std::make_unique<MemorySettingsBackend>());
              ini.UseIniFile(path);
          }));
    {
        // The cost a write per value would have: one file write per item plus one for the count.
        const std::vector<std::wstring> small(list.begin(), list.begin() + 1000);
        TAppIni ini(std::make_unique<MemorySettingsBackend>());
        // A second file keeps the 10,000 lines out of these writes; otherwise they would be part
        // of the file that is written.
        ini.UseIniFile(dir.File(L"Small.ini"));
        Print("INI: WriteList, 1,000 timers, one write", Measure(3, [&] { ini.WriteList(L"Alarms", small); }));
        Print("INI: 1,000 timers written value by value (1,001 writes)", Measure(1, [&] {
                  // Uses the list's own value names, AlarmsListCount and AlarmsList0 to
                  // AlarmsList999. It is timed once, as 1,001 separate writes take long enough.
                  ini.WriteInteger(L"AlarmsListCount", 1000);
                  for (size_t i = 0; i < small.size(); ++i)
                      ini.WriteString(L"AlarmsList" + std::to_wstring(i), small[i]);
              }));
    }
#ifdef _WIN32
    {
        // A key of its own: the program's key may hold a user's real settings.
        const wchar_t* benchKey = L"SOFTWARE\\Marrowick\\OrvaneBench";
        // Clears what an interrupted earlier run may have left. This must come before Create,
        // which then starts with an empty key.
        RegDeleteTreeW(HKEY_CURRENT_USER, benchKey);
        TAppIni ini(std::make_unique<RegistrySettingsBackend>(
            RegistryKey::Create(HKEY_CURRENT_USER, benchKey, KEY_READ | KEY_WRITE)));
        Print("Registry: WriteList, 10,000 timers", Measure(3, [&] { ini.WriteList(L"Alarms", list); }));
        Print("Registry: ReadList, 10,000 timers", Measure(3, [&] { ini.ReadList(L"Alarms"); }));
        // What the timer list store does: read once at start-up, then write the difference.
        StoredList shadow;
        Print("Registry: ReadList into the shadow (start-up), 10,000 timers",
              Measure(3, [&] { ini.ReadList(L"Alarms", shadow); }));
        Print("Registry: WriteList through the shadow, nothing changed",
              Measure(5, [&] { ini.WriteList(L"Alarms", list, shadow); }));
        auto changed = list;
        int run = 0;
        Print("Registry: WriteList through the shadow, one line changed", Measure(5, [&] {
                  changed[size_t(run++ * 1237 % 10000)] += L" ";
                  ini.WriteList(L"Alarms", changed, shadow);
              }));
        Print("Registry: WriteList through the shadow, 100 lines changed", Measure(5, [&] {
                  // run goes on from the loop above, so the first pass covers steps 5 to 104. 1237
                  // shares no factor with 10,000, so the 100 indices of a pass are all different.
                  for (int i = 0; i < 100; ++i) changed[size_t((run++ * 1237) % 10000)] += L" ";
                  ini.WriteList(L"Alarms", changed, shadow);
              }));
        RegDeleteTreeW(HKEY_CURRENT_USER, benchKey);
        // RegDeleteKeyW does not remove a key that has subkeys, so the parent key stays when other
        // keys live below it.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\Marrowick");
    }
#endif
    return 0;
}
