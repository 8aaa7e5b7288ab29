/*
 * Turns timer lines into the bytes of a backup file and back, and prepares the file names and
 * filter for the dialogs. Writing runs from EncodeBackup to an atomic file replacement, reading
 * from the file's bytes to DecodeBackup; a file that cannot be written or read becomes an
 * AppError.
 */
#include "settings/Backup.h"

#include "support/AppError.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"

namespace qv {

namespace {

// Where the file name starts: after the last backslash, slash or drive colon.
size_t FileNameStart(std::wstring_view path) {
    size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring_view::npos ? 0 : slash + 1;
}

} // namespace

std::wstring BackupFileFilter(const TKxLang& lang) {
    const std::wstring ext = kBackupExtension;
    return lang.GetText(112, L"Backups") + L" (*." + ext + L")|*." + ext + L"|" + lang.GetText(110, L"All files") +
           L" (*.*)|*.*";
}

std::wstring BackupFileName(std::wstring_view chosen) {
    std::wstring name(chosen);
    // The search starts at the file name, so a dot in a folder does not count: "C:\my.dir\list"
    // becomes "C:\my.dir\list.tmr".
    if (name.find(L'.', FileNameStart(name)) == std::wstring::npos) name += std::wstring(L".") + kBackupExtension;
    return name;
}

std::wstring FolderOfFile(std::wstring_view path) {
    size_t start = FileNameStart(path);
    if (start == 0) return {};
    // "C:\x.tmr" keeps its root "C:\"; "\\server\share\x.tmr" its share.
    size_t end = start - 1;
    // For "C:\x.tmr", end is 2 and path[1] is the colon, so the backslash is kept. Testing end ==
    // 0 first keeps path[end - 1] inside the path for "\x.tmr".
    if (end == 0 || path[end] == L':' || path[end - 1] == L':') end = start;
    return std::wstring(path.substr(0, end));
}

std::string EncodeBackup(const std::vector<std::wstring>& lines) {
    return EncodeUtf8WithBom(JoinLinesCrLf(lines));
}

std::vector<std::wstring> DecodeBackup(std::string_view bytes) {
    return SplitLines(DecodeText(bytes).text);
}

void WriteBackupFile(const std::wstring& path, const std::vector<std::wstring>& lines) {
    if (!WriteFileAtomic(path, EncodeBackup(lines))) throw AppError(L" Cannot create file \"" + path + L"\".");
}

std::vector<std::wstring> ReadBackupFile(const std::wstring& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) throw AppError(L" Cannot open file \"" + path + L"\".");
    return DecodeBackup(*bytes);
}

} // namespace qv
