// File services with Windows paths. The native build maps backslashes to slashes so tests can use
// the same paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

bool FileExists(const std::wstring& path);       // an existing file, not a folder
bool DirectoryExists(const std::wstring& path);  // an existing folder
std::optional<std::string> ReadFileBytes(const std::wstring& path);  // nullopt when it cannot be read
std::optional<uint64_t> FileSize(const std::wstring& path);          // nullopt when it cannot be asked

// Replaces the file in one step: the bytes go to a temporary file in the same folder, are flushed
// to disk, and the temporary file is then moved over the target. A crash leaves either the old or
// the new content, never a torn file. False when any step fails (the target is then unchanged).
bool WriteFileAtomic(const std::wstring& path, std::string_view bytes);
// Adds bytes at the end of an existing file (false when it is missing or the write fails). Other
// processes may hold the file open for reading meanwhile.
bool AppendFileBytes(const std::wstring& path, std::string_view bytes);
// Removes the temporary files that WriteFileAtomic (path) left beside path in processes that ended
// before they could move them (path + ".tmp" + process id). A temporary of a process that still
// runs (this one included) may be a write in progress and is left alone; so is every other file.
// Returns how many went.
int RemoveStaleAtomicTemporaries(const std::wstring& path);

uint32_t CurrentProcessId();
// Whether a process with that id runs now.
bool ProcessRunning(uint32_t processId);

bool RemoveFile(const std::wstring& path);
bool CopyFileOver(const std::wstring& from, const std::wstring& to);
bool CreateFolder(const std::wstring& path);

// Names (not paths) of the files in folder that match pattern ("*.mp3"; letter case ignored), in the
// order the system lists them. Folders are skipped; hidden and system files are included.
std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern);
