// "Save to File" and "Load from File" of the main window.
#pragma once

#include <string>
#include <vector>

class TimerListStore;

namespace qv {

// Replaces every line of the list by a backup's lines, in one update, and converts a legacy
// (format 1) backup, which also saves it. The caller then refreshes the timers (sort, save, arm).
void LoadBackupLines(TimerListStore& store, std::vector<std::wstring> lines);

} // namespace qv
