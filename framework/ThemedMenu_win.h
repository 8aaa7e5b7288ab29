// The themed menu painter (XP look): a picture column, a framed selection, framed pictures of
// checked items, and a pop-up frame of its own; light or dark as MenuLightFlag says. Any menu can
// take one (SetPainter); null paints plain system menus.
#pragma once

#include "framework/Look.h"
#include "framework/Menu_win.h"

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
    MenuPainterColors colors_;
};

} // namespace fw
