/*
 * Unpacks a strip of square pictures from a 12-byte header and run-length packets into one pixel
 * array. Each packet is checked against the bytes left and the pixels still expected before it is
 * used, so neither subtraction can go below zero. The strip counts only when the packets fill it
 * exactly.
 */
#include "ui/PictureStrip.h"

namespace qv {

namespace {

constexpr int kMaxSize = 256;
constexpr int kMaxCount = 256;

uint16_t Word(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

uint32_t Pixel(std::span<const uint8_t> d, size_t at) {
    // Stored B, G, R, A.
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

} // namespace

std::optional<PictureStrip> DecodePictureStrip(std::span<const uint8_t> data) {
    constexpr size_t kHeader = 12;
    if (data.size() < kHeader || data[0] != 'Q' || data[1] != 'V' || data[2] != 'P' || data[3] != 'S') return {};
    if (Word(data, 4) != 1) return {};
    PictureStrip strip;
    strip.count = Word(data, 6);
    strip.size = Word(data, 8);
    if (strip.count < 1 || strip.count > kMaxCount || strip.size < 1 || strip.size > kMaxSize) return {};
    const size_t total = static_cast<size_t>(strip.count) * strip.size * strip.size;
    strip.pixels.reserve(total);
    size_t at = kHeader;
    while (at < data.size()) {
        const int control = data[at++];
        // A control byte below 128 announces that many pixels plus one, each stored in full: 0
        // gives 1, 127 gives 128.
        if (control < 128) {
            const size_t n = static_cast<size_t>(control) + 1;
            if (data.size() - at < n * 4 || total - strip.pixels.size() < n) return {};
            for (size_t i = 0; i < n; ++i, at += 4) strip.pixels.push_back(Pixel(data, at));
        } else {
            // One stored pixel repeated 3 to 130 times: 128 - 125 = 3, 255 - 125 = 130.
            const size_t n = static_cast<size_t>(control) - 125;
            if (data.size() - at < 4 || total - strip.pixels.size() < n) return {};
            strip.pixels.insert(strip.pixels.end(), n, Pixel(data, at));
            at += 4;
        }
    }
    if (strip.pixels.size() != total) return {};
    return strip;
}

} // namespace qv
