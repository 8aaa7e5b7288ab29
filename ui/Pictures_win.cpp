#include "ui/Pictures_win.h"

#include "ui/PictureStrip.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <utility>

namespace quorvant {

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

    fw::ImageList list(size, std::max(strip->count, 1));
    if (!list.Handle()) return {};
    if (strip->count == 0) return list;
    // The pictures side by side in one bitmap, which enters the list in one call.
    fw::DibBitmap row(size * strip->count, size);
    if (!row.Bits()) return {};
    for (int i = 0; i < strip->count; ++i) {
        const uint32_t* from = strip->Picture(i);
        for (int y = 0; y < size; ++y) std::copy(from + y * size, from + (y + 1) * size, &row.Pixel(i * size, y));
    }
    if (list.AddStrip(row) != 0 || list.Count() != strip->count) return {};
    return list;
}

const fw::ImageList* SharedPictureList(std::wstring_view name, int size) {
    // Never freed: the lists serve windows until the process ends, and destroying them in the
    // runtime's exit would be GDI work after the program's windows and threads are gone.
    static auto* loaded = new std::map<std::pair<std::wstring, int>, std::optional<fw::ImageList>>;
    auto key = std::make_pair(std::wstring(name), size);
    auto it = loaded->find(key);
    if (it == loaded->end()) it = loaded->emplace(key, LoadPictureList(name, size)).first;
    return it->second ? &*it->second : nullptr;
}

} // namespace quorvant
