// The themed menu painter (XP look): a picture column, a framed selection, framed pictures of
// checked items, and a pop-up frame of its own; light or dark as MenuLightFlag says. Any menu can
// take one (SetPainter); null paints plain system menus.
#pragma once

#include "framework/Gdi_win.h"
#include "framework/Look.h"
#include "framework/Menu_win.h"

#include <memory>
#include <vector>

namespace fw {

class ThemedMenuPainter : public SystemMenuPainter {
public:
    explicit ThemedMenuPainter(const MenuPainterColors& colors);
    const MenuPainterColors& Colors() const { return colors_; }
    // What the flag paints now.
    MenuElementColors Elements() const;

    Size Measure(const MenuItem& item, const std::wstring& caption, bool menuBar, const ImageList* images,
                 int dpi) override;
    void Draw(const MenuItemDraw& draw) override;
    std::optional<Color> MenuBackground(bool menuBar) const override;
    // The frame of a pop-up window of width x height showing items within itemsBox (window
    // coordinates); the picture column is on the left.
    void DrawPopupFrame(HDC dc, int width, int height, const Rect& itemsBox, int pictureColumn) const;
    int PictureColumn(const ImageList* images, int dpi) const { return PictureColumnWidth(images, dpi); }

private:
    // Everything a menu-bar item's pixels follow from: a picture made with one key is the item's
    // picture for as long as the key stays the same.
    struct BarItemKey {
        std::wstring caption;
        int width = 0, height = 0, dpi = 0;
        bool open = false, hot = false, disabled = false, noAccel = false;
        COLORREF ground = 0, frame = 0, ink = 0, highlightCopy = 0;
        bool framed = false, copy = false;
        HFONT font = nullptr;
        bool operator==(const BarItemKey&) const = default;
    };
    struct BarPicture {
        const MenuItem* item = nullptr;
        BarItemKey key;
        std::unique_ptr<OffscreenBitmap> bitmap;
    };
    void DrawBarItem(const MenuItemDraw& draw, const MenuElementColors& m);
    static void PaintBarItem(HDC dc, const RECT& r, const BarItemKey& key);

    MenuPainterColors colors_;
    // The bar's items as last painted: Wine paints the whole frame, menu bar included, at each
    // change of the window's title, which the main window's clock makes each second.
    std::vector<BarPicture> barPictures_;
};

} // namespace fw
