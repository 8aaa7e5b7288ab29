/*
 * Splits a bar-separated filter text into description and pattern pairs, and joins such pairs into
 * the null-separated list the Windows file boxes take.
 */
#include "framework/FileFilter.h"

namespace fw {

std::vector<FilterEntry> ParseFileFilter(const std::wstring& filter) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= filter.size() && !filter.empty()) {
        size_t bar = filter.find(L'|', start);
        if (bar == std::wstring::npos) {
            parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FilterEntry> entries;
    // Pieces are taken in twos, so a last one without a partner is dropped. An empty description
    // borrows its pattern: "|*.txt" shows as "*.txt".
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        // An empty text would end the dialog's list early (an empty string is its end mark).
        if (!parts[i + 1].empty()) entries.push_back({parts[i].empty() ? parts[i + 1] : parts[i], parts[i + 1]});
    return entries;
}

std::wstring NullSeparatedFilter(const std::vector<FilterEntry>& entries) {
    std::wstring out;
    for (const auto& e : entries) {
        out += e.description;
        out += L'\0';
        out += e.pattern;
        out += L'\0';
    }
    // The extra null ends the whole list.
    out += L'\0';
    return out;
}

} // namespace fw
