#include "framework/ImageList_win.h"

#include <utility>

namespace fw {

ImageList::ImageList(int size, int capacity) : size_(size) {
    list_ = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, capacity, 8);
}

ImageList::~ImageList() {
    if (list_) ImageList_Destroy(list_);
}

ImageList::ImageList(ImageList&& o) noexcept : list_(std::exchange(o.list_, nullptr)), size_(o.size_) {}

ImageList& ImageList::operator=(ImageList&& o) noexcept {
    if (this != &o) {
        if (list_) ImageList_Destroy(list_);
        list_ = std::exchange(o.list_, nullptr);
        size_ = o.size_;
    }
    return *this;
}

int ImageList::Count() const {
    return list_ ? ImageList_GetImageCount(list_) : 0;
}

int ImageList::AddIcon(HICON icon) {
    return list_ && icon ? ImageList_ReplaceIcon(list_, -1, icon) : -1;
}

int ImageList::AddBitmap(const DibBitmap& picture) {
    // Through an icon: the one path on which every comctl32 (and Wine's) keeps straight alpha.
    Icon icon = picture.ToIcon();
    return AddIcon(icon.Get());
}

int ImageList::AddStrip(const DibBitmap& strip) {
    // The list keeps a 32-bit section's alpha as it is; the mask keeps a picture that is clear
    // throughout (no alpha at all) clear.
    if (!list_ || !strip.Handle() || !strip.Bits() || strip.Height() != size_ || strip.Width() % size_ != 0) return -1;
    GdiFlush();
    Bitmap mask = strip.TransparencyMask();
    return ImageList_Add(list_, strip.Handle(), mask.Get());
}

void ImageList::Clear() {
    if (list_) ImageList_RemoveAll(list_);
}

void ImageList::Draw(HDC dc, int index, int x, int y, bool enabled) const {
    if (!list_ || index < 0 || index >= Count()) return;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof(p);
    p.himl = list_;
    p.i = index;
    p.hdcDst = dc;
    p.x = x;
    p.y = y;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_TRANSPARENT;
    if (!enabled) {
        // Greyed and half transparent, as disabled pictures look elsewhere in Windows.
        p.fState = ILS_SATURATE | ILS_ALPHA;
        // With ILS_ALPHA, Frame carries the opacity from 0 to 255, so 128 is about half.
        p.Frame = 128;
    }
    ImageList_DrawIndirect(&p);
}

} // namespace fw
