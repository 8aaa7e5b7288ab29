#include "ui/PictureStrip.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Header(int count, int size, int version = 2) {
    Bytes h{'Q', 'V', 'P', 'S', 0, 0, 0, 0, 0, 0, 0, 0};
    h[4] = static_cast<uint8_t>(version);
    h[6] = static_cast<uint8_t>(count);
    h[8] = static_cast<uint8_t>(size);
    return h;
}

Bytes Append(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two 3x3 pictures, B G R A each: a plain one, then one of other colours with half alpha on its
// left column. The packings below hold exactly these bytes.
Bytes Pixels() {
    Bytes out;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) out = Append(out, {0x10, 0x20, 0x30, 0xFF});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const auto v = static_cast<uint8_t>(x * 37 + y * 11);
            out = Append(out, {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(x * y),
                               static_cast<uint8_t>(x < 1 ? 0x80 : 0xFF)});
        }
    return out;
}

Bytes Stored(const Bytes& data) {
    const auto n = static_cast<uint16_t>(data.size());
    return Append({0x01, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                   static_cast<uint8_t>(~n >> 8)},
                  data);
}

// Pixels() as the strip's image holds them: the pictures side by side.
Bytes SideBySide(const Bytes& pixels, int count, int size) {
    Bytes out;
    for (int y = 0; y < size; ++y)
        for (int i = 0; i < count; ++i) {
            const auto row = pixels.begin() + (static_cast<ptrdiff_t>(i) * size + y) * size * 4;
            out.insert(out.end(), row, row + size * 4);
        }
    return out;
}

// The image of a strip of its own shape, or nothing.
std::optional<Bytes> Decode(const Bytes& data) {
    const auto shape = quorvant::ReadPictureStripShape(data);
    if (!shape) return {};
    Bytes image(shape->Bytes(), 0xEE);
    if (!quorvant::DecodePictureStrip(data, image)) return {};
    return image;
}

// Pixels() packed by zlib with fixed codes (back references of 4 to 32 bytes) and with codes of
// its own (runs), as the strips are.
const Bytes kFixed = {0x13, 0x50, 0x30, 0xF8, 0x2F, 0x40, 0x00, 0x33, 0xFC, 0x67, 0x68, 0x50, 0xBD, 0xC5, 0xF0, 0xDF,
                      0x6B, 0x2B, 0xC3, 0x7F, 0xEE, 0x2F, 0x0C, 0x0D, 0x06, 0xE7, 0x19, 0xFF, 0x87, 0xAE, 0x62, 0xFA,
                      0x2F, 0xF6, 0x92, 0xA1, 0xC1, 0xFA, 0x08, 0xD3, 0xFF, 0x84, 0xF9, 0x2C, 0xFF, 0x01};
const Bytes kDynamic = {0x05, 0xC1, 0xA1, 0x15, 0x83, 0x50, 0x14, 0x44, 0xC1, 0xC7, 0x3F, 0x71, 0x98, 0x55,
                        0xE8, 0x35, 0xF1, 0xEB, 0xE9, 0x00, 0x8F, 0xA7, 0x94, 0xDF, 0x09, 0x1E, 0x4F, 0x07,
                        0xF8, 0xF8, 0x74, 0x80, 0xC7, 0x5F, 0x66, 0xE4, 0x20, 0x07, 0x39, 0xC8, 0x41, 0x0E,
                        0x72, 0x90, 0x83, 0x1C, 0xE4, 0x50, 0x54, 0xFF, 0xFE, 0x8B, 0xE5, 0x2C, 0xC6, 0xA7,
                        0x7A, 0x7E, 0x03, 0xEB, 0xD1, 0x98, 0xEE, 0xEA, 0xF3, 0xD5, 0xD8, 0xF6, 0x0F, 0x2F};

TEST(PictureStrip, DecodesEveryKindOfBlockIntoThePicturesSideBySide) {
    const struct {
        const char* what;
        Bytes body;
    } cases[] = {{"stored", Stored(Pixels())}, {"fixed codes", kFixed}, {"own codes", kDynamic}};
    const Bytes expected = SideBySide(Pixels(), 2, 3);
    for (const auto& c : cases) {
        const Bytes data = Append(Header(2, 3), c.body);
        const auto shape = quorvant::ReadPictureStripShape(data);
        ASSERT_TRUE(shape) << c.what;
        EXPECT_EQ(shape->count, 2);
        EXPECT_EQ(shape->size, 3);
        EXPECT_EQ(shape->Width(), 6);
        const auto image = Decode(data);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(*image, expected) << c.what;
        // The second picture's first pixel: 4th of the top row, half alpha, green.
        EXPECT_EQ(Bytes(image->begin() + 12, image->begin() + 16), (Bytes{0x00, 0xFF, 0x00, 0x80})) << c.what;
    }
}

TEST(PictureStrip, RejectsDamagedData) {
    const Bytes good = Append(Header(2, 3), kDynamic);
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes badCheck = Append(Header(2, 3), Stored(Pixels()));
    badCheck[12 + 3] ^= 1; // the stored length's complement
    // Fixed codes: "c", then 3 bytes from 2 back (from 1 back it reads "cccc").
    const Bytes farBack = Append(Header(1, 1), {0x4B, 0x06, 0x42, 0x00});
    const Bytes nearBack = Append(Header(1, 1), {0x4B, 0x06, 0x02, 0x00});
    ASSERT_TRUE(Decode(nearBack));
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"header only", Header(2, 3)},
        {"magic", badMagic},
        {"run-length version", Append(Header(2, 3, 1), kDynamic)},
        {"no pictures", Append(Header(0, 3), kDynamic)},
        {"zero size", Append(Header(2, 0), kDynamic)},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        {"a picture short", Append(Header(3, 3), kDynamic)},
        {"more than the pictures", Append(Header(1, 3), kDynamic)},
        {"bytes left over", Append(good, {0})},
        {"stored length unchecked", badCheck},
        {"reference before the start", farBack},
        {"reserved block kind", Append(Header(1, 1), {0x07, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) EXPECT_FALSE(Decode(c.data)) << c.what;

    // An image of another size than the strip's is refused, not overrun.
    for (size_t size : {size_t{71}, size_t{73}}) {
        Bytes image(size);
        EXPECT_FALSE(quorvant::DecodePictureStrip(good, image)) << size;
    }
}

} // namespace
