#include "framework/Gdi_win.h"

#include "framework/ImageList_win.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <algorithm>
#include <vector>

namespace fw {

COLORREF ToColorRef(Color color) {
    // For a system colour the low byte is the index for GetSysColor, so the result follows the
    // user's current colours. Otherwise the top byte is dropped, as COLORREF needs it zero.
    if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0x00FFFFFF);
}

Icon LoadIconResource(const wchar_t* name, int size) {
    // Only the common controls of version 6 (the program's manifest asks for them) export it, and
    // the import library does not know it.
    using Fn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    static const Fn scaleDown = [] {
        HMODULE controls = GetModuleHandleW(L"comctl32.dll");
        return controls
                   ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(controls, "LoadIconWithScaleDown")))
                   : nullptr;
    }();
    HICON icon = nullptr;
    if (scaleDown && SUCCEEDED(scaleDown(GetModuleHandleW(nullptr), name, size, size, &icon))) return Icon(icon);
    return Icon(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

int SmallIconSizeAt(int dpi) {
    // GetSystemMetricsForDpi exists on Windows 10 only; the system's size scales the same way.
    return dpi > 0 ? MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, ScreenDpi()) : GetSystemMetrics(SM_CXSMICON);
}

int FontPixelHeight(const FontSpec& spec, bool scaled, int dpi) {
    if (dpi <= 0) dpi = ScreenDpi();
    if (spec.size != 0) return -MulDiv(spec.size, dpi, 72);
    return scaled ? ScaleValueAt(spec.height, dpi) : spec.height;
}

Font CreateFontFromSpec(const FontSpec& spec, bool scaled, int dpi) {
    LOGFONTW lf{};
    lf.lfHeight = FontPixelHeight(spec, scaled, dpi);
    lf.lfWeight = (spec.style & Bold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (spec.style & Italic) ? TRUE : FALSE;
    lf.lfUnderline = (spec.style & Underline) ? TRUE : FALSE;
    lf.lfStrikeOut = (spec.style & StrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = static_cast<BYTE>(spec.charset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    lstrcpynW(lf.lfFaceName, spec.name.c_str(), LF_FACESIZE);
    return Font(CreateFontIndirectW(&lf));
}

void DrawGlyph(HDC dc, const Rect& box, Glyph glyph, Color color) {
    int size = std::min(box.Width(), box.Height());
    // Too small to show a recognisable shape.
    if (size <= 2) return;
    int cx = box.left + box.Width() / 2, cy = box.top + box.Height() / 2;
    COLORREF c = ToColorRef(color);
    int width = std::max(1, size / 8);
    // The guards are declared after the pen, so they end before the pen is destroyed.
    Pen pen(CreatePen(PS_SOLID, width, c));
    SetDCBrushColor(dc, c);
    SelectGuard penGuard(dc, pen.Get());
    SelectGuard brushGuard(dc, GetStockObject(DC_BRUSH));
    switch (glyph) {
    case Glyph::Check: {
        int s = size / 2; // a tick in the box's middle half
        // For a 16 by 16 box at 0,0 the centre is 8,8 and s is 8: the tick runs from (4,8) down to
        // (7,11) and up to (12,5).
        POINT pts[] = {{cx - s / 2, cy}, {cx - s / 8, cy + s * 3 / 8}, {cx + s / 2, cy - s * 3 / 8}};
        Polyline(dc, pts, 3);
        break;
    }
    case Glyph::Bullet: {
        int r = std::max(2, size / 6);
        // No outline, so the shape keeps its computed size; the brush alone fills it.
        SelectGuard nullPen(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
        break;
    }
    case Glyph::Cross: {
        int s = size * 3 / 10;
        MoveToEx(dc, cx - s, cy - s, nullptr);
        LineTo(dc, cx + s, cy + s);
        MoveToEx(dc, cx + s, cy - s, nullptr);
        LineTo(dc, cx - s, cy + s);
        break;
    }
    case Glyph::DownArrow: {
        int s = std::max(2, size / 4);
        // For the same 16 pixel box the corners are (4,6), (12,6) and the tip (8,11).
        POINT pts[] = {{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2 + 1}};
        SelectGuard nullPen(dc, GetStockObject(NULL_PEN));
        Polygon(dc, pts, 3);
        break;
    }
    }
}

Canvas::Canvas(HDC dc, int dpi) : dc_(dc), saved_(SaveDC(dc)), dpi_(dpi) {}

Canvas::~Canvas() {
    // Runs before the members are destroyed, so the DC has let go of the canvas's own font and pen
    // by the time they are freed.
    RestoreDC(dc_, saved_);
}

// Only marks the font as changed. It is created at the next text call, so several setters in a row
// cost one font.
void Canvas::SetFont(const FontSpec& font) {
    if (font == font_ && !fontDirty_) return;
    font_ = font;
    fontDirty_ = true;
}

void Canvas::SetFontName(const std::wstring& name) {
    if (name == font_.name) return;
    font_.name = name;
    fontDirty_ = true;
}

void Canvas::SetFontSize(int points) {
    if (points == font_.size) return;
    font_.size = points;
    fontDirty_ = true;
}

void Canvas::SetFontStyle(unsigned style) {
    if (style == font_.style) return;
    font_.style = style;
    fontDirty_ = true;
}

void Canvas::SetFontColor(Color color) {
    fontColor_ = color;
}

void Canvas::SetBrushColor(Color color) {
    brushColor_ = color;
    // Choosing a colour ends the clear mode, so fills and text backgrounds are drawn again.
    brushClear_ = false;
}

void Canvas::SetBrushClear(bool clear) {
    // While clear, FillRect without a colour does nothing, Rectangle draws only its outline and
    // text leaves its background alone.
    brushClear_ = clear;
}

void Canvas::SetPenColor(Color color) {
    if (color == penColor_) return;
    penColor_ = color;
    pen_.Reset();
}

void Canvas::SetPenWidth(int width) {
    if (width == penWidth_) return;
    penWidth_ = width;
    pen_.Reset();
}

void Canvas::ApplyFont() {
    if (fontDirty_) {
        // Select the new font before the old one is freed: a DC must never hold a deleted font.
        Font next = CreateFontFromSpec(font_, true, dpi_);
        SelectObject(dc_, next.Get());
        hfont_ = std::move(next);
        fontDirty_ = false;
    }
}

void Canvas::ApplyText() {
    ApplyFont();
    SetTextColor(dc_, ToColorRef(fontColor_));
    if (brushClear_) {
        SetBkMode(dc_, TRANSPARENT);
    } else {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, ToColorRef(brushColor_));
    }
}

void Canvas::FillRect(const Rect& r) {
    if (!brushClear_) FillRect(r, brushColor_);
}

void Canvas::FillRect(const Rect& r, Color color) {
    // The DC brush needs no object per colour.
    SetDCBrushColor(dc_, ToColorRef(color));
    RECT rc = ToRECT(r);
    ::FillRect(dc_, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Canvas::FrameRect(const Rect& r, Color color) {
    SetDCBrushColor(dc_, ToColorRef(color));
    RECT rc = ToRECT(r);
    ::FrameRect(dc_, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

namespace {
HPEN SelectPen(HDC dc, Pen& pen, Color color, int width) {
    // Thin lines use the stock DC pen and need no object per colour. A wider pen is created on
    // first use and kept; colour and width are read only while it is empty.
    if (width <= 1) {
        SetDCPenColor(dc, ToColorRef(color));
        return static_cast<HPEN>(SelectObject(dc, GetStockObject(DC_PEN)));
    }
    if (!pen) pen.Reset(CreatePen(PS_SOLID, width, ToColorRef(color)));
    return static_cast<HPEN>(SelectObject(dc, pen.Get()));
}
} // namespace

void Canvas::Rectangle(const Rect& r) {
    SelectPen(dc_, pen_, penColor_, penWidth_);
    if (brushClear_) {
        // The null brush leaves the interior untouched.
        SelectObject(dc_, GetStockObject(NULL_BRUSH));
    } else {
        SetDCBrushColor(dc_, ToColorRef(brushColor_));
        SelectObject(dc_, GetStockObject(DC_BRUSH));
    }
    ::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
}

void Canvas::MoveTo(int x, int y) {
    MoveToEx(dc_, x, y, nullptr);
}

void Canvas::LineTo(int x, int y) {
    SelectPen(dc_, pen_, penColor_, penWidth_);
    ::LineTo(dc_, x, y);
}

int Canvas::DrawText(const std::wstring& text, Rect& r, UINT flags) {
    ApplyText();
    RECT rc = ToRECT(r);
    // DrawTextEx may write into the buffer with DT_MODIFYSTRING; give it a copy with room.
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 5, L'\0');
    DRAWTEXTPARAMS params{sizeof(params), 0, 0, 0, 0};
    int height = DrawTextExW(dc_, buffer.data(), static_cast<int>(text.size()), &rc, flags, &params);
    // r changes only when measuring; after normal drawing the caller's rectangle stays as it was.
    if (flags & DT_CALCRECT) r = FromRECT(rc);
    return height;
}

Size Canvas::TextExtent(const std::wstring& text) {
    // Colours do not affect the measure, so only the font is applied.
    ApplyFont();
    SIZE s{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &s);
    return Size{s.cx, s.cy};
}

void Canvas::Draw(const ImageList& images, int index, int x, int y, bool enabled) {
    images.Draw(dc_, index, x, y, enabled);
}

OffscreenBitmap::OffscreenBitmap() : dc_(nullptr) {}

void OffscreenBitmap::SetSize(int width, int height) {
    // A zero size would produce a monochrome 1 by 1 bitmap, so at least one pixel each way is
    // asked for.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (bitmap_ && width == width_ && height == height_) return;
    // The screen DC is needed here: a fresh memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    WindowDC screen(nullptr);
    Bitmap next(CreateCompatibleBitmap(screen.Get(), width, height));
    // The new bitmap is selected before the old one is replaced, so the DC does not hold a deleted
    // one. Contents are not carried over and must be drawn again.
    HGDIOBJ old = SelectObject(dc_.Get(), next.Get());
    if (!original_) original_ = old;
    bitmap_ = std::move(next);
    width_ = width;
    height_ = height;
}

void OffscreenBitmap::EnsureSize(int width, int height) {
    // Grows but does not shrink: a 300 by 100 buffer asked for 200 by 150 becomes 300 by 150.
    if (bitmap_ && width <= width_ && height <= height_) return;
    SetSize(std::max(width, width_), std::max(height, height_));
}

void OffscreenBitmap::CopyTo(HDC target, int x, int y) const {
    BitBlt(target, x, y, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
}

DibBitmap::DibBitmap(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)), dc_(nullptr) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width_;
    // The negative height puts the top row first. With 32 bits per pixel rows have no padding, so
    // pixel x,y lies at y * width + x.
    bi.bmiHeader.biHeight = -height_; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Stays null if the section could not be created; Clear, MakeOpaque and ToIcon then return
    // early.
    bits_ = static_cast<uint32_t*>(bits);
    if (bits_) Clear();
}

DibBitmap::~DibBitmap() {
    // A bitmap cannot be deleted while a DC holds it, so the original one goes back first.
    if (selected_) SelectObject(dc_.Get(), original_);
}

void DibBitmap::Clear(uint32_t argb) {
    if (!bits_) return;
    GdiFlush();
    std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, argb);
}

void DibBitmap::MakeOpaque(uint32_t keyArgb) {
    if (!bits_) return;
    // GDI may still have batched drawing pending, which must reach the pixels before they are
    // read.
    GdiFlush();
    for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) {
        uint32_t& p = bits_[i];
        // GDI mostly leaves alpha at zero. A pixel in the key colour becomes fully transparent
        // whatever its alpha, 0x00112233 becomes 0xFF112233, and one with alpha already set is
        // kept.
        if ((p & 0x00FFFFFF) == (keyArgb & 0x00FFFFFF))
            p = 0;
        else if ((p >> 24) == 0)
            p |= 0xFF000000u;
    }
}

// Selects the bitmap on demand. ToIcon takes it out again, so ask for the DC anew after that call
// instead of keeping it.
HDC DibBitmap::DC() {
    if (!selected_) {
        original_ = SelectObject(dc_.Get(), bitmap_.Get());
        selected_ = true;
    }
    return dc_.Get();
}

Bitmap DibBitmap::TransparencyMask() const {
    // With a 32-bit colour bitmap the alpha channel decides, the mask only serves callers that
    // ignore alpha (and an image list, which takes a picture without any alpha as opaque).
    int stride = ((width_ + 15) / 16) * 2;
    std::vector<BYTE> mask(static_cast<size_t>(stride) * height_, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if ((bits_[static_cast<size_t>(y) * width_ + x] >> 24) == 0)
                mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    return Bitmap(CreateBitmap(width_, height_, 1, 1, mask.data()));
}

Icon DibBitmap::ToIcon() const {
    if (!bits_) return Icon();
    GdiFlush();
    if (selected_) {
        SelectObject(dc_.Get(), original_); // icon functions want bitmaps not held by a DC
        selected_ = false;
    }
    Bitmap maskBitmap = TransparencyMask();
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = bitmap_.Get();
    info.hbmMask = maskBitmap.Get();
    return Icon(CreateIconIndirect(&info));
}

} // namespace fw
