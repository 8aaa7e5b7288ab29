// The support library's Windows services: version resource, system information, shell and web,
// the private digit font, and the unit's start-up and shutdown. Everything fails quietly with an
// empty or false result.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// ---- Version and caption

// The string value key of fileName's version resource, from the table "040904E4" only.
std::wstring GetVersionInfoValue(const std::wstring& fileName, const std::wstring& key);
// The running program file's "FileVersion" without one trailing ".0", and its "ProductVersion".
std::wstring GetFileVersionText();
std::wstring GetProductVersionText();
// The full path of the running program file (the module of the process).
std::wstring RunningProgramFile();

// ---- Capability flags and system information

// The true Windows version (RtlGetVersion from ntdll.dll, record size 284); false where missing.
bool ReadWindowsVersion(OSVERSIONINFOEXW& info);
// The native processor architecture is not x86.
bool NativeIs64BitWindows();
// Reads the Windows version (RtlGetVersion), the processor architecture and the package state.
void ComputeCapabilities();
// Adds the "Version: ", "OS: ", "CPU: ", "RAM: " and "RES: " lines to the log lines; each line is
// attempted on its own and left out when its information cannot be read.
void LogSystemInfo();

// ---- Shell and network

// The shell's "open" verb on a web address, document, folder or settings address; result ignored.
void ShellOpen(const std::wstring& target);
// The body of the resource at url decoded in the ANSI code page (each read up to a NUL byte);
// empty without an Internet connection or on any failure. The HTTP status is not examined.
std::wstring FetchUrlText(const std::wstring& url);

// ---- Private font

// Writes the program's KX_FONT resource to a new file in TempFolder and adds it as a font of this
// process. True when at least one font was added.
bool InstallPrivateFont(const std::wstring& resourceName);
// Removes every font added by InstallPrivateFont and deletes its file.
void RemovePrivateFonts();
const std::vector<std::wstring>& PrivateFontFiles();

// ---- Local time conversion

// TzSpecificLocalTimeToSystemTime from kernel32.dll, looked up at start-up; null where missing.
using TzLocalToSystemTimeFunction = BOOL(WINAPI*)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);
TzLocalToSystemTimeFunction TzSpecificLocalTimeToSystemTimeFunction();

// ---- Start-up and shutdown of the unit

// Steps owned by other units, run at their place in the start-up order: the framework's cursor
// slot 6 becomes the system's hand cursor; the sound engine's metronome file path is set.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void SetHandCursor() = 0;
    virtual void SetMetronomePath() = 0;
};

struct SupportStartup {
    // This process's arguments; DEBUG (with "-" or "/", any case) turns the log on.
    std::vector<std::wstring> arguments;
    StartupSteps* steps = nullptr; // none: the steps are left out
};

// Runs once after the program folders are set and before the translation unit and any form:
// debug mode, log rotation, system information, capability flags, the local-time lookup, the
// user-interface font detection, and the program caption.
void InitSupportLibrary(const SupportStartup& startup);
// At process end: removes the private fonts and frees the lists.
void FinalizeSupportLibrary();
