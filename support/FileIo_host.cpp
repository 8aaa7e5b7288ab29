// Native file services for the host build: backslashes in paths become slashes.
#include "support/FileIo.h"

#include "support/Encoding.h"
#include "support/KxLib.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path HostPath(const std::wstring& path) {
    std::string p = WideToUtf8(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    return fs::path(p);
}

// Wildcard match by recursion, ignoring case: `?` takes exactly one character and `*` tries each
// tail of the name, down to the empty one. For "a.txt" against "*.txt", the tail at i = 1 is
// ".txt", which then matches character by character.
bool Matches(std::wstring_view name, std::wstring_view pattern) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == L'*') {
        for (size_t i = 0; i <= name.size(); ++i)
            if (Matches(name.substr(i), pattern.substr(1))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (pattern[0] != L'?' && LowerCase(name.substr(0, 1)) != LowerCase(pattern.substr(0, 1))) return false;
    return Matches(name.substr(1), pattern.substr(1));
}

} // namespace

bool FileExists(const std::wstring& path) {
    std::error_code ec;
    return fs::is_regular_file(HostPath(path), ec);
}

bool DirectoryExists(const std::wstring& path) {
    std::error_code ec;
    return fs::is_directory(HostPath(path), ec);
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    if (!FileExists(path)) return std::nullopt;
    std::ifstream in(HostPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<uint64_t> FileSize(const std::wstring& path) {
    std::error_code ec;
    uintmax_t size = fs::file_size(HostPath(path), ec);
    if (ec) return std::nullopt;
    return static_cast<uint64_t>(size);
}

bool WriteFileAtomic(const std::wstring& path, std::string_view bytes) {
    fs::path target = HostPath(path);
    fs::path temp = target;
    // The temporary file sits beside the target, so the rename stays on one file system and swaps
    // the contents in one step. The process id keeps two writing processes from sharing a name.
    temp += ".tmp" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    // The order matters: fflush hands the stdio buffer to the kernel, and only then can fsync push
    // those bytes to disk. A short write skips both.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              fsync(fileno(f)) == 0;
    // fclose stands first so that the file is closed even when the write has already failed.
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool AppendFileBytes(const std::wstring& path, std::string_view bytes) {
    // Mode "ab" would create a missing file; this check makes appending require an existing one.
    if (!FileExists(path)) return false;
    FILE* f = std::fopen(HostPath(path).c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool RemoveFile(const std::wstring& path) {
    std::error_code ec;
    // fs::remove also deletes empty directories, so the check limits it to regular files.
    return FileExists(path) && fs::remove(HostPath(path), ec);
}

bool CopyFileOver(const std::wstring& from, const std::wstring& to) {
    std::error_code ec;
    return fs::copy_file(HostPath(from), HostPath(to), fs::copy_options::overwrite_existing, ec);
}

bool CreateFolder(const std::wstring& path) {
    std::error_code ec;
    fs::create_directory(HostPath(path), ec);
    // create_directory reports false for a folder that already exists, so the result is read from
    // the disk afterwards. Only the last path component is created.
    return DirectoryExists(path);
}

std::vector<std::wstring> FindFiles(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    std::error_code ec;
    // A folder that cannot be opened gives an end iterator here, and so an empty list.
    for (const auto& entry : fs::directory_iterator(HostPath(folder), ec)) {
        if (entry.is_directory(ec)) continue;
        std::wstring name = Utf8ToWide(entry.path().filename().string());
        if (Matches(name, pattern)) names.push_back(name);
    }
    return names;
}

uint32_t CurrentProcessId() {
    return static_cast<uint32_t>(getpid());
}

bool ProcessRunning(uint32_t processId) {
    // kill treats 0 and negative ids as process groups. An id above INT32_MAX would turn negative
    // in the cast: 0xFFFFFFFF becomes -1.
    if (processId == 0 || processId > static_cast<uint32_t>(INT32_MAX)) return false;
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // may not be signalled.
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}
