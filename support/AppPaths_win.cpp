#include "support/AppPaths.h"

#include <windows.h>
#include <shlobj.h>

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[32768];
    DWORD n = GetEnvironmentVariableW(name, buffer, static_cast<DWORD>(std::size(buffer)));
    // A missing variable gives 0, and one too long gives the needed size, which is not below the
    // buffer size; both count as empty.
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : std::wstring();
}

// FOLDERID_Documents and FOLDERID_RoamingAppData. Taken from libuuid they would link that library's
// whole GUID table (40 KB).
constexpr KNOWNFOLDERID kDocumentsFolderId = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
constexpr KNOWNFOLDERID kRoamingAppDataFolderId = {
    0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
    CoTaskMemFree(path);
    return result;
}

} // namespace

void InitAppPathsFromSystem() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (n < file.size()) {
            file.resize(n);
            break;
        }
        file.resize(file.size() * 2);
    }
    std::wstring documents = KnownFolder(kDocumentsFolderId);
    std::wstring temp = Environment(L"TMP");
    if (temp.empty()) temp = Environment(L"TEMP");
    if (temp.empty()) temp = documents;
    SetAppPaths(file, temp, documents, KnownFolder(kRoamingAppDataFolderId));
}
