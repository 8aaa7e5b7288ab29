/*
 * Lets the user pick a backup file, then writes the timer lines to it or loads them from it.
 * Saving and loading each remember their own folder for the next box.
 */
#include "ui/BackupCommands_win.h"

#include "framework/Dialogs_win.h"
#include "support/FileIo.h"
#include "ui/BackupCommands.h"

namespace qv {

bool SaveToFile(BackupFolders& folders, const std::wstring& filter, const std::vector<std::wstring>& lines,
                HWND owner) {
    fw::FileDialog box(fw::FileDialogKind::Save);
    box.filter = filter;
    box.initialDir = folders.save;
    box.defaultExt = kBackupExtension;
    // Replacing a backup loses it: the box asks first.
    box.overwritePrompt = true;
    box.pathMustExist = true;
    if (!box.Execute(owner)) return false;
    const std::wstring path = BackupFileName(box.fileName);
    WriteBackupFile(path, lines);
    // Remembered only after the write, so a failed save keeps the former folder.
    folders.save = FolderOfFile(path);
    return true;
}

bool LoadFromFile(BackupFolders& folders, const std::wstring& filter, TimerListStore& store, HWND owner) {
    fw::FileDialog box(fw::FileDialogKind::Open);
    box.filter = filter;
    box.initialDir = folders.load;
    box.fileMustExist = true;
    if (!box.Execute(owner) || !FileExists(box.fileName)) return false;
    folders.load = FolderOfFile(box.fileName);
    // The file is read completely before the list is touched, so a read error cannot leave it half
    // replaced.
    LoadBackupLines(store, ReadBackupFile(box.fileName));
    return true;
}

} // namespace qv
