// "Save to File" and "Load from File" of the main window.
#pragma once

#include <string>
#include <vector>

class TimerListStore;

namespace quorvant {

// Where a load keeps the list it replaces, in the program's data folder, so that loading this file
// undoes the load.
inline constexpr wchar_t kBeforeLoadFileName[] = L"Before last load.tmr";

// Whether a backup's lines are a timer list: no line at all (an empty backup empties the list), or
// at least one line that reads as a timer line of either format.
bool IsTimerList(const std::vector<std::wstring>& lines);

// Replaces every line of the list by a backup's lines, in one update, and converts a legacy
// (format 1) backup, which also saves it. The caller then refreshes the timers (sort, save, arm).
void LoadBackupLines(TimerListStore& store, std::vector<std::wstring> lines);

// Loads the backup file at path over the list: reads it, refuses it unless it is a timer list,
// writes the list it replaces to keepFile (creating its folder), then LoadBackupLines. Throws
// AppError, with the list and keepFile as they were, when the file cannot be read, when it is no
// timer list, or when keepFile cannot be written. The caller then refreshes the timers.
void LoadBackupFile(TimerListStore& store, const std::wstring& path, const std::wstring& keepFile);

} // namespace quorvant
