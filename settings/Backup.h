// Backup files of the timer list ("Save to File", "Load from File"): the timer lines, one per text
// line, each ended by CR LF, written as UTF-8 with a byte-order mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TKxLang;

namespace quorvant {

inline constexpr wchar_t kBackupExtension[] = L"tmr";

// "Backups (*.tmr)|*.tmr|All files (*.*)|*.*" in the language's words.
std::wstring BackupFileFilter(const TKxLang& lang);

// The chosen name with ".tmr" appended when its file name has no extension.
std::wstring BackupFileName(std::wstring_view chosen);

// The folder part of a path ("C:\a\b.tmr" -> "C:\a"); empty when there is none.
std::wstring FolderOfFile(std::wstring_view path);

// The folders each dialog opens in next: the last one saved to or loaded from during this run;
// empty until then (the boxes then open in the user's Documents).
struct BackupFolders {
    std::wstring save, load;
};

std::string EncodeBackup(const std::vector<std::wstring>& lines);
// The encoding follows the byte-order mark (UTF-8, UTF-16 LE or BE), else the ANSI code page;
// lines end at CR, LF or CR LF.
std::vector<std::wstring> DecodeBackup(std::string_view bytes);

// Both throw AppError with a message for the user when the file cannot be written or read.
void WriteBackupFile(const std::wstring& path, const std::vector<std::wstring>& lines);
std::vector<std::wstring> ReadBackupFile(const std::wstring& path);

} // namespace quorvant
