// Menu caption text: accelerator letters ("&File") and the shortcut column.
#pragma once

#include "framework/Action.h"

#include <string>
#include <vector>

namespace fw {

// The caption shown for a separator item.
inline constexpr wchar_t kSeparatorCaption[] = L"-";

// The character a caption's "&" marks (lower-cased), or 0 when it has none ("&&" is a plain "&").
wchar_t HotkeyOf(const std::wstring& caption);
// The caption without its accelerator mark, "&&" becoming "&".
std::wstring StripHotkey(const std::wstring& caption);
// Gives every caption of one menu level that has no accelerator one of its own letters, unique
// within the level: its first letter when free, else the first free initial of a later word, else
// any free letter or digit. Captions with an accelerator and separators stay as they are.
std::vector<std::wstring> AssignHotkeys(const std::vector<std::wstring>& captions);
// "Caption\tCtrl+N": the text of a menu item with its shortcut right-aligned.
std::wstring MenuItemText(const std::wstring& caption, const Shortcut& shortcut);

} // namespace fw
