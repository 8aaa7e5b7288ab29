// Takes the user guide's pictures with the real program: seeds a tidy profile in the registry,
// starts Quorvant.exe, brings up each window a reader meets and copies it from the screen into
// a 24-bit BMP file (tools/guide/screenshots.sh turns them into the guide's PNG files).
//
//   quorvant_guide_shots.exe <output folder> <Quorvant.exe>
//
// Every step that does not come within its time is named and the run ends with exit code 1.
#include "core/DateTime.h"
#include "core/TimerRecord.h"
#include "tests/e2e/E2e.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::wstring g_out, g_program;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Require(bool ok, const char* step) {
    if (!ok) throw Failure(step);
}

void Pause(std::chrono::milliseconds ms) {
    e2e::WaitUntil([] { return false; }, ms);
}

// The window as on screen, frame included, into a 24-bit bottom-up BMP file.
void Capture(HWND window, const wchar_t* name) {
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    Require(width > 0 && height > 0, "a window to capture");
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u, size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    const std::wstring path = g_out + L"\\" + name + L".bmp";
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool ok = out != INVALID_HANDLE_VALUE && WriteFile(out, &file, sizeof file, &written, nullptr) &&
              WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
              WriteFile(out, bits, size, &written, nullptr);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Require(ok, "writing a picture");
    std::wprintf(L"%ls: %d x %d\n", name, width, height);
}

HWND WaitForWindow(DWORD pid, const wchar_t* className, const char* step) {
    HWND found = nullptr;
    e2e::WaitUntil(
        [&] {
            auto windows = e2e::ProcessWindows(pid, className, true);
            return (found = windows.empty() ? nullptr : windows.front()) != nullptr;
        },
        20s);
    Require(found != nullptr, step);
    return found;
}

void Keys(std::initializer_list<WORD> held, WORD key) {
    std::vector<INPUT> in;
    auto add = [&](WORD vk, DWORD flags) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = flags;
        in.push_back(i);
    };
    for (WORD h : held) add(h, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    for (auto h = std::rbegin(held); h != std::rend(held); ++h) add(*h, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// The moment today at hour:minute, or tomorrow when that has passed.
DateTime Next(int hour, int minute) {
    DateTime now = NowSeconds();
    DateTime at = now.DateOnly().AddSeconds(hour * 3600 + minute * 60);
    return at > now ? at : at.AddDays(1);
}

TTimerRecord Countdown(const wchar_t* label, int seconds, int remaining, bool running) {
    TTimerRecord r;
    r.Label = label;
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = remaining;
    r.AlarmTime = NowSeconds().AddSeconds(remaining);
    r.Enabled = running;
    r.ShowMessage = r.Snooze = r.SoundLoop = true;
    r.Sound = L"Glow";
    return r;
}

TTimerRecord AtTime(const wchar_t* label, DateTime at, int recurrence, const wchar_t* sound) {
    TTimerRecord r;
    r.Label = label;
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = at;
    r.OnZeroOccurs = recurrence;
    r.Enabled = r.ShowMessage = r.Snooze = r.SoundLoop = true;
    r.Sound = sound;
    return r;
}

// The list a reader might keep: countdowns running, stopped and restarting, a stopwatch and
// date-time timers, one of them waking the computer.
std::vector<TTimerRecord> TidyList() {
    TTimerRecord pomodoro = Countdown(L"Pomodoro", 25 * 60, 25 * 60, false);
    pomodoro.OnZeroOccurs = OnZero::Restart;
    TTimerRecord morning = AtTime(L"Good morning!", Next(6, 30), Recurrence::Daily, L"Birds");
    morning.WakeUp = morning.MonitorOn = morning.VolumeOn = true;
    morning.VolumeLevel = 60;
    const int year = static_cast<int>(NowSeconds().Date().year()) + 1;
    return {
        Countdown(L"Tea", 4 * 60, 3 * 60 + 12, true),
        Countdown(L"Pizza in the oven", 15 * 60, 11 * 60 + 40, true),
        pomodoro,
        morning,
        AtTime(L"Bedtime", Next(22, 30), Recurrence::Daily, L"Music Box"),
        AtTime(L"Happy New Year!", *DateTime::FromParts(year, 1, 1), Recurrence::Yearly, L"Christmas"),
    };
}

void Seed(const std::vector<TTimerRecord>& timers, bool light, bool mainVisible = true) {
    e2e::KillAllInstances();
    e2e::DeleteSettingsKey();
    e2e::SeedProfile(timers);
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"LightTheme", light);
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"Language", 9);
    e2e::WriteDword(HKEY_CURRENT_USER, e2e::kSettingsKey, L"TMainFormVisible", mainVisible);
}

// Starts the program, waits until its main window is painted and in front, and keeps the
// pointer off every window (no hot item).
HWND Start(e2e::Process& process, bool visible = true) {
    SetCursorPos(1020, 764);
    HWND main = e2e::StartAndWaitForWindow(process, L"", g_program, visible);
    Require(main != nullptr, "the main window");
    if (visible) {
        SetForegroundWindow(main);
        Pause(1500ms);
    }
    return main;
}

void Close(e2e::Process& process) {
    Require(e2e::CloseProgram(process, g_program), "the program's end");
}

void MainWindows() {
    for (bool light : {true, false}) {
        Seed(TidyList(), light);
        e2e::Process p;
        HWND main = Start(p);
        Capture(main, light ? L"main-light" : L"main-night");
        Close(p);
    }
}

void EditDialog() {
    Seed(TidyList(), true);
    e2e::Process p;
    Start(p);
    // The first timer is selected at start-up; Ctrl+Enter edits it.
    Keys({VK_CONTROL}, VK_RETURN);
    HWND dialog = WaitForWindow(p.Id(), L"TAlarmForm", "the edit dialog");
    Pause(1000ms);
    Capture(dialog, L"edit-dialog");
    Close(p);
}

void Notification() {
    std::vector<TTimerRecord> timers = TidyList();
    TTimerRecord tea = Countdown(L"Tea is ready", 4 * 60, 3, true);
    timers[0] = tea;
    Seed(timers, true);
    e2e::Process p;
    Start(p);
    HWND window = WaitForWindow(p.Id(), L"TWakeupForm", "the notification window");
    Pause(1500ms);
    Capture(window, L"notification");
    Close(p);
}

void Floating() {
    std::vector<TTimerRecord> timers = TidyList();
    // Pizza in its own window, placed and sized as a user left it.
    timers[1].Window = L"GUIDE0001" + std::wstring(L"80       80       320      120      1");
    Seed(timers, true, false);
    e2e::Process p;
    Start(p, false); // the main window stays in the tray: only the floating window shows
    HWND window = WaitForWindow(p.Id(), L"TFloatingForm", "the floating window");
    Pause(3500ms); // its first blink is over
    Capture(window, L"floating");
    Close(p);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fwprintf(stderr, L"usage: quorvant_guide_shots <output folder> <Quorvant.exe>\n");
        return 2;
    }
    g_out = argv[1];
    g_program = argv[2];
    try {
        MainWindows();
        EditDialog();
        Notification();
        Floating();
    } catch (const Failure& f) {
        std::fprintf(stderr, "failed: %s did not come\n", f.what());
        e2e::KillAllInstances();
        return 1;
    }
    return 0;
}
