// Reads the packed picture strips that tools/icons/make_pictures.py writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quorvant {

struct PictureStripShape {
    int count = 0; // pictures
    int size = 0;  // each size x size pixels

    // The strip's image: the pictures side by side, 4 bytes a pixel.
    int Width() const { return count * size; }
    size_t Bytes() const { return static_cast<size_t>(count) * size * size * 4; }
};

// Nothing when the data does not start with a strip's header.
std::optional<PictureStripShape> ReadPictureStripShape(std::span<const uint8_t> data);

// Unpacks the strip into image, exactly Bytes() of its shape: the pictures side by side, rows top
// first, each pixel B, G, R, A with straight alpha (a 32-bit top-down bitmap's own layout). False
// when the data is damaged, truncated or has bytes left over, or image is not of that size; image
// is then partly written.
bool DecodePictureStrip(std::span<const uint8_t> data, std::span<uint8_t> image);

} // namespace quorvant
