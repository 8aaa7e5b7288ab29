// Square 32-bit pictures with alpha (of any one size), added from icons or from bitmaps the
// program draws in code.
#pragma once

#include "framework/Gdi_win.h"

#include <windows.h>

#include <commctrl.h>

namespace fw {

class ImageList {
public:
    // capacity: how many pictures the list holds before it grows.
    explicit ImageList(int size, int capacity = 8);
    ~ImageList();
    ImageList(ImageList&& o) noexcept;
    ImageList& operator=(ImageList&& o) noexcept;
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    HIMAGELIST Handle() const { return list_; }
    int Size() const { return size_; }
    int Count() const;
    int AddIcon(HICON icon); // the list copies the icon; returns its index or -1
    int AddBitmap(const DibBitmap& picture);
    // Every picture of a strip (the pictures side by side, straight alpha) in one call; the index of
    // the first, or -1.
    int AddStrip(const DibBitmap& strip);
    void Clear();
    void Draw(HDC dc, int index, int x, int y, bool enabled = true) const;

private:
    HIMAGELIST list_ = nullptr;
    int size_;
};

} // namespace fw
