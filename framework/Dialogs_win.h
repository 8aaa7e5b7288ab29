// The system's file open and save boxes, and their cancelling from outside.
#pragma once

#include <windows.h>

#include <string>

namespace fw {

enum class FileDialogKind { Open, Save };

class FileDialog {
public:
    explicit FileDialog(FileDialogKind kind = FileDialogKind::Open) : kind_(kind) {}

    std::wstring filter;     // "Description|*.ext|Description|*.*"
    int filterIndex = 1;     // 1-based, as the box reports it back
    std::wstring initialDir; // kept by the caller between showings; a bare proposed name opens there
    std::wstring defaultExt; // added to a name typed without one ("tmr", no dot)
    std::wstring title;
    std::wstring fileName; // in: proposed; out: chosen
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool showReadOnly = false;    // the read-only check box is shown...
    bool readOnlyChecked = false; // ...and checked; out: its state
    bool resizable = true;
    bool overwritePrompt = false;

    // Shows the box; true when the user chose a file. owner: MessageOwnerHandle() when null.
    bool Execute(HWND owner = nullptr);
    FileDialogKind Kind() const { return kind_; }

private:
    FileDialogKind kind_;
};

// Cancels every dialog of the system's dialog class that this thread shows (the file boxes above,
// a system message box), as their Cancel button would: each returns to its caller.
void CancelSystemDialogs();

} // namespace fw
