// The program's folders, set once during initialisation; each ends with a backslash.
#pragma once

#include <string>

struct AppPathValues {
    std::wstring programFile;    // full path of the running program file
    std::wstring programFolder;  // its folder
    std::wstring soundsFolder;   // programFolder + "Sounds\"
    std::wstring tempFolder;     // TMP, else TEMP, else the user's Documents folder
    std::wstring documentsFolder;  // the user's Documents folder; empty when Windows names none
    std::wstring appDataFolder;    // the user's application-data folder + "Quorvant\"; empty when none
    bool portable = false;         // PORTABLE: the program keeps its files beside itself
};

const AppPathValues& AppPaths();
const std::wstring& ProgramFolder();
const std::wstring& SoundsFolder();
const std::wstring& TempFolder();
const std::wstring& DocumentsFolder();
// Where the program keeps files of its own besides the settings (the list before a load, values set
// aside): the program folder in portable mode, else the user's application-data folder for
// Quorvant. The folder may not exist yet; whoever writes there creates it.
const std::wstring& DataFolder();

// Computes the folders from a program path and a temporary folder (native tests and the
// Windows initialisation both come through here).
void SetAppPaths(const std::wstring& programFile, const std::wstring& tempFolder,
                 const std::wstring& documentsFolder = {}, const std::wstring& appDataFolder = {});
void SetPortablePaths(bool portable);
std::wstring WithTrailingBackslash(const std::wstring& folder);

#ifdef _WIN32
// Reads the program path and TMP / TEMP / Documents from Windows.
void InitAppPathsFromSystem();
#endif
