// The private digit font: written from the program's resources to a temporary file and added as
// a font of this process only.
#include "support/KxLib_win.h"

#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLib.h"

#include <objbase.h>

namespace {
std::vector<std::wstring> fontFiles;
}

const std::vector<std::wstring>& PrivateFontFiles() {
    return fontFiles;
}

bool InstallPrivateFont(const std::wstring& resourceName) {
    try {
        HRSRC resource = FindResourceW(nullptr, resourceName.c_str(), L"KX_FONT");
        HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes) return false;
        const DWORD size = SizeofResource(nullptr, resource);

        // A fresh name per run: a file left behind by a crashed run cannot be in use or in the way.
        GUID guid;
        wchar_t text[40];
        if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) < 3) return false;
        std::wstring name(text + 1);
        name.pop_back(); // the closing brace
        const std::wstring path = JoinPath(TempFolder(), name + L".tmp");
        if (!WriteFileAtomic(path, std::string_view(static_cast<const char*>(bytes), size))) return false;

        // Kept also when no font comes of it, so the file is deleted at exit.
        fontFiles.push_back(path);
        return AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) > 0;
    } catch (...) {
        return false;
    }
}

void RemovePrivateFonts() {
    for (const auto& path : fontFiles) {
        RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
        DeleteFileW(path.c_str());
    }
    fontFiles.clear();
}
