// Stands in for the system's power configuration tool: appends its arguments as one line to
// powercfg.log beside itself.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring log(path, n);
    log = log.substr(0, log.rfind(L'\\') + 1) + L"powercfg.log";
    // The arguments as given, without the program name.
    std::wstring line = GetCommandLineW();
    size_t start = line[0] == L'"' ? line.find(L'"', 1) + 1 : line.find(L' ');
    line = start == std::wstring::npos || start >= line.size() ? L"" : line.substr(start);
    line.erase(0, line.find_first_not_of(L' '));
    FILE* f = _wfopen(log.c_str(), L"a");
    if (!f) return 1;
    fwprintf(f, L"%ls\n", line.c_str());
    fclose(f);
    return 0;
}
