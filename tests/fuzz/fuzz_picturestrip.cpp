// Arbitrary bytes as a packed picture strip: the decoder and its inflate must never read or write
// out of bounds (the image is exactly the strip's size, so the sanitizers see any overrun).
#include "ui/PictureStrip.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> strip(data, size);
    const auto shape = quorvant::ReadPictureStripShape(strip);
    if (!shape) return 0;
    std::vector<uint8_t> image(shape->Bytes());
    quorvant::DecodePictureStrip(strip, image);
    return 0;
}
