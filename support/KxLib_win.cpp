#include "support/KxLib_win.h"

#include "support/AppPaths.h"
#include "support/CommandLine.h"
#include "support/Encoding.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"

#include <shellapi.h>
#include <wininet.h>

#include <cstring>

namespace {

// The first call only measures, the second fills the buffer. An empty text is answered beforehand
// because LCMapStringEx rejects a length of 0, and a text that cannot be mapped comes back
// unchanged.
std::wstring MapCase(std::wstring_view text, DWORD flag) {
    if (text.empty()) return {};
    int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flag, text.data(), static_cast<int>(text.size()), nullptr, 0,
                          nullptr, nullptr, 0);
    if (n <= 0) return std::wstring(text);
    std::wstring out(static_cast<size_t>(n), L'\0');
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flag, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                  nullptr, 0);
    return out;
}

// Null when the module or the function is missing. The module is not freed, so the pointer stays
// valid for the run. The compiler cannot check Function against the real signature; the caller
// must name the right type.
template <typename Function> Function LookUp(const wchar_t* module, const char* name) {
    HMODULE handle = LoadLibraryW(module);
    // Through void* so the conversion from FARPROC is not a function-type cast.
    return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name))) : nullptr;
}

// Null until InitSupportLibrary has run, and afterwards too if kernel32 lacks the function.
TzLocalToSystemTimeFunction tzLocalToSystemTime = nullptr;

// WinINet is loaded on the first fetch: it drags in a dozen libraries that a start of the program
// would otherwise load for nothing.
struct WinInet {
    decltype(&InternetGetConnectedState) getConnectedState = nullptr;
    decltype(&InternetOpenW) open = nullptr;
    decltype(&InternetOpenUrlW) openUrl = nullptr;
    decltype(&InternetReadFile) readFile = nullptr;
    decltype(&InternetCloseHandle) closeHandle = nullptr;
    // All or nothing: one missing function makes the whole set unusable.
    bool Loaded() const { return getConnectedState && open && openUrl && readFile && closeHandle; }
};

const WinInet& Inet() {
    // Filled once, at the first call; a failed lookup is kept as well and not tried again.
    static const WinInet inet = [] {
        WinInet i;
        i.getConnectedState = LookUp<decltype(&InternetGetConnectedState)>(L"wininet.dll", "InternetGetConnectedState");
        i.open = LookUp<decltype(&InternetOpenW)>(L"wininet.dll", "InternetOpenW");
        i.openUrl = LookUp<decltype(&InternetOpenUrlW)>(L"wininet.dll", "InternetOpenUrlW");
        i.readFile = LookUp<decltype(&InternetReadFile)>(L"wininet.dll", "InternetReadFile");
        i.closeHandle = LookUp<decltype(&InternetCloseHandle)>(L"wininet.dll", "InternetCloseHandle");
        return i;
    }();
    return inet;
}

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
    ~InternetHandle() {
        // The close function is present whenever a handle exists, since FetchUrlText checks Loaded
        // before it opens one.
        if (handle_) Inet().closeHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }

private:
    HINTERNET handle_;
};

} // namespace

// ---- Locale services of the portable text utilities

std::wstring LowerCase(std::wstring_view text) {
    // Follows the casing rules of the user's language: under Turkish settings "I" becomes a
    // dotless i, so the result can differ between machines.
    return MapCase(text, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING);
}
std::wstring UpperCase(std::wstring_view text) {
    return MapCase(text, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING);
}

int CompareTextLocale(std::wstring_view a, std::wstring_view b) {
    int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size()), nullptr, nullptr, 0);
    // CompareStringEx returns 1, 2 or 3, which less CSTR_EQUAL gives -1, 0 or 1. A 0 means
    // failure, and then plain code unit order decides, with case counting.
    return r == 0 ? a.compare(b) : r - CSTR_EQUAL;
}

std::wstring LogTimestamp() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t date[80];
    int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 80, nullptr);
    // The count includes the terminator, hence the minus one. If the date cannot be formatted the
    // stamp still carries the time.
    return std::wstring(date, n > 0 ? n - 1 : 0) + L" " +
           LogTimeText(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}

// ---- Version and caption

std::wstring GetVersionInfoValue(const std::wstring& fileName, const std::wstring& key) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
    if (size == 0) return {};
    std::string data(size, '\0');
    if (!GetFileVersionInfoW(fileName.c_str(), 0, size, data.data())) return {};
    // US English in code page 1252 only: the table our resource script writes.
    const std::wstring query = L"\\StringFileInfo\\040904E4\\" + key;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), query.c_str(), &value, &length) || !value || length == 0) return {};
    const auto* text = static_cast<const wchar_t*>(value);
    // The pointer leads into data, so the text is copied out before data goes. The length may
    // count the terminator, and wcsnlen stops in front of it.
    return std::wstring(text, wcsnlen(text, length));
}

std::wstring RunningProgramFile() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n == 0) return {};
        // A full buffer means the path was cut off, so only a smaller count is accepted. The
        // buffer grows from 260 to 520 to 1040 characters and so on until the path fits.
        if (n < file.size()) {
            file.resize(n);
            return file;
        }
        file.resize(file.size() * 2);
    }
}

std::wstring GetFileVersionText() {
    return TrimFileVersion(GetVersionInfoValue(RunningProgramFile(), L"FileVersion"));
}
std::wstring GetProductVersionText() {
    return GetVersionInfoValue(RunningProgramFile(), L"ProductVersion");
}

// ---- Capability flags

bool ReadWindowsVersion(OSVERSIONINFOEXW& info) {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    static_assert(sizeof(OSVERSIONINFOEXW) == 284);
    // RtlGetVersion tells the truth where GetVersionEx reports what the manifest allows.
    static const auto rtlGetVersion = LookUp<RtlGetVersionFunction>(L"ntdll.dll", "RtlGetVersion");
    info = {};
    // RtlGetVersion tells from this size which form of the structure it may fill, so it must be
    // set before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    return rtlGetVersion && rtlGetVersion(&info) == 0;
}

bool NativeIs64BitWindows() {
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    // GetNativeSystemInfo describes the machine even to a 32-bit process. Everything but x86
    // counts as 64-bit, ARM64 included.
    return info.wProcessorArchitecture != PROCESSOR_ARCHITECTURE_INTEL;
}

void ComputeCapabilities() {
    CapabilityFlags flags;
    flags.is64BitWindows = NativeIs64BitWindows();
    OSVERSIONINFOEXW version;
    // If the version cannot be read, the three version flags keep their initial values.
    if (ReadWindowsVersion(version)) {
        const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
        flags.vistaOrLater = major >= 6;
        // Version 6.1 sets only vistaOrLater, 6.2 and 6.3 add win8OrLater, and 10.0 sets all
        // three.
        flags.win8OrLater = major > 6 || (major == 6 && minor >= 2);
        flags.win10OrLater = major > 9;
    }
    flags.packagedApp = IsPackagedAppAt(AppPaths().programFile, ProgramFolder());
    SetCapabilities(flags);
}

// ---- Shell and network

void ShellOpen(const std::wstring& target) {
    // The result is not passed on, so the caller does not learn whether anything opened.
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOW);
}

std::wstring FetchUrlText(const std::wstring& url) {
    const WinInet& inet = Inet();
    DWORD state = 0;
    if (!inet.Loaded() || !inet.getConnectedState(&state, 0)) return {};
    // The session is declared before the request, so the request is closed first. The proxy
    // settings come from the system's configuration.
    InternetHandle session(inet.open(L"Orvane", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.get()) return {};
    InternetHandle request(inet.openUrl(session.get(), url.c_str(), nullptr, 0, 0, 0));
    if (!request.get()) return {};
    // Each read counts up to its first NUL byte; the bytes are decoded together afterwards so a
    // double-byte character split between two reads stays whole.
    std::string body;
    std::string buffer(10240, '\0');
    DWORD read = 0;
    // Ends at a failed read or at one of 0 bytes, which marks the end of the data; what has
    // arrived by then is returned.
    while (inet.readFile(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read) && read > 0)
        body.append(buffer.data(), strnlen(buffer.data(), read));
    return AnsiToWide(body);
}

// ---- Local time conversion

TzLocalToSystemTimeFunction TzSpecificLocalTimeToSystemTimeFunction() {
    return tzLocalToSystemTime;
}

// ---- Start-up and shutdown

void InitSupportLibrary(const SupportStartup& startup) {
    // The order matters to the units around this one; the folders come from AppPaths, which the
    // settings unit has set before.
    SetDebugMode(HasSwitch(startup.arguments, L"DEBUG"));
    RotateLogs();
    ClearLogLines();
    LogSystemInfo();
    if (startup.steps) {
        startup.steps->SetHandCursor();
        startup.steps->SetMetronomePath();
    }
    ComputeCapabilities();
    tzLocalToSystemTime = LookUp<TzLocalToSystemTimeFunction>(L"kernel32.dll", "TzSpecificLocalTimeToSystemTime");
    try {
        DetectUiFont();
    } catch (...) {
        // An unusable font list leaves the fall-back font; nothing to report.
    }
    SetProgramCaption(CaptionForVersion(GetProductVersionText()));
}

void FinalizeSupportLibrary() {
    RemovePrivateFonts();
    ClearLogLines();
}
