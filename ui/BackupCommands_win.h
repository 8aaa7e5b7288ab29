// The file boxes of "Save to File" and "Load from File".
#pragma once

#include "settings/Backup.h"

#include <windows.h>

#include <string>
#include <vector>

class TimerListStore;

namespace qv {

// Asks for a file and writes lines to it; false when the user cancels. A file that cannot be
// written throws AppError.
bool SaveToFile(BackupFolders& folders, const std::wstring& filter, const std::vector<std::wstring>& lines,
                HWND owner = nullptr);
// Asks for a file and replaces the list by its lines; false when the user cancels or the file is
// gone. A file that cannot be read throws AppError and leaves the list as it was. The caller then
// refreshes the timers.
bool LoadFromFile(BackupFolders& folders, const std::wstring& filter, TimerListStore& store, HWND owner = nullptr);

} // namespace qv
