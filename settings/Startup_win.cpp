#include "settings/Startup_win.h"

#include "settings/AppIni_win.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/CommandLine.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"

#include <memory>

namespace {

std::unique_ptr<TAppIni> g_settings;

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
        SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(s.sender), reinterpret_cast<LPARAM>(&data),
                            SMTO_ABORTIFHUNG, 5000, &ignored);
        return;
    }
    PostMessageW(target, MessageFor(s.request), static_cast<WPARAM>(kCommandMarkerW),
                 static_cast<LPARAM>(kCommandMarkerL));
}

BOOL CALLBACK VisitWindow(HWND window, LPARAM param) {
    auto& s = *reinterpret_cast<SearchState*>(param);
    if (window == s.own) return TRUE;
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return TRUE;
    if (GetWindow(window, GW_OWNER) != nullptr) return TRUE;
    if (GetWindowClassText(window) != L"TMainForm") return TRUE;
    // A copy in another folder is another program; a process that cannot be queried (running with
    // higher rights) gives no path and is skipped.
    if (s.programFile.empty() || GetWindowProcessPath(window) != s.programFile) return TRUE;
    if (s.own && reinterpret_cast<uintptr_t>(window) < reinterpret_cast<uintptr_t>(s.own)) s.result.lowerHandle = true;
    HandOver(window, s);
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

std::wstring InitializeProgram(const ProgramInitHooks& hooks) {
    std::wstring error;
    InitAppPathsFromSystem();
    g_settings = CreateAppIni();
    Settings = g_settings.get();

    std::vector<std::wstring> args = ProcessArguments();
    SetSwitches(ReadStartupSwitches(args, ProcessCommandLine()));
    SetCloseRequested(Switches().close);
    SetPortablePaths(Switches().portable);
    if (Switches().portable) {
        try {
            Settings->UseIniFile(ProgramFolder() + L"Data.ini");
        } catch (const AppError& e) {
            // The file stays untouched; this run keeps to the registry and says so.
            error = Trim(e.Message());
        }
    }

    SupportStartup support;
    support.arguments = std::move(args);
    support.setHandCursor = hooks.setHandCursor;
    support.setMetronomePath = hooks.setMetronomePath;
    InitSupportLibrary(support);

    InitLanguages();
    Lang.StoreEdition = IsPackagedApp();
    return error;
}

void FinalizeProgram() {
    FinalizeSupportLibrary();
    Settings = nullptr;
    g_settings.reset();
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
    if (!filter) return;
    // MSGFLT_ADD.
    for (const InstanceCommand& command : kInstanceCommands)
        if (command.passesFilter) filter(command.message, 1);
    for (UINT message : {UINT(WM_POWERBROADCAST), UINT(WM_ENDSESSION), UINT(WM_TIMECHANGE), UINT(WM_MOVE)})
        filter(message, 1);
}

bool EnableAutostart() {
    if (IsPackagedApp()) {
        ShellOpen(L"ms-settings:startupapps");
        return true;
    }
    try {
        RegistryKey key = OpenRunKey(HKEY_CURRENT_USER, KEY_SET_VALUE, true);
        if (!key) throw AppError(L"The Run key cannot be opened");
        std::wstring data = AutostartData(RunningProgramFile(), Switches().portable);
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
        if (!key) return;
        LONG r = RegDeleteValueW(key.Get(), kAutostartValueName);
        if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) throw AppError(L"The Run value cannot be deleted");
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

bool AutostartEnabled() {
    if (IsPackagedApp()) return false;
    std::wstring program = RunningProgramFile();
    return RunValueMatches(HKEY_LOCAL_MACHINE, program) || RunValueMatches(HKEY_CURRENT_USER, program);
}
