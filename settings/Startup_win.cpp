#include "settings/Startup_win.h"

#include "settings/AppIni_win.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/CommandLine.h"
#include "support/Handles_win.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"

#include <sddl.h>

#include <memory>

namespace {

std::unique_ptr<TAppIni> g_settings;
// Held from ClaimInstance to FinalizeProgram by the start that got it.
win::KernelHandle g_instanceLock;
// How often a waiting start looks for the holder's window; the lock's release wakes it at once.
constexpr DWORD kClaimPollMs = 25;

// Used for a single EnumWindows call, which returns only after the last window, so the raw pointer
// to the caller's ICS text stays valid throughout.
struct SearchState {
    HWND own;
    HWND sender;
    InstanceRequest request;
    const std::wstring* icsValue;
    std::wstring programFile;
    InstanceSearch result;
};

void HandOver(HWND target, const SearchState& s) {
    if (s.request == InstanceRequest::Ics) {
        std::vector<uint16_t> text = IcsCopyDataText(*s.icsValue);
        COPYDATASTRUCT data{};
        data.dwData = static_cast<ULONG_PTR>(kIcsCopyDataId);
        data.cbData = static_cast<DWORD>(IcsCopyDataSize(text));
        data.lpData = text.data();
        // Sent, so the text stays valid until it is copied; a hung instance does not hang this start.
        DWORD_PTR ignored = 0;
        // The 5000 ms limit applies to each target, so several slow instances add up.
        SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(s.sender), reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG, 5000, &ignored);
        return;
    }
    PostMessageW(target, MessageFor(s.request), static_cast<WPARAM>(kCommandMarkerW),
                 static_cast<LPARAM>(kCommandMarkerL));
}

// Returning TRUE skips a window and keeps the enumeration going. An empty own path must match
// nothing, or it would equal the empty path of a process that cannot be queried.
BOOL CALLBACK VisitWindow(HWND window, LPARAM param) {
    auto& s = *reinterpret_cast<SearchState*>(param);
    if (window == s.own) return TRUE;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return TRUE;
    if (GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    if (GetWindowClassText(window) != L"TMainForm") return TRUE;
    // A copy in another folder is another program; a process that cannot be queried (running with
    // higher rights) gives no path and is skipped.
    if (s.programFile.empty() || GetWindowProcessPath(window) != s.programFile) return TRUE;
    // One lower match sets the flag for good: with own at 0x500 and matches at 0x300 and 0x900 it
    // ends true. Without an own window it stays false.
    if (s.own && reinterpret_cast<uintptr_t>(window) < reinterpret_cast<uintptr_t>(s.own)) s.result.lowerHandle = true;
    HandOver(window, s);
    // Means that a matching window exists; the result of the delivery is not looked at.
    s.result.found = true; // every other instance gets the request
    return TRUE;
}

RegistryKey OpenRunKey(HKEY root, REGSAM access, bool create) {
    return create ? RegistryKey::Create(root, kRunKeyPath, access) : RegistryKey::Open(root, kRunKeyPath, access);
}

bool RunValueMatches(HKEY root, const std::wstring& programFile) {
    RegistryKey key = OpenRunKey(root, KEY_QUERY_VALUE, false);
    if (!key) return false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key.Get(), kAutostartValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // Registry text may be stored without a terminator, so the buffer gets one spare character and
    // the end is trimmed below. Ten characters plus terminator are 22 bytes: the buffer holds 12
    // characters, the second query returns 22 bytes, the resize leaves 11 and the trim 10.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.Get(), kAutostartValueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &bytes) != ERROR_SUCCESS)
        return false;
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return IsAutostartData(text, programFile, Switches().portable);
}

} // namespace

void InitializeProgram(StartupSteps& steps) {
    InitAppPathsFromSystem();
    std::vector<std::wstring> args = ProcessArguments();
    SetSwitches(ReadStartupSwitches(args, ProcessCommandLine()));
    SetCloseRequested(Switches().close);
    SetPortablePaths(Switches().portable);

    SupportStartup support;
    support.arguments = std::move(args);
    support.steps = &steps;
    InitSupportLibrary(support);

    InitLanguages();
    Lang.StoreEdition = IsPackagedApp();
}

std::wstring OpenSettingsStore() {
    std::wstring error;
    g_settings = CreateAppIni();
    Settings = g_settings.get();
    if (Switches().portable) {
        try {
            Settings->UseIniFile(ProgramFolder() + L"Data.ini");
        } catch (const AppError& e) {
            // The file stays untouched; this run keeps to the registry and says so.
            error = Trim(e.Message());
        }
    }
    return error;
}

std::wstring CurrentUserSid() {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    win::KernelHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
    std::wstring sid = text;
    LocalFree(text);
    return sid;
}

InstanceClaim ClaimInstance(HWND senderWindow, InstanceRequest request, const std::wstring& icsValue,
                            const std::function<void()>& onWaiting) {
    if (g_instanceLock) return InstanceClaim::Holder;
    const std::wstring name = InstanceLockName(CurrentUserSid(), RunningProgramFile());
    win::KernelHandle lock(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!lock) {
        // Held by an instance with higher rights, whose window the search skips as well: this start
        // runs on its own, as a copy in another folder does.
        return FindRunningInstance(nullptr, senderWindow, request, icsValue).found ? InstanceClaim::HandedOver
                                                                                   : InstanceClaim::Holder;
    }
    bool waiting = false;
    for (;;) {
        HANDLE handles[] = {lock.Get()};
        DWORD r = MsgWaitForMultipleObjects(1, handles, FALSE, waiting ? kClaimPollMs : 0, QS_ALLINPUT);
        // An abandoned lock is ours too: its holder ended without letting it go.
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) {
            g_instanceLock = std::move(lock);
            return InstanceClaim::Holder;
        }
        if (r == WAIT_FAILED) {
            return FindRunningInstance(nullptr, senderWindow, request, icsValue).found ? InstanceClaim::HandedOver
                                                                                       : InstanceClaim::Holder;
        }
        if (r == WAIT_OBJECT_0 + 1) {
            // Messages sent to this start's windows (a broadcast) must not wait for the holder.
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        // The holder's window exists from its creation on: a request that arrives during its
        // start-up is kept there until the start-up is done.
        if (FindRunningInstance(nullptr, senderWindow, request, icsValue).found) return InstanceClaim::HandedOver;
        if (!waiting && onWaiting) onWaiting();
        waiting = true;
    }
}

InstanceClaim ClaimInstance(HWND senderWindow) {
    return ClaimInstance(senderWindow, RequestFor(Switches()), Switches().icsValue,
                         [] { WriteLog(L"Start: waiting for the running instance's window"); });
}

void FinalizeProgram() {
    FinalizeSupportLibrary();
    Settings = nullptr;
    g_settings.reset();
    // Only now: the store has had its last write.
    if (g_instanceLock) ReleaseMutex(g_instanceLock.Get());
    g_instanceLock.Reset();
}

InstanceSearch FindRunningInstance(HWND ownMainWindow, HWND senderWindow, InstanceRequest request,
                                   const std::wstring& icsValue) {
    SearchState s{ownMainWindow, senderWindow, request, &icsValue, RunningProgramFile(), {}};
    EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&s));
    return s.result;
}

InstanceSearch FindRunningInstance(HWND ownMainWindow, HWND senderWindow) {
    return FindRunningInstance(ownMainWindow, senderWindow, RequestFor(Switches()), Switches().icsValue);
}

void AllowInstanceMessages() {
    using FilterFunction = BOOL(WINAPI*)(UINT, DWORD);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto filter = user32 ? reinterpret_cast<FilterFunction>(
                               reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter")))
                         : nullptr;
    // The function is looked up at run time, so a system without it simply skips this step and the
    // start goes on.
    if (!filter) return;
    // MSGFLT_ADD.
    for (const InstanceCommand& command : kInstanceCommands)
        if (command.passesFilter) filter(command.message, 1);
    for (UINT message : {UINT(WM_POWERBROADCAST), UINT(WM_ENDSESSION), UINT(WM_TIMECHANGE), UINT(WM_MOVE)})
        filter(message, 1);
}

// For a packaged app true means only that the settings page was requested; the user decides there.
// Otherwise it means the value was written.
bool EnableAutostart() {
    if (IsPackagedApp()) {
        ShellOpen(L"ms-settings:startupapps");
        return true;
    }
    try {
        RegistryKey key = OpenRunKey(HKEY_CURRENT_USER, KEY_SET_VALUE, true);
        if (!key) throw AppError(L"The Run key cannot be opened");
        std::wstring data = AutostartData(RunningProgramFile(), Switches().portable);
        // The size is in bytes and includes the terminator: ten characters give 22.
        LONG r = RegSetValueExW(key.Get(), kAutostartValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        if (r != ERROR_SUCCESS) throw AppError(L"The Run value cannot be written");
        return true;
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return false;
    }
}

void DisableAutostart() {
    try {
        RegistryKey key = OpenRunKey(HKEY_CURRENT_USER, KEY_SET_VALUE, false);
        // The key is opened without creating it; no key means there is no entry to delete, and a
        // missing value below counts as success too.
        if (!key) return;
        LONG r = RegDeleteValueW(key.Get(), kAutostartValueName);
        if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) throw AppError(L"The Run value cannot be deleted");
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

// A machine-wide entry counts as well, although enabling and disabling touch only the per-user
// one. For a packaged app the answer is false without a look at the registry.
bool AutostartEnabled() {
    if (IsPackagedApp()) return false;
    std::wstring program = RunningProgramFile();
    return RunValueMatches(HKEY_LOCAL_MACHINE, program) || RunValueMatches(HKEY_CURRENT_USER, program);
}

void RunValueAutostart::Toggle() {
    if (AutostartEnabled())
        DisableAutostart();
    else
        EnableAutostart();
}
