// The program's folders, set once during initialisation; each ends with a backslash.
#pragma once

#include <string>

struct AppPathValues {
    std::wstring programFile;    // full path of the running program file
    std::wstring programFolder;  // its folder
    std::wstring soundsFolder;   // programFolder + "Sounds\"
    std::wstring tempFolder;     // TMP, else TEMP, else the user's Documents folder
};

const AppPathValues& AppPaths();
const std::wstring& ProgramFolder();
const std::wstring& SoundsFolder();
const std::wstring& TempFolder();

// Computes the folders from a program path and a temporary folder (native tests and the
// Windows initialisation both come through here).
void SetAppPaths(const std::wstring& programFile, const std::wstring& tempFolder);
std::wstring WithTrailingBackslash(const std::wstring& folder);

#ifdef _WIN32
// Reads the program path and TMP / TEMP / Documents from Windows.
void InitAppPathsFromSystem();
#endif
