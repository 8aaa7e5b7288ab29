// The debug log and the system information lines at its head.
#include "support/KxLib.h"

#include "support/AppPaths.h"
#include "support/Encoding.h"
#include "support/FileIo.h"

namespace {

struct LogState {
    bool debugMode = false;
    std::vector<std::wstring> lines;
    // The file's bytes kept up to date line by line, so a write does not re-encode the whole log.
    std::string bytes = EncodeUtf8WithBom(L"");
    // How much of bytes the file holds: a line is appended when the file holds all before it; the
    // whole log is written again after a failed write (or at the run's first line).
    size_t written = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

std::wstring LogFile(const wchar_t* name) {
    return JoinPath(ProgramFolder(), name);
}

std::wstring Padded(int value, size_t width) {
    std::wstring text = std::to_wstring(value < 0 ? 0 : value);
    return text.size() < width ? std::wstring(width - text.size(), L'0') + text : text;
}

} // namespace

bool DebugMode() {
    return State().debugMode;
}
void SetDebugMode(bool on) {
    State().debugMode = on;
}
const std::vector<std::wstring>& LogLines() {
    return State().lines;
}

void AddLogLine(std::wstring line) {
    auto& s = State();
    s.bytes += WideToUtf8(line);
    s.bytes += "\r\n";
    s.lines.push_back(std::move(line));
}

void ClearLogLines() {
    auto& s = State();
    s.lines.clear();
    s.bytes = EncodeUtf8WithBom(L"");
    s.written = 0;
}

void WriteLog(std::wstring_view text) {
    if (!DebugMode()) return;
    AddLogLine(LogTimestamp() + L" : " + LogText(text));
    // The file always holds the whole run. Appending keeps a write cheap and lets a reader hold the
    // file open; a failed write is made good by the next line's.
    auto& s = State();
    const std::wstring file = LogFile(L"Log.txt");
    // Appended only onto what this run wrote: a file replaced meanwhile (another start with DEBUG
    // in the same folder) is written whole again.
    bool ok = s.written > 0 && s.written < s.bytes.size() && FileSize(file) == s.written &&
              AppendFileBytes(file, std::string_view(s.bytes).substr(s.written));
    if (!ok) ok = WriteFileAtomic(file, s.bytes);
    s.written = ok ? s.bytes.size() : 0;
}

void RotateLogs() {
    if (!DebugMode()) return;
    if (FileExists(LogFile(L"Log_2.txt"))) CopyFileOver(LogFile(L"Log_2.txt"), LogFile(L"Log_3.txt"));
    if (FileExists(LogFile(L"Log.txt"))) CopyFileOver(LogFile(L"Log.txt"), LogFile(L"Log_2.txt"));
}

std::wstring LogText(std::wstring_view text) {
    std::wstring line = ReplaceAll(text, L"\r\n", L" ");
    if (line.size() > 202) line = line.substr(0, 200) + L"...";
    return line;
}

std::wstring LogTimeText(int hour, int minute, int second, int millisecond) {
    return Padded(hour, 2) + L":" + Padded(minute, 2) + L":" + Padded(second, 2) + L"." + Padded(millisecond, 3);
}

std::wstring WindowsName(const WindowsVersion& v) {
    const uint32_t version = v.major * 100 + v.minor;
    if (v.server) {
        switch (version) {
        case 600:
            return L"Windows Server 2008";
        case 601:
            return L"Windows Server 2008 R2";
        case 602:
            return L"Windows Server 2012";
        case 603:
            return L"Windows Server 2012 R2";
        case 1000:
            return v.build >= 26100   ? L"Windows Server 2025"
                   : v.build >= 20348 ? L"Windows Server 2022"
                   : v.build >= 17763 ? L"Windows Server 2019"
                                      : L"Windows Server 2016";
        }
    } else {
        switch (version) {
        case 501:
            return L"Windows XP";
        case 502:
            return L"Windows XP x64";
        case 600:
            return L"Windows Vista";
        case 601:
            return L"Windows 7";
        case 602:
            return L"Windows 8";
        case 603:
            return L"Windows 8.1";
        case 1000:
            return v.build >= 22000 ? L"Windows 11" : L"Windows 10";
        }
    }
    return (v.server ? L"Windows Server " : L"Windows ") + std::to_wstring(v.major) + L"." + std::to_wstring(v.minor);
}

std::wstring OsLogLine(const WindowsVersion& v, std::wstring_view productType, bool is64BitWindows) {
    std::wstring servicePack = v.servicePack ? L"SP" + std::to_wstring(v.servicePack) : std::wstring();
    return L"OS: " + WindowsName(v) + L" " + std::wstring(productType) + L" " + servicePack + L" (" +
           std::to_wstring(v.build) + L") " + (is64BitWindows ? L"x64" : L"x32");
}

std::wstring CpuLogLine(std::wstring_view brand, uint32_t megahertz) {
    return L"CPU: " + Trim(brand) + L" (" + std::to_wstring(megahertz) + L")";
}

std::wstring RamLogLine(uint64_t totalBytes) {
    return L"RAM: " + std::to_wstring(totalBytes / 1048576) + L" MB";
}

std::wstring ResLogLine(int width, int height) {
    return L"RES: " + std::to_wstring(width) + L"x" + std::to_wstring(height);
}
