/*
 * Runs the program as a separate process and works on it from outside, through its windows, its
 * registry values and its files. A test usually clears and seeds the registry, starts the program
 * through Start or StartAndWaitForWindow, acts on its windows, and ends it with CloseProgram. The
 * registry and the running processes are shared by the whole session, so the order counts: end old
 * instances, then clear, then seed, then start. Waiting goes through WaitUntil, which polls a
 * condition and keeps this thread's messages moving. Most failures come back as an empty value,
 * false or a null window, which the calling test has to check.
 */
#include "tests/e2e/E2e.h"

#include "core/TimerRecord.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace e2e {

namespace {

// Gives an empty string for a variable that is unset, empty or too long. On success the call
// returns the length without the terminator; for a value that does not fit it returns the size
// needed, which is at least 4096, so the range check covers both cases.
std::wstring Env(const wchar_t* name) {
    wchar_t buffer[4096];
    DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    return n > 0 && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

// ctest hands over Linux paths; Wine shows the Linux root as drive Z:.
std::wstring FromLinuxPath(const std::wstring& path) {
    // A path without a leading slash is returned as it is, so a Windows path set by hand works
    // too. /home/ci/build becomes Z:\home\ci\build.
    if (path.empty() || path[0] != L'/') return path;
    std::wstring result = L"Z:" + path;
    for (auto& c : result)
        if (c == L'/') c = L'\\';
    return result;
}

// Closes the registry key at the end of the scope; h stays null when the open failed, and nothing
// is closed then.
struct Key {
    HKEY h = nullptr;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

} // namespace

std::wstring ProgramFolder() {
    const std::wstring build = Env(L"QUORVANT_BINARY_DIR");
    if (build.empty()) {
        // Without it the folder would be the drive's \bin, and a test that copies the program
        // folder would copy the system's programs.
        std::fputs("QUORVANT_BINARY_DIR is not set: run the end-to-end tests through ctest, or set it to the build folder\n",
                   stderr);
        std::exit(2);
    }
    return FromLinuxPath(build) + L"\\bin";
}
std::wstring ProgramPath() {
    return ProgramFolder() + L"\\Quorvant.exe";
}

std::wstring CopyProgramTo(const std::wstring& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The old folder goes first, so that files an earlier run left in it do not turn up in the new
    // copy. Errors land in ec and are not reported: the path is returned even if the copy failed,
    // and the failure shows when the program is started from it.
    fs::remove_all(folder, ec);
    fs::copy(ProgramFolder(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return folder + L"\\Quorvant.exe";
}

// Swapping hands the old handles to the other object, whose destructor closes them. With a
// temporary, as in process = Start(...), that is at the end of the statement. The move constructor
// uses this too, giving away its own null members.
Process& Process::operator=(Process&& other) noexcept {
    std::swap(process_, other.process_);
    std::swap(thread_, other.thread_);
    std::swap(id_, other.id_);
    std::swap(threadId_, other.threadId_);
    return *this;
}

// Closing the handles does not end the program. A test that leaves early still has it running
// until Kill or KillAllInstances.
Process::~Process() {
    if (thread_) CloseHandle(thread_);
    if (process_) CloseHandle(process_);
}

// Returns nullopt for an object without a process as well as on timeout. A process handle stays
// signalled once the process has ended, so a later call returns the same exit code at once.
std::optional<DWORD> Process::Wait(std::chrono::milliseconds timeout) {
    if (!process_) return std::nullopt;
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

// A wait of zero milliseconds only looks at the state: WAIT_TIMEOUT means the process has not
// ended.
bool Process::Running() {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void Process::Resume() {
    if (thread_) ResumeThread(thread_);
}

void Process::Kill() {
    if (Running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess returns before the process is gone, so wait up to five seconds for its
        // end.
        WaitForSingleObject(process_, 5000);
    }
}

Process Start(const std::wstring& arguments, const std::wstring& programPath, DWORD creationFlags) {
    // The quoted path is the program's first argument and survives spaces. CreateProcessW may
    // write into the command line, so it gets the string's own buffer and not a constant.
    std::wstring commandLine = L"\"" + programPath + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                        nullptr, &si, &pi))
        return Process();
    return Process(pi);
}

// The condition is tested before the clock, so it runs at least once even with a timeout of zero.
// A condition that is always false makes this a fixed pause with the messages still pumped, as
// PressKey uses it.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        // Peeking also lets messages sent from other threads through to this thread's windows;
        // without it a program sending to one of them would hang for the whole wait.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<HWND> ProcessWindows(DWORD processId, const wchar_t* className, bool visibleOnly) {
    std::vector<HWND> found;
    // Each search goes on behind the window found last, which gives the windows in their front to
    // back order. A null class name matches every class.
    for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w;
         w = FindWindowExW(nullptr, w, className, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if ((processId == 0 || pid == processId) && (!visibleOnly || IsWindowVisible(w))) found.push_back(w);
    }
    return found;
}

std::vector<HWND> MainWindows(DWORD processId) {
    return ProcessWindows(processId, L"TMainForm");
}

// Hidden main windows count as well; a caller that needs a shown one has to wait for that
// separately, as StartAndWaitForWindow does.
HWND WaitForMainWindow(DWORD processId, std::chrono::milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            auto windows = MainWindows(processId);
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeout);
    return found;
}

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = L"";
    DWORD_PTR result = 0;
    // A hung window must not hang the test: after two seconds at the latest the call gives up and
    // the text stays empty. Longer texts are cut at 1023 characters.
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &result);
    return text;
}

std::vector<std::wstring> MessageBoxTexts(DWORD processId) {
    std::vector<std::wstring> texts;
    // EnumChildWindows also goes into children of children, so texts of nested controls are
    // included. The callback captures nothing and gets the vector through its LPARAM.
    for (HWND box : ProcessWindows(processId, L"TKxMessageForm", true))
        EnumChildWindows(
            box,
            [](HWND child, LPARAM found) -> BOOL {
                reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(WindowText(child));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
    return texts;
}

void PressKey(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    // A typist's pace: nothing outside the program shows when it has taken the key (its menus
    // read keys in a loop of their own), and the next comes after it.
    WaitUntil([] { return false; }, std::chrono::milliseconds(60));
}

TTimerRecord Countdown(const std::wstring& label, int seconds, bool enabled, int remaining) {
    TTimerRecord r;
    r.Label = label;
    r.Enabled = enabled;
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = remaining;
    // The alarm time follows from what is left, not from the full length: a countdown of 300
    // seconds with 120 remaining is due 120 seconds from now.
    r.AlarmTime = NowSeconds().AddSeconds(remaining);
    return r;
}

void KillAllInstances() {
    // By the program file's name: a start waiting for another's window has none of its own.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"Quorvant.exe") != 0) continue;
        // SYNCHRONIZE is needed for the wait below. A process that ended since the snapshot cannot
        // be opened and is passed over.
        HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (p) {
            TerminateProcess(p, 1);
            WaitForSingleObject(p, 5000);
            CloseHandle(p);
        }
    }
    CloseHandle(snapshot);
}

// Also false when no snapshot can be taken, for instance because the process has ended, so a test
// for an absent DLL should know that the process is alive.
bool ProcessHasModule(DWORD processId, const wchar_t* fileName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
        found = _wcsicmp(entry.szModule, fileName) == 0;
    CloseHandle(snapshot);
    return found;
}

void DeleteSettingsKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
}

bool KeyExists(HKEY root, const std::wstring& key) {
    Key k;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k.h) == ERROR_SUCCESS;
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& key, const std::wstring& name) {
    wchar_t buffer[8192];
    DWORD size = sizeof buffer;
    // Fails for a missing value, for another type than REG_SZ and for a text that does not fit the
    // buffer, all of which give nullopt. RegGetValueW makes sure that the text is terminated.
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

std::optional<DWORD> ReadDword(HKEY root, const std::wstring& key, const std::wstring& name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void WriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    // The size is in bytes and includes the terminator: "Glow" takes (4 + 1) * 2 = 10. The key is
    // created if it does not exist yet.
    RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void WriteDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value) {
    RegSetKeyValueW(root, key.c_str(), name.c_str(), REG_DWORD, &value, sizeof value);
}

void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name) {
    RegDeleteKeyValueW(root, key.c_str(), name.c_str());
}

std::vector<std::wstring> ReadRegistryList(const std::wstring& name) {
    std::vector<std::wstring> items;
    // A missing count reads as an empty list, while a missing item becomes an empty string and
    // keeps the later ones in place. For "Alarms" with a count of 2 the values are
    // AlarmsListCount, AlarmsList0 and AlarmsList1.
    DWORD count = ReadDword(HKEY_CURRENT_USER, kSettingsKey, name + L"ListCount").value_or(0);
    for (DWORD i = 0; i < count; ++i)
        items.push_back(ReadString(HKEY_CURRENT_USER, kSettingsKey, name + L"List" + std::to_wstring(i)).value_or(L""));
    return items;
}

void WriteRegistryList(const std::wstring& name, const std::vector<std::wstring>& items) {
    // Items of a longer earlier list stay in the registry behind the new end; ReadRegistryList
    // does not see them, since it stops at the count.
    WriteDword(HKEY_CURRENT_USER, kSettingsKey, name + L"ListCount", static_cast<DWORD>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        WriteString(HKEY_CURRENT_USER, kSettingsKey, name + L"List" + std::to_wstring(i), items[i]);
}

std::wstring ReadTextFile(const std::wstring& path) {
    // Full sharing lets the program go on writing, renaming or deleting the file while a test
    // polls it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    // The first call only measures, the second converts. An empty file gives a length of 0 and so
    // an empty text.
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HWND StartAndWaitForWindow(Process& process, const std::wstring& arguments, const std::wstring& programPath,
                           bool visible) {
    // The process is handed over before any wait, so the caller can still end it when this returns
    // nullptr. The two waits add up to 40 seconds at most.
    process = Start(arguments, programPath);
    if (!process.Valid()) return nullptr;
    HWND window = WaitForMainWindow(process.Id(), std::chrono::seconds(20));
    if (window && visible && !WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, std::chrono::seconds(20)))
        return nullptr;
    return window;
}

bool CloseProgram(Process& running, const std::wstring& programPath) {
    // Generous: a busy machine may take long over the save and the shut-down of a program that is
    // still in the middle of something (a screenshot series, a start-up).
    Process closer = Start(L"-close", programPath);
    // True means that both processes ended, whatever their exit codes. If the closing start does
    // not end in its 60 seconds, the running program is not waited for.
    return closer.Wait(std::chrono::seconds(60)).has_value() && running.Wait(std::chrono::seconds(60)).has_value();
}

void ResetProfile() {
    // Instances end first, so that none is left to write to the key after it is deleted.
    KillAllInstances();
    DeleteSettingsKey();
    DeleteValue(HKEY_CURRENT_USER, kRunKey, L"Orvane");
}

// Call this before the program starts. It sets only these values and clears no others, so it
// normally follows ResetProfile.
void SeedProfile(const std::vector<TTimerRecord>& timers) {
    WriteDword(HKEY_CURRENT_USER, kSettingsKey, L"FirstStarted", 1);
    std::vector<std::wstring> lines;
    for (const TTimerRecord& r : timers) lines.push_back(FormatTimerLine(r));
    WriteRegistryList(L"Alarms", lines);
}

RECT ButtonRect(HWND bar, int index) {
    RECT r{};
    DWORD pid = 0;
    GetWindowThreadProcessId(bar, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return r;
    // The bar writes the rectangle to the address in the message, and that address has to be valid
    // in the bar's own process. So the memory is allocated there and the result copied back; if
    // any step fails, the rectangle stays empty.
    void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
    if (remote && SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)))
        ReadProcessMemory(process, remote, &r, sizeof(r), nullptr);
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return r;
}

} // namespace e2e
