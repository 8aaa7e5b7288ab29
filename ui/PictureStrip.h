// Reads the packed picture strips that tools/icons/make_pictures.py writes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quorvant {

struct PictureStrip {
    int count = 0;
    int size = 0;                 // pictures are size x size pixels
    std::vector<uint32_t> pixels; // 0xAARRGGBB, straight alpha; picture after picture, rows top first

    const uint32_t* Picture(int index) const { return pixels.data() + static_cast<size_t>(index) * size * size; }
};

// Nothing when the data is damaged, truncated or has bytes left over.
std::optional<PictureStrip> DecodePictureStrip(std::span<const uint8_t> data);

} // namespace quorvant
