/*
 * Finds, strips and hands out the letters that "&" marks in menu captions, and joins a caption to
 * its shortcut text. AssignHotkeys goes over the captions twice, first gathering the letters
 * already marked, then marking the rest around them, so an unmarked caption early in the list
 * cannot take a letter that a later one has. Letters are compared in lower case, so F and f count
 * as the same.
 */
#include "framework/MenuText.h"

#include "support/KxLib.h"

#include <cwctype>
#include <set>

namespace fw {

namespace {
wchar_t Lower(wchar_t c) {
    std::wstring s = LowerCase(std::wstring(1, c));
    // A lower-case form of another length cannot stand in for one character, so c is kept then.
    return s.size() == 1 ? s[0] : c;
}

bool IsHotkeyCandidate(wchar_t c) {
    if (c >= L'0' && c <= L'9') return true;
    if (std::iswalpha(static_cast<wint_t>(c))) return true;
    // Letters of scripts the C library's tables may not know still have two cases.
    return LowerCase(std::wstring(1, c)) != UpperCase(std::wstring(1, c));
}
} // namespace

wchar_t HotkeyOf(const std::wstring& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return Lower(caption[i + 1]);
    }
    return 0;
}

std::wstring StripHotkey(const std::wstring& caption) {
    std::wstring out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&') {
            // Taking the next character here keeps it from being read as a mark itself; a lone "&"
            // at the end is dropped.
            if (i + 1 < caption.size()) out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

std::vector<std::wstring> AssignHotkeys(const std::vector<std::wstring>& captions) {
    std::set<wchar_t> used;
    for (const auto& c : captions)
        if (c != kSeparatorCaption)
            if (wchar_t h = HotkeyOf(c)) used.insert(h);

    std::vector<std::wstring> result = captions;
    for (auto& caption : result) {
        if (caption.empty() || caption == kSeparatorCaption || HotkeyOf(caption)) continue;
        // Positions in order of preference: the first character, word initials, then the rest.
        std::vector<size_t> order;
        order.push_back(0);
        for (size_t i = 1; i < caption.size(); ++i)
            if (caption[i - 1] == L' ') order.push_back(i);
        for (size_t i = 1; i < caption.size(); ++i) order.push_back(i);
        for (size_t i : order) {
            wchar_t c = caption[i];
            // With S taken by "Save", "Save As" is refused at position 0, accepted at 5 and
            // becomes "Save &As"; when no position is free the caption stays unmarked.
            if (c == L'&' || !IsHotkeyCandidate(c) || used.count(Lower(c))) continue;
            used.insert(Lower(c));
            caption.insert(i, 1, L'&');
            break;
        }
    }
    return result;
}

std::wstring MenuItemText(const std::wstring& caption, const Shortcut& shortcut) {
    std::wstring text = ShortcutText(shortcut);
    return text.empty() ? caption : caption + L"\t" + text;
}

} // namespace fw
