// The picture lists embedded in the program's resources (this test links them the same way).
#include "ui/Pictures_win.h"

#include "framework/Gdi_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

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

// Every size a rule can pick: ilMain by the scale factor, ilChecks by it and the mode, ilPlay by
// the floating window's buttons' room.
TEST(Pictures, EveryListLoadsAtEverySizeThatIsPickedWithItsUsedPicturesDrawn) {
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
                const bool used = std::find(l.drawn.begin(), l.drawn.end(), i) != l.drawn.end();
                EXPECT_EQ(Painted(*list, i), used) << l.name << size << " picture " << i;
            }
        }
    }
}

TEST(Pictures, UnknownListsAndSizesLoadNothing) {
    // 20 and 48: sizes no rule picks for ilMain, so they are not rendered.
    EXPECT_FALSE(quorvant::LoadPictureList(L"ilMain", 20));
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

// The sizes of an icon's frames, as its group resource lists them (0 there is 256).
std::set<int> IconFrameSizes(const wchar_t* name) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, name, RT_GROUP_ICON);
    const auto* bytes = found ? static_cast<const uint8_t*>(LockResource(LoadResource(module, found))) : nullptr;
    std::set<int> sizes;
    if (!bytes) return sizes;
    const int count = bytes[4] | bytes[5] << 8;
    for (int i = 0; i < count; ++i) sizes.insert(bytes[6 + 14 * i] ? bytes[6 + 14 * i] : 256);
    return sizes;
}

TEST(Pictures, IconsHaveAFrameForTheSmallIconAtEveryScaleAndLoadAtIt) {
    const std::set<int> small{16, 20, 24, 28, 32, 40, 48};
    std::set<int> program = small;
    program.insert({64, 256}); // the large icon at 200 %; Windows scales 256 down for the rest
    EXPECT_EQ(IconFrameSizes(L"MAINICON"), program);
    EXPECT_EQ(IconFrameSizes(L"ZTRAYSTOP"), small);
    for (const wchar_t* name : {L"MAINICON", L"ZTRAYSTOP"}) {
        for (int size : small) {
            fw::Icon icon = fw::LoadIconResource(name, size);
            ASSERT_TRUE(icon.Get()) << name << size;
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
            BITMAP bm{};
            GetObjectW(info.hbmColor, sizeof(bm), &bm);
            EXPECT_EQ(bm.bmWidth, size) << name;
            EXPECT_EQ(bm.bmBitsPixel, 32) << name;
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
    }
}

} // namespace
