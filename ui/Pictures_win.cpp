#include "ui/Pictures_win.h"

#include "ui/PictureStrip.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace qv {

std::optional<fw::ImageList> LoadPictureList(std::wstring_view name, int size, HINSTANCE module) {
    if (!module) module = GetModuleHandleW(nullptr);
    std::wstring resource;
    for (wchar_t c : name) resource += static_cast<wchar_t>(std::towupper(c));
    resource += std::to_wstring(size);
    HRSRC found = FindResourceW(module, resource.c_str(), RT_RCDATA);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    auto strip = DecodePictureStrip({static_cast<const uint8_t*>(bytes), SizeofResource(module, found)});
    if (!strip || strip->size != size) return {};

    fw::ImageList list(size);
    if (!list.Handle()) return {};
    fw::DibBitmap picture(size, size);
    if (!picture.Bits()) return {};
    for (int i = 0; i < strip->count; ++i) {
        const uint32_t* from = strip->Picture(i);
        std::copy(from, from + size * size, picture.Bits());
        if (list.AddBitmap(picture) != i) return {};
    }
    return list;
}

} // namespace qv
