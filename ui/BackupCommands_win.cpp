#include "ui/BackupCommands_win.h"

#include "framework/Dialogs_win.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLib.h"
#include "ui/BackupCommands.h"

namespace quorvant {

namespace {

// Until a file has been saved or loaded in this run, the boxes open in the user's Documents: left to
// itself the system opens the current folder, the program's, which users cannot write to.
std::wstring StartFolder(const std::wstring& remembered) {
    return remembered.empty() ? DocumentsFolder() : remembered;
}

} // namespace

bool SaveToFile(BackupFolders& folders, const std::wstring& filter, const std::vector<std::wstring>& lines,
                HWND owner) {
    fw::FileDialog box(fw::FileDialogKind::Save);
    box.filter = filter;
    box.initialDir = StartFolder(folders.save);
    box.fileName = kSuggestedBackupName;
    box.defaultExt = kBackupExtension;
    // Replacing a backup loses it: the box asks first.
    box.overwritePrompt = true;
    box.pathMustExist = true;
    if (!box.Execute(owner)) return false;
    const std::wstring path = BackupFileName(box.fileName);
    WriteBackupFile(path, lines);
    folders.save = FolderOfFile(path);
    return true;
}

bool LoadFromFile(BackupFolders& folders, const std::wstring& filter, TimerListStore& store, HWND owner) {
    fw::FileDialog box(fw::FileDialogKind::Open);
    box.filter = filter;
    box.initialDir = StartFolder(folders.load);
    box.fileMustExist = true;
    if (!box.Execute(owner) || !FileExists(box.fileName)) return false;
    folders.load = FolderOfFile(box.fileName);
    LoadBackupFile(store, box.fileName, JoinPath(DataFolder(), kBeforeLoadFileName));
    return true;
}

} // namespace quorvant
