// The program's picture lists, from the strips embedded in its resources.
#pragma once

#include "framework/ImageList_win.h"

#include <optional>
#include <string_view>

namespace qv {

// name: "ilMain" (16, 24, 32), "ilChecks" (16, 24, 32, 48) or "ilPlay" (10, 16, 24, 32). Nothing
// when the program holds no such list or its strip is damaged.
std::optional<fw::ImageList> LoadPictureList(std::wstring_view name, int size, HINSTANCE module = nullptr);

} // namespace qv
