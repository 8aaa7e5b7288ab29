#include "ui/BackupCommands.h"

#include "core/TimerList.h"
#include "core/TimerRecord.h"
#include "settings/Backup.h"
#include "support/AppError.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"

#include <algorithm>

namespace quorvant {

bool IsTimerList(const std::vector<std::wstring>& lines) {
    // One line that reads is enough: a backup with a damaged line still loads (that line with the
    // readers' fallbacks), but binary data or another text would turn every timer into junk.
    return lines.empty() ||
           std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) { return ReadsAsTimerLine(line); });
}

void LoadBackupLines(TimerListStore& store, std::vector<std::wstring> lines) {
    TimerListUpdate update(store.List());
    store.List().Assign(std::move(lines));
    store.ConvertLegacyLines();
}

void LoadBackupFile(TimerListStore& store, const std::wstring& path, const std::wstring& keepFile) {
    // Read before keeping the old list: the file to load may be keepFile itself.
    std::vector<std::wstring> lines = ReadBackupFile(path);
    if (!IsTimerList(lines))
        throw AppError(L" " + Lang.FormatText(Lang.GetText(190, L"The file “%1” is not a timer backup.\r\n"
                                                                L"The timer list has not been changed."),
                                              {path}));
    const std::wstring folder = FolderOfFile(keepFile);
    if (!folder.empty() && !DirectoryExists(folder)) CreateFolder(folder);
    WriteBackupFile(keepFile, store.List().Lines());
    LoadBackupLines(store, std::move(lines));
}

} // namespace quorvant
