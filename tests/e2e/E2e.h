// Driving the real Quorvant.exe from a test process under Wine: start it with switches, find its
// windows, read what it kept in the registry or in Data.ini, and end it.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TTimerRecord;

namespace e2e {

// The program folder of the build under test (build/win/bin), as a Windows path.
std::wstring ProgramFolder();
std::wstring ProgramPath();

// A copy of the program folder in a scratch place, for tests that need PORTABLE files or a
// second installation.
std::wstring CopyProgramTo(const std::wstring& folder);

class Process {
public:
    Process() = default;
    explicit Process(PROCESS_INFORMATION pi)
        : process_(pi.hProcess), thread_(pi.hThread), id_(pi.dwProcessId), threadId_(pi.dwThreadId) {}
    Process(Process&& other) noexcept { *this = std::move(other); }
    Process& operator=(Process&& other) noexcept;
    ~Process();

    bool Valid() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    DWORD ThreadId() const { return threadId_; } // the main thread's
    void Resume();                               // a start made with CREATE_SUSPENDED
    // Waits for the process to end; nullopt on timeout.
    std::optional<DWORD> Wait(std::chrono::milliseconds timeout);
    bool Running();
    void Kill();

private:
    HANDLE process_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
    DWORD threadId_ = 0;
};

// creationFlags: CreateProcess's, such as CREATE_SUSPENDED.
Process Start(const std::wstring& arguments, const std::wstring& programPath = ProgramPath(),
              DWORD creationFlags = 0);

// Polls until pred is true or the timeout passes, pumping this thread's messages meanwhile.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);

// Top-level windows of a class belonging to the given process (0: any process), front first;
// with visibleOnly, only the shown ones.
std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className, bool visibleOnly = false);
// Top-level windows of class "TMainForm" belonging to the given process (0: any process).
std::vector<HWND> MainWindows(DWORD processId = 0);
HWND WaitForMainWindow(DWORD processId, std::chrono::milliseconds timeout);
// The window's text as the window itself answers it (WM_GETTEXT): GetWindowText reads the
// system's copy for a window of another process, which self-drawn labels do not keep.
std::wstring WindowText(HWND window);
// The texts of the controls of the program's own message boxes (TKxMessageForm) that the process
// shows now.
std::vector<std::wstring> MessageBoxTexts(DWORD processId);
// A key pressed and let go, as the keyboard sends it to the foreground window; then 60 ms of this
// thread's messages.
void PressKey(WORD vk);
// A countdown of SECONDS with REMAINING seconds left, running or stopped.
TTimerRecord Countdown(const std::wstring& label, int seconds, bool enabled, int remaining);

// Ends every running Quorvant.exe, also a start that waits for another's window (test isolation).
void KillAllInstances();
// Whether the process has loaded a DLL of that file name (any letter case).
bool ProcessHasModule(DWORD processId, const wchar_t* fileName);

// The program's registry key HKCU\SOFTWARE\Marrowick\Orvane and the per-user Run key.
inline constexpr const wchar_t* kSettingsKey = L"SOFTWARE\\Marrowick\\Orvane";
inline constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
void DeleteSettingsKey();
// A clean profile: no instance running, no settings key, no autostart value.
void ResetProfile();
// A profile past its first start (no samples, no autostart) holding these timers.
void SeedProfile(const std::vector<TTimerRecord>& timers);
bool KeyExists(HKEY root, const std::wstring& key);
std::optional<std::wstring> ReadString(HKEY root, const std::wstring& key, const std::wstring& name);
std::optional<DWORD> ReadDword(HKEY root, const std::wstring& key, const std::wstring& name);
void WriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value);
void WriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name);
// The stored list N (N + "ListCount", N + "List" + i) from the registry, and written there.
std::vector<std::wstring> ReadRegistryList(const std::wstring& name);
void WriteRegistryList(const std::wstring& name, const std::vector<std::wstring>& items);

// A file's bytes as text (UTF-8, a byte-order mark skipped); empty when it cannot be read.
std::wstring ReadTextFile(const std::wstring& path);
bool FileExists(const std::wstring& path);

// Starts the program and waits for its main window, and unless the start is to stay in the tray
// until the window shows (the start-up sequence has run by then); nullptr when it did not come.
HWND StartAndWaitForWindow(Process& process, const std::wstring& arguments,
                           const std::wstring& programPath = ProgramPath(), bool visible = true);
// Asks the instance of that program file to end (a start with CLOSE) and waits for both to end.
bool CloseProgram(Process& running, const std::wstring& programPath = ProgramPath());

// A tool bar button's rectangle in the bar's client area, asked across the process boundary.
RECT ButtonRect(HWND bar, int index);

} // namespace e2e
