// The support library: process-wide services shared by every part of the program. This header is
// the portable half (text utilities, URL encoding, the debug log, version text, capability flags);
// KxLib_win.h holds the services that only exist on Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// folder + name with a backslash between them unless folder already ends with one.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);
// text up to the first delimiter character found; delimiters are tried in the order given.
std::wstring TextBeforeDelimiter(std::wstring_view text, std::wstring_view delimiters);
// text after the first occurrence of sub; empty when sub does not occur.
std::wstring TextAfter(std::wstring_view text, std::wstring_view sub);

// Trimming removes blanks and control characters (every character up to U+0020).
std::wstring Trim(std::wstring_view text);
std::wstring TrimLeft(std::wstring_view text);
std::wstring TrimRight(std::wstring_view text);

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);
std::wstring IntToStr(int64_t value);

// Optional blanks, an optional sign, then decimal digits or hexadecimal digits after "$", "0x"
// or "x"; nothing may follow. Fails outside the 32-bit (or 64-bit) signed range.
std::optional<int32_t> TryStrToInt(std::wstring_view text);
std::optional<int64_t> TryStrToInt64(std::wstring_view text);
int32_t StrToIntDef(std::wstring_view text, int32_t fallback);

// Letter case by the system's locale-aware rules.
std::wstring LowerCase(std::wstring_view text);
std::wstring UpperCase(std::wstring_view text);
// Case-insensitive equality and locale-aware case-insensitive ordering (<0, 0, >0).
bool SameText(std::wstring_view a, std::wstring_view b);
int CompareTextLocale(std::wstring_view a, std::wstring_view b);

// ---- URLs

// text as a query-string or fragment value: the first CR LF becomes a blank, then UTF-8 bytes;
// letters, digits and "*-._" stay, a blank becomes "+", every other byte "%XX".
std::wstring EncodeUrlParam(std::wstring_view text);
// The sibling product's web site followed by path.
std::wstring SiblingProductUrl(std::wstring_view path);

// ---- Debug log ("Log.txt" in ProgramFolder, written only in debug mode)

bool DebugMode();
void SetDebugMode(bool on);
// Every line logged during this run, in order (also the system information lines, which are
// collected whether or not the log is written).
const std::vector<std::wstring>& LogLines();
// In debug mode: one line "date time : text" is appended and the whole log rewritten.
void WriteLog(std::wstring_view text);
// Appends a line without writing the file; the next WriteLog writes it too.
void AddLogLine(std::wstring line);
void ClearLogLines();
// In debug mode: Log_2.txt becomes Log_3.txt, Log.txt becomes Log_2.txt (copies; errors ignored).
void RotateLogs();

// The text part of a log line: CR LF pairs become blanks; beyond 202 characters it is cut to 200
// followed by "...".
std::wstring LogText(std::wstring_view text);
// "hh:nn:ss.zzz" (24-hour clock, each part zero-padded).
std::wstring LogTimeText(int hour, int minute, int second, int millisecond);
// The current date in the system's short date format, a blank, and LogTimeText of now.
std::wstring LogTimestamp();

// ---- Version text and caption

// A version text without one trailing ".0" ("5.2.0.0" gives "5.2.0").
std::wstring TrimFileVersion(std::wstring_view version);
// "Quorvant" + " " + productVersion.
std::wstring CaptionForVersion(std::wstring_view productVersion);
// The caption of the program's message boxes, built once during start-up.
const std::wstring& ProgramCaption();
void SetProgramCaption(std::wstring caption);

// ---- Capability flags (computed once during start-up, read-only afterwards)

struct CapabilityFlags {
    bool vistaOrLater = false;   // Windows 6.0 or later
    bool win8OrLater = false;    // Windows 6.2 or later
    bool win10OrLater = false;   // major version 10 or later
    bool is64BitWindows = false; // the native processor architecture is not x86
    bool packagedApp = false;    // running from an installed store package
};
const CapabilityFlags& Capabilities();
void SetCapabilities(const CapabilityFlags& flags); // start-up; tests
inline bool IsVistaOrLater() {
    return Capabilities().vistaOrLater;
}
inline bool IsWin8OrLater() {
    return Capabilities().win8OrLater;
}
inline bool IsWin10OrLater() {
    return Capabilities().win10OrLater;
}
inline bool Is64BitWindows() {
    return Capabilities().is64BitWindows;
}
inline bool IsPackagedApp() {
    return Capabilities().packagedApp;
}
// A store package: the program path contains "WindowsApps" (this letter case) and "resources.pri"
// lies in the program folder.
bool IsPackagedAppAt(std::wstring_view programFile, const std::wstring& programFolder);

// ---- System information lines at the head of the log

struct WindowsVersion {
    uint32_t major = 0, minor = 0, build = 0;
    bool server = false;
    uint32_t servicePack = 0; // major service pack number, 0 for none
};
// The marketing name of a Windows version ("Windows 10", "Windows 11", "Windows Server 2019").
std::wstring WindowsName(const WindowsVersion& version);
// "OS: name productType servicePack (build) x64|x32"; servicePack is "SPn" or empty.
std::wstring OsLogLine(const WindowsVersion& version, std::wstring_view productType, bool is64BitWindows);
// "CPU: brand (mhz)" with the brand trimmed.
std::wstring CpuLogLine(std::wstring_view brand, uint32_t megahertz);
std::wstring RamLogLine(uint64_t totalBytes);   // "RAM: n MB"
std::wstring ResLogLine(int width, int height); // "RES: wxh"
