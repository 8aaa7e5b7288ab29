/*
 * Implements the file and process services on the Win32 API, taking paths as wide strings without
 * conversion. Failures come back as false, nullopt or an empty list, not as error codes. File and
 * process handles live in KernelHandle, so early returns close them; the search handle is closed
 * by hand. Replacing a file goes through a temporary neighbour that is written, flushed, closed
 * and then moved over the target, in that order.
 */
#include "support/FileIo.h"

#include "support/KxLib.h"

#include "support/Handles_win.h"

#include <windows.h>

namespace {

DWORD Attributes(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

} // namespace

bool FileExists(const std::wstring& path) {
    DWORD a = Attributes(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out before the bits mean anything.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<uint64_t> FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // The cast comes before the shift because a 32-bit value cannot be shifted by 32. High 1 and
    // low 5 give 4294967301.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    // Full sharing lets other processes keep the file open for writing, or rename and delete it,
    // during the read.
    win::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // The limit of 2 GB less one byte keeps the size within the DWORD count of a single ReadFile
    // call.
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file needs no read. A short read, as when the file shrinks after its size was
    // taken, fails rather than returning partial data.
    if (!bytes.empty() &&
        (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()))
        return std::nullopt;
    return bytes;
}

bool WriteFileAtomic(const std::wstring& path, std::string_view bytes) {
    std::wstring temp = path + L".tmp" + std::to_wstring(GetCurrentProcessId());
    {
        // Share mode 0 keeps others out of the half-written file, and CREATE_ALWAYS empties a
        // leftover of the same name. The enclosing block closes the handle before the move, which
        // would fail while it is open.
        win::KernelHandle file(
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        DWORD written = 0;
        bool ok = (bytes.empty() ||
                   (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size())) &&
                  FlushFileBuffers(file.Get());
        if (!ok) {
            // The handle shares nothing, so it must be closed before the file can be deleted.
            file.Reset();
            DeleteFileW(temp.c_str());
            return false;
        }
    }
    if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

bool AppendFileBytes(const std::wstring& path, std::string_view bytes) {
    // FILE_APPEND_DATA without general write access makes each write land at the end of the file,
    // with no seek. OPEN_EXISTING refuses a missing file.
    win::KernelHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return bytes.empty() || (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                             written == bytes.size());
}

bool RemoveFile(const std::wstring& path) {
    return DeleteFileW(path.c_str()) != 0;
}

bool CopyFileOver(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

bool CreateFolder(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(JoinPath(folder, pattern).c_str(), &data);
    // No match and a missing folder both end here, with nothing to close.
    if (find == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so the body runs before the next one
    // is fetched.
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    // Search handles need FindClose, not the CloseHandle that KernelHandle would call.
    FindClose(find);
    return names;
}

uint32_t CurrentProcessId() {
    return GetCurrentProcessId();
}

bool ProcessRunning(uint32_t processId) {
    win::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED; // exists, but belongs to someone else
    DWORD code = 0;
    // A process object outlives its process while someone holds a handle to it, so opening it is
    // not proof enough; the exit code decides.
    return GetExitCodeProcess(process.Get(), &code) && code == STILL_ACTIVE;
}
