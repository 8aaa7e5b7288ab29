// GDI helpers: the handle owners of support/Handles_win.h under the framework's names, a small
// Canvas, and off-screen and 32-bit bitmaps.
#pragma once

#include "framework/Types.h"
#include "support/Handles_win.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace fw {

class ImageList;

COLORREF ToColorRef(Color color); // system colours resolved to their current RGB

using win::Bitmap;
using win::Brush;
using win::Font;
using win::GdiObject;
using win::Icon;
using win::MemoryDC;
using win::PaintDC;
using win::Pen;
using win::Region;
using win::SelectGuard;
using win::WindowDC;

// An icon resource at the given pixel size: the group's frame of that size, else a larger frame
// scaled down, so a small one is never stretched.
Icon LoadIconResource(const wchar_t* name, int size);
// The system's small-icon size (tray, title bar, menus) for a dpi; 0: the screen's.
int SmallIconSizeAt(int dpi);

// A font described at 96 dpi, made for dpi (0: the system's; scaled = false: height in pixels as
// given, points still follow dpi).
Font CreateFontFromSpec(const FontSpec& spec, bool scaled = true, int dpi = 0);
// The LOGFONT height CreateFontFromSpec uses.
int FontPixelHeight(const FontSpec& spec, bool scaled = true, int dpi = 0);

// Small symbols drawn with lines and polygons, centred in a box (no symbol font needed).
enum class Glyph { Check, Bullet, Cross, DownArrow };
void DrawGlyph(HDC dc, const Rect& box, Glyph glyph, Color color);

inline RECT ToRECT(const Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}
inline Rect FromRECT(const RECT& r) {
    return Rect{r.left, r.top, r.right, r.bottom};
}

// Drawing on a DC with a font, a font colour, a brush (solid colour or clear) and a pen. The DC's
// state is restored when the canvas ends. Text drawn with a clear brush has a transparent background.
class Canvas {
public:
    // Fonts are made for dpi (0: the system's): a window's canvas takes the window's.
    explicit Canvas(HDC dc, int dpi = 0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Handle() const { return dc_; }

    const FontSpec& GetFont() const { return font_; }
    void SetFont(const FontSpec& font);
    void SetFontName(const std::wstring& name);
    void SetFontSize(int points);
    void SetFontStyle(unsigned style);
    Color FontColor() const { return fontColor_; }
    void SetFontColor(Color color);
    void SetBrushColor(Color color); // makes the brush solid
    void SetBrushClear(bool clear);
    void SetPenColor(Color color);
    void SetPenWidth(int width);

    void FillRect(const Rect& r); // with the brush colour (nothing when clear)
    void FillRect(const Rect& r, Color color);
    void FrameRect(const Rect& r, Color color); // one-pixel outline inside r
    void Rectangle(const Rect& r);              // pen outline, brush inside
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // DrawTextExW with DT_ flags; r receives the calculated rectangle with DT_CALCRECT. Returns the height.
    int DrawText(const std::wstring& text, Rect& r, UINT flags);
    Size TextExtent(const std::wstring& text);
    int TextWidth(const std::wstring& text) { return TextExtent(text).width; }
    int TextHeight(const std::wstring& text) { return TextExtent(text).height; }
    void Draw(const ImageList& images, int index, int x, int y, bool enabled = true);

private:
    void ApplyFont();
    void ApplyText();

    HDC dc_;
    int saved_;
    int dpi_;
    FontSpec font_;
    Font hfont_;
    bool fontDirty_ = true;
    Color fontColor_ = colors::WindowText;
    Color brushColor_ = colors::Window;
    bool brushClear_ = false;
    Color penColor_ = colors::Black;
    int penWidth_ = 1;
    Pen pen_;
};

// A memory DC with a screen-compatible bitmap, for flicker-free painting: draw into DC(), then
// CopyTo the target.
class OffscreenBitmap {
public:
    OffscreenBitmap();
    void SetSize(int width, int height);    // a new bitmap only when the size changes
    void EnsureSize(int width, int height); // grows only: for a buffer shared by many painters
    HDC DC() const { return dc_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void CopyTo(HDC target, int x, int y) const;

private:
    MemoryDC dc_;
    Bitmap bitmap_;
    HGDIOBJ original_ = nullptr;
    int width_ = 0, height_ = 0;
};

// A top-down 32-bit DIB with straight alpha, for pictures drawn in code. Pixels are 0xAARRGGBB.
class DibBitmap {
public:
    DibBitmap(int width, int height);
    ~DibBitmap();
    DibBitmap(const DibBitmap&) = delete;
    DibBitmap& operator=(const DibBitmap&) = delete;
    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Bits() { return bits_; }
    const uint32_t* Bits() const { return bits_; }
    uint32_t& Pixel(int x, int y) { return bits_[static_cast<size_t>(y) * width_ + x]; }
    void Clear(uint32_t argb = 0);
    // Pixels GDI drew (alpha 0) become opaque; fully transparent ones marked by key stay clear.
    void MakeOpaque(uint32_t keyArgb);
    HBITMAP Handle() const { return bitmap_.Get(); }
    HDC DC(); // a memory DC with the bitmap selected, for GDI drawing
    Icon ToIcon() const;
    // A monochrome mask with the fully transparent pixels set.
    Bitmap TransparencyMask() const;

private:
    int width_, height_;
    uint32_t* bits_ = nullptr;
    Bitmap bitmap_;
    MemoryDC dc_;
    mutable HGDIOBJ original_ = nullptr;
    mutable bool selected_ = false;
};

} // namespace fw
