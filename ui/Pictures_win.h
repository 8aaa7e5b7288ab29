// The program's picture lists, from the strips embedded in its resources.
#pragma once

#include "framework/ImageList_win.h"

#include <memory>
#include <optional>
#include <string_view>

namespace quorvant {

// name: "ilMain" (16, 24, 32), "ilChecks" (16, 24, 32, 48) or "ilPlay" (10, 16, 24, 32). Nothing
// when the program holds no such list or size, or its strip is damaged.
std::optional<fw::ImageList> LoadPictureList(std::wstring_view name, int size, HINSTANCE module = nullptr);

// The same list's pictures side by side in one 32-bit bitmap, straight alpha or premultiplied (as
// AlphaBlend takes them); null as above.
std::unique_ptr<fw::DibBitmap> LoadPictureStrip(std::wstring_view name, int size, bool premultiplied = false,
                                                HINSTANCE module = nullptr);

// The same list of the program's own resources, loaded once and shared, read-only, for the rest
// of the program's life (null when there is none). Each picture reaches a list through an icon,
// dozens of round trips to Wine's server; the main window, its menus, the notification window and
// the edit dialog (made again at each theme switch) would otherwise load the same list each.
const fw::ImageList* SharedPictureList(std::wstring_view name, int size);

} // namespace quorvant
