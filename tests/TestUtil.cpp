/*
 * Gives the tests their paths: the build folder, the shipped language files and throw-away scratch
 * folders. Environment variables come first, and under Windows their slash-separated value is
 * rewritten as a drive path. Paths are passed around as wide strings in the product's form, and
 * Native turns them into something the standard file library can open on the platform at hand.
 */
#include "tests/TestUtil.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Together with the process id this keeps folder names apart: two scratch folders in one process
// end in -0 and -1, and test programs running side by side differ in the id.
std::atomic<int> counter{0};

// Outside Windows a backslash is an ordinary file name character, so without the replacement
// "/tmp/a\b" would name one entry in /tmp instead of b inside a.
fs::path Native(const std::wstring& path) {
#ifdef _WIN32
    return fs::path(path);
#else
    std::wstring p = path;
    for (auto& c : p)
        if (c == L'\\') c = L'/';
    return fs::path(p);
#endif
}

} // namespace

std::wstring BuildFolder() {
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
#ifdef _WIN32
    if (dir && *dir) {
        // ctest gives a Linux path; Wine's Z: drive is the Linux root.
        std::wstring path = *dir == '/' ? L"Z:" : L"";
        // "/build/x" becomes "Z:\build\x". The step through unsigned char stops a byte above 127
        // from being sign-extended into an unrelated wide character.
        for (const char* p = dir; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
        return path;
    }
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    return path.substr(0, path.find_last_of(L"\\/"));
#else
    if (dir && *dir) return fs::path(dir).wstring();
    std::error_code ec;
    // With the error code a failed lookup gives an empty path instead of an exception.
    return fs::read_symlink("/proc/self/exe", ec).parent_path().wstring();
#endif
}

std::wstring ShippedLangsFolder() {
    const char* source = std::getenv("QUORVANT_SOURCE_DIR");
    if (!source || !*source) return {};
#ifdef _WIN32
    // A Linux path; Wine's Z: drive is the Linux root.
    std::wstring path = *source == '/' ? L"Z:" : L"";
    for (const char* p = source; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return path + L"\\Langs";
#else
    return (fs::path(source) / "Langs").wstring();
#endif
}

ScratchFolder::ScratchFolder() {
#ifdef _WIN32
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"quorvant-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
#else
    path_ = L"/tmp/quorvant-test-" + std::to_wstring(getpid()) + L"-" + std::to_wstring(counter++);
#endif
    std::error_code ec;
    // Clears what an earlier process with the same id may have left. A failure here is ignored,
    // whereas create_directories below throws if the folder cannot be made.
    fs::remove_all(Native(path_), ec);
    fs::create_directories(Native(path_));
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // A destructor must not throw, so the error is taken into ec and dropped.
    fs::remove_all(Native(path_), ec);
}

std::wstring ScratchFolder::File(const std::wstring& name) const { return path_ + L"\\" + name; }
