#include "support/AppPaths.h"

namespace {
AppPathValues paths;
}

const AppPathValues& AppPaths() { return paths; }
const std::wstring& ProgramFolder() { return paths.programFolder; }
const std::wstring& SoundsFolder() { return paths.soundsFolder; }
const std::wstring& TempFolder() { return paths.tempFolder; }
const std::wstring& DocumentsFolder() { return paths.documentsFolder; }
const std::wstring& DataFolder() {
    return paths.portable || paths.appDataFolder.empty() ? paths.programFolder : paths.appDataFolder;
}

// An empty folder becomes a single backslash.
std::wstring WithTrailingBackslash(const std::wstring& folder) {
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\';
}

void SetAppPaths(const std::wstring& programFile, const std::wstring& tempFolder,
                 const std::wstring& documentsFolder, const std::wstring& appDataFolder) {
    paths.programFile = programFile;
    size_t slash = programFile.find_last_of(L"\\/");
    paths.programFolder = WithTrailingBackslash(slash == std::wstring::npos ? L"." : programFile.substr(0, slash));
    paths.soundsFolder = paths.programFolder + L"Sounds\\";
    paths.tempFolder = WithTrailingBackslash(tempFolder);
    paths.documentsFolder = documentsFolder.empty() ? std::wstring() : WithTrailingBackslash(documentsFolder);
    paths.appDataFolder = appDataFolder.empty() ? std::wstring() : WithTrailingBackslash(appDataFolder) + L"Quorvant\\";
}

void SetPortablePaths(bool portable) { paths.portable = portable; }
