/*
 * Builds a command line in a caller's buffer and swaps the file name at the end of a path, without
 * allocating. PortableCommandLine skips the launcher's own program name and passes each piece
 * through a Writer, whose Finish tells whether all of it fitted.
 */
#include "packaging/LauncherCommandLine.h"

namespace packaging {

namespace {

// The terminator is no blank, so loops that skip blanks stop at the string's end.
bool IsBlank(wchar_t c) {
    return c != L'\0' && c <= L' ';
}

// The arguments after the program name: blanks separate, double quotes group.
const wchar_t* AfterProgramName(const wchar_t* p) {
    while (IsBlank(*p)) ++p;
    bool quoted = false;
    for (; *p != L'\0' && (quoted || !IsBlank(*p)); ++p)
        if (*p == L'"') quoted = !quoted;
    while (IsBlank(*p)) ++p;
    return p;
}

class Writer {
public:
    Writer(wchar_t* out, int capacity) : out_(out), capacity_(capacity) {}
    void Add(const wchar_t* text) {
        for (; *text != L'\0'; ++text) {
            // One place stays free for the terminator: a capacity of 4 takes three characters.
            if (length_ + 1 >= capacity_) {
                fits_ = false;
                return;
            }
            out_[length_++] = *text;
        }
    }
    bool Finish() {
        // Text that did not fit becomes an empty string, not a cut-off command line.
        if (capacity_ > 0) out_[fits_ ? length_ : 0] = L'\0';
        return fits_ && capacity_ > 0;
    }

private:
    wchar_t* out_;
    int capacity_;
    int length_ = 0;
    bool fits_ = true;
};

} // namespace

bool PortableCommandLine(const wchar_t* programPath, const wchar_t* launcherCommandLine, wchar_t* out, int capacity) {
    Writer w(out, capacity);
    w.Add(L"\"");
    w.Add(programPath);
    w.Add(L"\" -portable");
    const wchar_t* rest = launcherCommandLine ? AfterProgramName(launcherCommandLine) : L"";
    if (*rest != L'\0') {
        w.Add(L" ");
        w.Add(rest);
    }
    return w.Finish();
}

bool ReplaceFileName(wchar_t* path, int capacity, const wchar_t* name) {
    int folderEnd = 0, length = 0;
    for (; path[length] != L'\0'; ++length)
        if (path[length] == L'\\') folderEnd = length + 1;
    int nameLength = 0;
    while (name[nameLength] != L'\0') ++nameLength;
    // With C:\a\b.exe folderEnd is 5, so a five-letter name needs capacity 11; on failure path is
    // unchanged.
    if (folderEnd + nameLength + 1 > capacity) return false;
    for (int i = 0; i <= nameLength; ++i) path[folderEnd + i] = name[i];
    return true;
}

} // namespace packaging
