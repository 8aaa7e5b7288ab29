// Reads the packed picture strips that tools/icons/make_pictures.py writes, and picks the size of
// a strip for a scale.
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

// The scales, in percent, at which every picture list is rendered.
inline constexpr int kPictureScales[] = {100, 125, 150, 175, 200, 250, 300};

// The rendered scale nearest to a scale factor (dpi / 96), the lower one of two as near; below
// the first the first, above the last the last.
int PictureScaleFor(double scaleFactor);
// The size of the rendered strip of a list whose pictures are size96 pixels at 96 dpi, for a
// scale factor or a dpi (0: unknown, scale 1).
int PictureSizeFor(int size96, double scaleFactor);
int PictureSizeAt(int size96, int dpi);

} // namespace quorvant
