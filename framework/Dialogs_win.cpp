#include "framework/Dialogs_win.h"

#include "framework/Application_win.h"
#include "framework/FileFilter.h"
#include "framework/Look_win.h"

#include <commdlg.h>

#include <vector>

namespace fw {

namespace {
// The box of a styled look takes the visual style once it is complete.
UINT_PTR CALLBACK StyledBoxHook(HWND hookDialog, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE)
        TakeLook(GetParent(hookDialog), LookScope::Full);
    return 0;
}

// The box functions come from comdlg32 at the first box, not at start-up: under Wine that library
// brings the printer spooler and its printing libraries with it, 0.8 MB of private memory that a
// program showing no box would keep for nothing.
using FileBoxFn = BOOL(WINAPI*)(OPENFILENAMEW*);
FileBoxFn FileBox(FileDialogKind kind) {
    static HMODULE library = LoadLibraryW(L"comdlg32.dll");
    if (!library) return nullptr;
    return reinterpret_cast<FileBoxFn>(reinterpret_cast<void*>(
        GetProcAddress(library, kind == FileDialogKind::Open ? "GetOpenFileNameW" : "GetSaveFileNameW")));
}
} // namespace

bool FileDialog::Execute(HWND owner) {
    std::wstring filters = NullSeparatedFilter(ParseFileFilter(filter));
    std::vector<wchar_t> buffer(32768, L'\0');
    // A proposed bare name goes in with the initial folder, and the folder alone is not passed: from
    // Windows 7 on, a box given the same initial folder as the first time it ever showed opens in
    // the folder used last instead, while the folder of a proposed path is where it opens.
    std::wstring proposed = fileName;
    const bool folderInName =
        !initialDir.empty() && !proposed.empty() && proposed.find_first_of(L"\\/:") == std::wstring::npos;
    if (folderInName) proposed = (initialDir.back() == L'\\' ? initialDir : initialDir + L'\\') + proposed;
    proposed.copy(buffer.data(), std::min(proposed.size(), buffer.size() - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner ? owner : MessageOwnerHandle();
    ofn.lpstrFilter = filters.size() > 1 ? filters.c_str() : nullptr;
    ofn.nFilterIndex = static_cast<DWORD>(filterIndex > 0 ? filterIndex : 1);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = initialDir.empty() || folderInName ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // The current folder stays where it was: the program's relative paths must not move.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (fileMustExist ? OFN_FILEMUSTEXIST : 0) |
                (pathMustExist ? OFN_PATHMUSTEXIST : 0) | (showReadOnly ? 0 : OFN_HIDEREADONLY) |
                (readOnlyChecked ? OFN_READONLY : 0) | (resizable ? OFN_ENABLESIZING : 0) |
                (overwritePrompt ? OFN_OVERWRITEPROMPT : 0);
    if (PaintsCommonDialogs()) {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = StyledBoxHook;
    }
    FileBoxFn box = FileBox(kind_);
    if (!box || !box(&ofn)) return false;
    fileName = buffer.data();
    filterIndex = static_cast<int>(ofn.nFilterIndex);
    readOnlyChecked = (ofn.Flags & OFN_READONLY) != 0;
    return true;
}

void CancelSystemDialogs() {
    // Top-level windows only: the hook's template inside a file box is a child of the box. Posted,
    // so each box ends from its own loop once the code that called it may go on.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            if (GetClassNameW(window, name, 16) && std::wstring(name) == L"#32770")
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        },
        0);
}

} // namespace fw
