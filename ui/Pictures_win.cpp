#include "ui/Pictures_win.h"

#include "ui/PictureStrip.h"

#include <cstdint>
#include <cwctype>
#include <map>
#include <span>
#include <string>
#include <utility>

namespace quorvant {

std::unique_ptr<fw::DibBitmap> LoadPictureStrip(std::wstring_view name, int size, bool premultiplied,
                                                HINSTANCE module) {
    if (!module) module = GetModuleHandleW(nullptr);
    std::wstring resource;
    for (wchar_t c : name) resource += static_cast<wchar_t>(std::towupper(c));
    resource += std::to_wstring(size);
    HRSRC found = FindResourceW(module, resource.c_str(), RT_RCDATA);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    const std::span<const uint8_t> data(static_cast<const uint8_t*>(bytes), SizeofResource(module, found));
    const auto shape = ReadPictureStripShape(data);
    if (!shape || shape->size != size) return nullptr;
    // Unpacked straight into the section's bits, which the system maps for the bitmap alone: a
    // copy on the heap would stay resident after it is freed.
    auto strip = std::make_unique<fw::DibBitmap>(shape->Width(), size);
    if (!strip->Bits() || strip->Width() != shape->Width()) return nullptr;
    GdiFlush();
    if (!DecodePictureStrip(data, {reinterpret_cast<uint8_t*>(strip->Bits()), shape->Bytes()})) return nullptr;
    if (premultiplied) {
        uint32_t* p = strip->Bits();
        for (size_t i = 0, n = shape->Bytes() / 4; i < n; ++i) {
            const uint32_t a = p[i] >> 24;
            auto channel = [&](int shift) { return (((p[i] >> shift) & 0xFF) * a + 127) / 255 << shift; };
            p[i] = (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    return strip;
}

std::optional<fw::ImageList> LoadPictureList(std::wstring_view name, int size, HINSTANCE module) {
    auto strip = LoadPictureStrip(name, size, false, module);
    if (!strip) return {};
    const int count = strip->Width() / size;
    fw::ImageList list(size, count);
    if (!list.Handle()) return {};
    // Every picture enters the list in one call.
    if (list.AddStrip(*strip) != 0 || list.Count() != count) return {};
    return list;
}

const fw::ImageList* SharedPictureList(std::wstring_view name, int size) {
    // Never freed: the lists serve windows until the process ends, and destroying them in the
    // runtime's exit would be GDI work after the program's windows and threads are gone.
    static auto* loaded = new std::map<std::pair<std::wstring, int>, std::optional<fw::ImageList>>;
    auto key = std::make_pair(std::wstring(name), size);
    auto it = loaded->find(key);
    // An empty result is stored too, so a missing list is looked for once and then answers null.
    if (it == loaded->end()) it = loaded->emplace(key, LoadPictureList(name, size)).first;
    return it->second ? &*it->second : nullptr;
}

} // namespace quorvant
