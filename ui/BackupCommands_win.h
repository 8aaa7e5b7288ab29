// The file boxes of "Save to File" and "Load from File".
#pragma once

#include "settings/Backup.h"

#include <windows.h>

#include <string>
#include <vector>

class TimerListStore;

namespace quorvant {

// The name the save box suggests.
inline constexpr wchar_t kSuggestedBackupName[] = L"Quorvant timers.tmr";

// Both boxes open in the folder of the file last saved or loaded through them in this run, else
// in the user's Documents.
// Asks for a file and writes lines to it; false when the user cancels. A file that cannot be
// written throws AppError.
bool SaveToFile(BackupFolders& folders, const std::wstring& filter, const std::vector<std::wstring>& lines,
                HWND owner = nullptr);
// Asks for a file and replaces the list by its lines (LoadBackupFile, keeping the list it replaces
// in DataFolder() as kBeforeLoadFileName); false when the user cancels or the file is gone. A file
// that cannot be read or is no timer list throws AppError and leaves the list as it was. The caller
// then refreshes the timers.
bool LoadFromFile(BackupFolders& folders, const std::wstring& filter, TimerListStore& store, HWND owner = nullptr);

} // namespace quorvant
