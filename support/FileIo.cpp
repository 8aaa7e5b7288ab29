#include "support/FileIo.h"

#include "support/KxLib.h"

int RemoveStaleAtomicTemporaries(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::wstring prefix = (slash == std::wstring::npos ? path : path.substr(slash + 1)) + L".tmp";
    int removed = 0;
    for (const std::wstring& name : FindFiles(folder, prefix + L"*")) {
        // Only our own pattern: the file's name, ".tmp" and a process id, letter case aside.
        if (name.size() <= prefix.size() || !SameText(std::wstring_view(name).substr(0, prefix.size()), prefix))
            continue;
        std::wstring_view digits = std::wstring_view(name).substr(prefix.size());
        if (digits.size() > 10) continue;
        bool allDigits = true;
        for (wchar_t c : digits) allDigits = allDigits && c >= L'0' && c <= L'9';
        if (!allDigits) continue;
        auto id = TryStrToInt64(digits);
        // A running process may be writing it right now; its own move or clean-up will end it (ours
        // included: the next write of this process replaces a leftover with its own id).
        if (!id || ProcessRunning(static_cast<uint32_t>(*id))) continue;
        if (RemoveFile(JoinPath(folder, name))) ++removed;
    }
    return removed;
}
