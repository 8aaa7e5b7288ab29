// The picture lists embedded in the program's resources (this test links them the same way).
#include "ui/Pictures_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The colour a picture paints at (x, y) over a clear 32-bit bitmap.
uint32_t PaintedPixel(const fw::ImageList& list, int index, int x, int y) {
    fw::DibBitmap target(list.Size(), list.Size());
    list.Draw(target.DC(), index, 0, 0);
    // GDI may batch drawing calls, so the queue is flushed before the bitmap's memory is read
    // directly; without it the pixel could still be clear.
    GdiFlush();
    return target.Pixel(x, y);
}

bool Painted(const fw::ImageList& list, int index) {
    fw::DibBitmap target(list.Size(), list.Size());
    list.Draw(target.DC(), index, 0, 0);
    GdiFlush();
    // The mask drops the top byte, so just the colour decides: a picture painted in pure black
    // would count as clear.
    for (int i = 0; i < list.Size() * list.Size(); ++i)
        if (target.Bits()[i] & 0xFFFFFF) return true;
    return false;
}

TEST(Pictures, EveryListLoadsAtEverySizeWithItsUsedPicturesDrawn) {
    const struct {
        const wchar_t* name;
        int count;
        std::initializer_list<int> sizes;
        std::initializer_list<int> drawn; // the pictures the program uses; the others stay clear
    } lists[] = {
        {L"ilMain", 33, {16, 24, 32}, {0, 1, 2, 4, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 25, 26, 31, 32}},
        {L"ilChecks", 7, {16, 24, 32, 48}, {0, 1, 2, 3, 4, 5, 6}},
        {L"ilPlay", 12, {10, 16, 24, 32}, {0, 1, 2, 3, 7, 8, 10, 11}},
    };
    for (const auto& l : lists) {
        for (int size : l.sizes) {
            auto list = quorvant::LoadPictureList(l.name, size);
            ASSERT_TRUE(list) << l.name << size;
            EXPECT_EQ(list->Count(), l.count) << l.name << size;
            int cx = 0, cy = 0;
            ASSERT_TRUE(ImageList_GetIconSize(list->Handle(), &cx, &cy));
            EXPECT_EQ(cx, size);
            EXPECT_EQ(cy, size);
            for (int i = 0; i < l.count; ++i) {
                // Both directions are checked: a used picture must paint something and an unused
                // one nothing, so a picture put into a free slot fails here until its index is
                // added to drawn.
                const bool used = std::find(l.drawn.begin(), l.drawn.end(), i) != l.drawn.end();
                EXPECT_EQ(Painted(*list, i), used) << l.name << size << " picture " << i;
            }
        }
    }
}

TEST(Pictures, UnknownListsAndSizesLoadNothing) {
    // Size 48 exists for ilChecks and 10 for ilPlay, so these two checks show that a size belongs
    // to its list and that no neighbouring size is loaded in its place.
    EXPECT_FALSE(quorvant::LoadPictureList(L"ilMain", 48));
    EXPECT_FALSE(quorvant::LoadPictureList(L"ilChecks", 10));
    EXPECT_FALSE(quorvant::LoadPictureList(L"ilNone", 16));
}

TEST(Pictures, ASharedListIsLoadedOnceForEachNameAndSize) {
    const fw::ImageList* main16 = quorvant::SharedPictureList(L"ilMain", 16);
    ASSERT_NE(main16, nullptr);
    EXPECT_EQ(main16->Count(), 33);
    // The same pointer, not just an equal list, has to come back.
    EXPECT_EQ(quorvant::SharedPictureList(L"ilMain", 16), main16);
    const fw::ImageList* main24 = quorvant::SharedPictureList(L"ilMain", 24);
    ASSERT_NE(main24, nullptr);
    EXPECT_NE(main24, main16);
    EXPECT_EQ(main24->Size(), 24);
    EXPECT_EQ(quorvant::SharedPictureList(L"ilNone", 16), nullptr);
    // Asked twice because the first failure must not leave an entry that the second request takes
    // for a loaded list.
    EXPECT_EQ(quorvant::SharedPictureList(L"ilNone", 16), nullptr);
}

TEST(Pictures, PicturesPaintInTheirColours) {
    auto main = quorvant::LoadPictureList(L"ilMain", 24);
    ASSERT_TRUE(main);
    // "add" is a green disc with a white cross: beside the cross it is painted green.
    const uint32_t add = PaintedPixel(*main, 0, 7, 7);
    // Bits 8 to 15 hold green and bits 16 to 23 red.
    EXPECT_GT((add >> 8) & 0xFF, (add >> 16) & 0xFF);

    auto checks = quorvant::LoadPictureList(L"ilChecks", 16);
    ASSERT_TRUE(checks);
    // The enabled toggle's track is green beside its knob; the stopped one's is grey there.
    const uint32_t on = PaintedPixel(*checks, 1, 3, 8), off = PaintedPixel(*checks, 0, 13, 8);
    EXPECT_GT(int((on >> 8) & 0xFF), int((on >> 16) & 0xFF) + 40);
    // The casts to int come before the subtraction: an unsigned difference would wrap to a huge
    // number whenever red is the larger one.
    EXPECT_LT(std::abs(int((off >> 8) & 0xFF) - int((off >> 16) & 0xFF)), 40);
}

TEST(Pictures, TrayIconsLoadAtTheSmallIconSize) {
    for (const wchar_t* name : {L"MAINICON", L"ZTRAYSTOP"}) {
        // Loaded without LR_SHARED, so the icon belongs to the test and is destroyed at the end of
        // the pass.
        HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, 16, 16, 0));
        ASSERT_TRUE(icon) << name;
        ICONINFO info{};
        // GetIconInfo hands out two new bitmaps, which the caller must delete separately from the
        // icon.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 16);
        EXPECT_EQ(bm.bmBitsPixel, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

} // namespace
