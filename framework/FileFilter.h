// File dialog filters written as "Description|*.ext|Description|*.*".
#pragma once

#include <string>
#include <vector>

namespace fw {

struct FilterEntry {
    std::wstring description, pattern;
    friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

// Pairs in order. A trailing description without a pattern is dropped; empty text gives none.
std::vector<FilterEntry> ParseFileFilter(const std::wstring& filter);
// The entries as the Win32 file dialogs take them: each text ended by a NUL, the whole by another.
std::wstring NullSeparatedFilter(const std::vector<FilterEntry>& entries);

} // namespace fw
