// Arbitrary bytes as a packed picture strip: the decoder and its inflate must never read or write
// out of bounds, and a strip they accept holds exactly its pictures.
#include "ui/PictureStrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto strip = quorvant::DecodePictureStrip({data, size});
    if (strip && strip->pixels.size() != static_cast<size_t>(strip->count) * strip->size * strip->size) std::abort();
    return 0;
}
