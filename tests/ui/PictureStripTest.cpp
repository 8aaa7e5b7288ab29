/*
 * Checks the decoder of packed picture strips on byte vectors built by hand. The good strip is a
 * twelve-byte header followed by packed pixels, and most of the damaged ones are made from it by
 * changing, cutting or adding bytes, so that a refusal can be traced to one cause. A refused strip
 * comes back as an empty result, not as an exception.
 */
#include "ui/PictureStrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Header(int count, int size) {
    return {'Q', 'V', 'P', 'S', 1, 0, static_cast<uint8_t>(count), 0, static_cast<uint8_t>(size), 0, 0, 0};
}

Bytes Append(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two 2x2 pictures: one literal pixel, a run of six clear pixels, one literal pixel.
Bytes TwoPictures() {
    // The run is 131 - 125 = 6 pixels long and crosses from picture 0 (pixels 0 to 3) into picture
    // 1 (pixels 4 to 7).
    return Append(Header(2, 2), {0, 0x10, 0x20, 0x30, 0xFF, // B G R A
                                 131, 0, 0, 0, 0,           // 6 x clear
                                 0, 1, 2, 3, 0x80});
}

TEST(PictureStrip, DecodesLiteralsAndRunsPictureByPicture) {
    auto strip = qv::DecodePictureStrip(TwoPictures());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->count, 2);
    EXPECT_EQ(strip->size, 2);
    ASSERT_EQ(strip->pixels.size(), 8u);
    EXPECT_EQ(strip->Picture(0)[0], 0xFF302010u);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(strip->pixels[i], 0u) << i;
    EXPECT_EQ(strip->Picture(1)[3], 0x80030201u);
}

TEST(PictureStrip, RejectsDamagedData) {
    const Bytes good = TwoPictures();
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes badVersion = good;
    badVersion[4] = 2;
    Bytes truncated(good.begin(), good.end() - 1);
    // Five bytes are one whole literal, control byte and pixel, so the data ends between two
    // packets but holds 7 of 8 pixels.
    Bytes tooFew(good.begin(), good.end() - 5);
    const struct {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"header only", Header(2, 2)},
        {"magic", badMagic},
        {"version", badVersion},
        {"no pictures", Header(0, 2)},
        {"zero size", Append(Header(1, 0), {})},
        {"cut inside a pixel", truncated},
        {"a picture short", tooFew},
        {"bytes left over", Append(good, {0, 1, 2, 3, 4})},
        {"run past the end", Append(Header(1, 2), {130, 0, 0, 0, 0})}, // 5 pixels for 4
        {"literal past the end", Append(Header(1, 1), {1, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) EXPECT_FALSE(qv::DecodePictureStrip(c.data)) << c.what;
}

} // namespace
