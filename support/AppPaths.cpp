/*
 * Keeps one set of folders that SetAppPaths fills and the accessors return by reference; before
 * that call they are empty.
 */
#include "support/AppPaths.h"

namespace {
AppPathValues paths;
}

const AppPathValues& AppPaths() { return paths; }
const std::wstring& ProgramFolder() { return paths.programFolder; }
const std::wstring& SoundsFolder() { return paths.soundsFolder; }
const std::wstring& TempFolder() { return paths.tempFolder; }

// An empty folder becomes a single backslash.
std::wstring WithTrailingBackslash(const std::wstring& folder) {
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\';
}

void SetAppPaths(const std::wstring& programFile, const std::wstring& tempFolder) {
    paths.programFile = programFile;
    // "C:\Apps\x.exe" gives "C:\Apps\"; a name without any separator gives ".\".
    size_t slash = programFile.find_last_of(L"\\/");
    paths.programFolder = WithTrailingBackslash(slash == std::wstring::npos ? L"." : programFile.substr(0, slash));
    paths.soundsFolder = paths.programFolder + L"Sounds\\";
    paths.tempFolder = WithTrailingBackslash(tempFolder);
}
