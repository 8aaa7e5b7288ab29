#include "framework/ThemedMenu_win.h"

#include "framework/ImageList_win.h"
#include "framework/Subclass_win.h"
#include "support/AppError.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <algorithm>

namespace fw {

namespace {

constexpr UINT kGetMenuHandle = 0x01E1; // MN_GETHMENU: the menu a pop-up window shows
constexpr UINT_PTR kPopupSubclassId = 0x4D656E75;

// The stock DC brush takes its colour from the DC, so no brush is created or freed here. The
// colour stays set in the DC afterwards.
void Fill(HDC dc, const RECT& r, Color c) {
    SetDCBrushColor(dc, ToColorRef(c));
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Frame(HDC dc, const RECT& r, Color c) {
    SetDCBrushColor(dc, ToColorRef(c));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Of the menu's text and ground colours, the one that reads better on ground: the glyphs drawn on
// the strip and on a checked item's background.
Color InkOn(Color ground, const MenuElementColors& m) {
    const Color text = ToColorRef(m.popupText), back = ToColorRef(m.popupItem), on = ToColorRef(ground);
    return ContrastRatio(text, on) >= ContrastRatio(back, on) ? m.popupText : m.popupItem;
}

// If the call fails, flat keeps its FALSE and the menus count as not flat.
bool FlatMenus() {
    BOOL flat = FALSE;
    SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    return flat != FALSE;
}

// The pop-up window of a themed menu paints its frame after the system has painted it.
void PaintFrameOf(HWND popup, HDC given) {
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, kGetMenuHandle, 0, 0));
    auto* painter = menu ? dynamic_cast<ThemedMenuPainter*>(PainterOfMenu(menu)) : nullptr;
    if (!painter) return;
    RECT wr;
    GetWindowRect(popup, &wr);
    int n = GetMenuItemCount(menu);
    if (n <= 0) return;
    RECT box{};
    bool any = false;
    for (int i = 0; i < n; ++i) {
        RECT r;
        if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r)) continue;
        if (!any) box = r;
        else UnionRect(&box, &box, &r);
        any = true;
    }
    if (!any) return;
    OffsetRect(&box, -wr.left, -wr.top);
    HDC dc = given ? given : GetWindowDC(popup);
    painter->DrawPopupFrame(dc, wr.right - wr.left, wr.bottom - wr.top, FromRECT(box),
                            painter->PictureColumn(ImagesOfMenu(menu), DpiOfMenu(menu))); // as wide as the items'
    if (!given) ReleaseDC(popup, dc);
}

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_NCDESTROY) {
        // The message is still in progress, so this only marks the link as removed; the chain
        // drops it after the message has run through.
        RemoveSubclass(h, PopupProc, kPopupSubclassId);
        return DefSubclass(h, msg, wp, lp);
    }
    LRESULT r = DefSubclass(h, msg, wp, lp);
    // An exception must not travel through the system code that called this procedure.
    try {
        if (msg == WM_PAINT || msg == WM_NCPAINT || msg == WM_SHOWWINDOW || msg == WM_WINDOWPOSCHANGED)
            PaintFrameOf(h, nullptr);
        else if (msg == WM_PRINT)
            PaintFrameOf(h, reinterpret_cast<HDC>(wp));
    } catch (...) {
        HandleCurrentException();
    }
    return r;
}

// Every pop-up menu window of this thread is watched from its creation.
LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
    // The hook is called before the window gets its first messages, so the subclass is in place
    // for its first painting.
    if (code == HCBT_CREATEWND) {
        HWND h = reinterpret_cast<HWND>(wp);
        wchar_t cls[16] = {};
        GetClassNameW(h, cls, 16);
        // This is the system's class name for menu windows. A name longer than the buffer arrives
        // cut to 15 characters and cannot match.
        if (lstrcmpW(cls, L"#32768") == 0) SetSubclass(h, PopupProc, kPopupSubclassId, 0);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

void WatchPopupWindows() {
    // A static is initialised once, so later painters add no second hook. It covers only the
    // thread that got here first.
    static HHOOK hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    (void)hook;
}

} // namespace

ThemedMenuPainter::ThemedMenuPainter(const MenuPainterColors& colors) : colors_(colors) {
    WatchPopupWindows();
}

// Worked out on each call, so a change of the light flag or of the system's flat menus shows at
// the next painting.
MenuElementColors ThemedMenuPainter::Elements() const {
    return MenuColorsFor(colors_, MenuLightFlag(), FlatMenus());
}

std::optional<Color> ThemedMenuPainter::MenuBackground(bool menuBar) const {
    MenuElementColors m = Elements();
    return menuBar ? m.barItem : m.popupItem;
}

Size ThemedMenuPainter::Measure(const MenuItem& item, const std::wstring& caption, bool menuBar,
                                const ImageList* images, int dpi) {
    Size s = SystemMenuPainter::Measure(item, caption, menuBar, images, dpi);
    if (menuBar || item.IsSeparator()) return s;
    // Draw ends every item's text (and shortcut) before the strip's width, which outgrows the
    // system painter's right margin in tall items (120 dpi with 24-pixel pictures).
    const int strip = SubmenuStripWidth(s.height);
    s.width += std::max(strip - ScaleValueAt(16, dpi), 0);
    // Room for the strip and the arrow of an item that opens a submenu.
    if (item.Count() > 0) s.width += strip / 2;
    return s;
}

void ThemedMenuPainter::DrawPopupFrame(HDC dc, int width, int height, const Rect& items, int column) const {
    MenuElementColors m = Elements();
    RECT outer{0, 0, width, height};
    // The DC may be the caller's, so the clipping set below has to be undone at the end.
    int saved = SaveDC(dc);
    ExcludeClipRect(dc, items.left, items.top, items.right, items.bottom);
    // Outside the items: the rows above and below and the right-hand columns in the frame colours,
    // the picture column carried on to the left edge.
    Fill(dc, outer, m.frameRows);
    // The fills leave the outermost pixel to the border. In a window 200 wide with items from 3 to
    // 197, the left strip covers 1 to 3, the right one 197 to 199, and the border takes columns 0
    // and 199.
    RECT left{1, 1, std::min(items.left, width - 1), height - 1};
    Fill(dc, left, colors_.pictureColumn);
    RECT rightCols{std::max(items.right, 1), 1, width - 1, height - 1};
    Fill(dc, rightCols, m.frameColumns);
    RECT topRows{1, 1, width - 1, std::min<int>(items.top, height - 1)};
    RECT bottomRows{1, std::max<int>(items.bottom, 1), width - 1, height - 1};
    // These pieces overlap the rows above and below the items, so they are filled after them to
    // let the picture column run through.
    RECT topCol{items.left, topRows.top, std::min(items.left + column, width - 1), topRows.bottom};
    RECT bottomCol{items.left, bottomRows.top, std::min(items.left + column, width - 1), bottomRows.bottom};
    Fill(dc, topRows, m.frameRows);
    Fill(dc, bottomRows, m.frameRows);
    Fill(dc, topCol, colors_.pictureColumn);
    Fill(dc, bottomCol, colors_.pictureColumn);
    // Last, because the first fill covered the border's pixels too.
    Frame(dc, outer, colors_.popupBorder);
    RestoreDC(dc, saved);
}

void ThemedMenuPainter::PaintBarItem(HDC dc, const RECT& rc, const BarItemKey& k) {
    Fill(dc, rc, k.ground);
    if (k.framed) Frame(dc, rc, k.frame);
    SetBkMode(dc, TRANSPARENT);
    SelectGuard font(dc, k.font);
    RECT r = rc;
    const UINT flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER | (k.noAccel ? DT_HIDEPREFIX : 0);
    if (k.copy) {
        RECT copy = r;
        OffsetRect(&copy, 1, 1);
        SetTextColor(dc, k.highlightCopy);
        DrawTextW(dc, k.caption.c_str(), static_cast<int>(k.caption.size()), &copy, flags);
    }
    SetTextColor(dc, k.ink);
    DrawTextW(dc, k.caption.c_str(), static_cast<int>(k.caption.size()), &r, flags);
}

void ThemedMenuPainter::DrawBarItem(const MenuItemDraw& d, const MenuElementColors& m) {
    const RECT rc = ToRECT(d.rect);
    BarItemKey k;
    k.caption = d.caption;
    k.width = rc.right - rc.left;
    k.height = rc.bottom - rc.top;
    k.dpi = d.dpi;
    k.open = d.selected;
    k.hot = d.hot && !k.open;
    k.disabled = d.disabled;
    k.noAccel = d.noAccel;
    // Colours resolved: a system colour that changes changes the key.
    k.ground = ToColorRef(k.open ? m.barOpen : k.hot ? m.barHotFill : m.barItem);
    k.framed = k.open || k.hot;
    k.frame = k.framed ? ToColorRef(k.open ? m.barOpenFrame : m.barHotFrame) : 0;
    k.ink = ToColorRef(d.disabled ? m.disabledText : m.canvasText);
    k.copy = d.disabled && m.disabledHighlightCopy;
    k.highlightCopy = k.copy ? GetSysColor(COLOR_BTNHIGHLIGHT) : 0;
    k.font = MenuFont(false, d.dpi);
    if (k.width <= 0 || k.height <= 0) return;

    auto it = std::find_if(barPictures_.begin(), barPictures_.end(),
                           [&](const BarPicture& p) { return p.item == &d.item; });
    if (it == barPictures_.end()) {
        // Items that are gone leave their pictures behind: a bar has a handful of items, and a
        // reused address finds a key that does not match.
        if (barPictures_.size() >= 32) barPictures_.clear();
        barPictures_.push_back(BarPicture{&d.item, {}, std::make_unique<OffscreenBitmap>()});
        it = barPictures_.end() - 1;
    }
    OffscreenBitmap& bitmap = *it->bitmap;
    if (!(it->key == k) || bitmap.Width() != k.width || bitmap.Height() != k.height) {
        bitmap.SetSize(k.width, k.height);
        if (!bitmap.DC() || bitmap.Width() != k.width || bitmap.Height() != k.height) {
            it->key = {};
            PaintBarItem(d.dc, rc, k); // no picture to keep: painted in place
            return;
        }
        PaintBarItem(bitmap.DC(), RECT{0, 0, k.width, k.height}, k);
        it->key = std::move(k);
    }
    bitmap.CopyTo(d.dc, rc.left, rc.top);
}

void ThemedMenuPainter::Draw(const MenuItemDraw& d) {
    HDC dc = d.dc;
    RECT rc = ToRECT(d.rect);
    MenuElementColors m = Elements();
    if (d.menuBar) {
        // The last item also paints the bar beyond it: not every system fills a menu bar with
        // the menu's background brush.
        MenuItem* parent = d.item.Parent();
        if (parent && parent->Count() > 0 && &parent->Item(parent->Count() - 1) == &d.item)
            if (HWND owner = WindowFromDC(dc)) {
                MENUBARINFO bar{};
                bar.cbSize = sizeof(bar);
                RECT wr;
                if (GetMenuBarInfo(owner, OBJID_MENU, 0, &bar) && GetWindowRect(owner, &wr)) {
                    RECT beyond{rc.right, rc.top, bar.rcBar.right - wr.left, rc.bottom};
                    if (beyond.right > beyond.left) Fill(dc, beyond, m.barItem);
                }
            }
        DrawBarItem(d, m);
        return;
    }

    // The canvas as the painting starts.
    Fill(dc, rc, m.canvas);
    SetTextColor(dc, ToColorRef(m.canvasText));
    SetBkMode(dc, TRANSPARENT);

    auto drawText = [&](const std::wstring& text, RECT r, UINT flags, Color color) {
        if (d.disabled) {
            if (m.disabledHighlightCopy) {
                RECT copy = r;
                OffsetRect(&copy, 1, 1);
                SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &copy, flags);
            }
            color = m.disabledText;
        }
        SetTextColor(dc, ToColorRef(color));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    };

    int column = PictureColumnWidth(d.images, d.dpi);
    bool lit = d.selected && !d.item.IsSeparator() && !d.disabled;
    RECT pictures{rc.left, rc.top, rc.left + column, rc.bottom};
    RECT rest{rc.left + column, rc.top, rc.right, rc.bottom};
    Fill(dc, pictures, colors_.pictureColumn);
    Fill(dc, rest, m.popupItem);
    if (d.item.IsSeparator()) {
        int y = (rc.top + rc.bottom) / 2;
        RECT line{rc.left + column + ScaleValueAt(6, d.dpi), y, rc.right, y + 1};
        Fill(dc, line, colors_.separator);
        ExcludeClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
        return;
    }
    if (lit) {
        Fill(dc, rc, colors_.selectionFill);
        Frame(dc, rc, colors_.selectionFrame);
    }
    // The strip of an item that opens a submenu.
    int stripWidth = SubmenuStripWidth(rc.bottom - rc.top);
    bool strip = d.hasSubmenu && ((m.strip == SubmenuStrip::Selected && lit) ||
                                  (m.strip == SubmenuStrip::Unselected && !lit));
    RECT stripRect{rc.right - stripWidth, rc.top, rc.right, rc.bottom};
    if (strip) Fill(dc, stripRect, m.stripColor);

    // The picture (on its checked background when checked) or a check mark as large as the
    // pictures, which follow the window's dpi.
    int imageIndex = d.item.ImageIndex();
    bool picture = d.images && imageIndex >= 0;
    int s = d.images ? d.images->Size() : MulDiv(GetSystemMetrics(SM_CYMENUCHECK), d.dpi, ScreenDpi());
    int x = rc.left + (column - s) / 2, y = rc.top + (rc.bottom - rc.top - s) / 2;
    const Color checkedBack = lit ? colors_.checkedBackSelected : colors_.checkedBack;
    if (d.checked) {
        const int margin = ScaleValueAt(2, d.dpi);
        RECT back{x - margin, y - margin, x + s + margin, y + s + margin};
        Fill(dc, back, checkedBack);
        Frame(dc, back, colors_.selectionFrame);
    }
    if (picture) {
        d.images->Draw(dc, imageIndex, x, y, !d.disabled);
    } else if (d.checked) {
        Color ink = d.disabled ? m.disabledText : InkOn(checkedBack, m);
        DrawGlyph(dc, Rect{x, y, x + s, y + s}, d.radio ? Glyph::Bullet : Glyph::Check, ink);
    }

    SelectGuard font(dc, MenuFont(d.isDefault, d.dpi));
    RECT text{rc.left + column + ScaleValueAt(6, d.dpi), rc.top,
              rc.right - std::max(stripWidth, ScaleValueAt(16, d.dpi)), rc.bottom};
    UINT flags = DT_SINGLELINE | DT_VCENTER | (d.noAccel ? DT_HIDEPREFIX : 0);
    Color ink = m.popupText;
    drawText(d.caption, text, flags | DT_LEFT, ink);
    if (!d.shortcut.empty()) drawText(d.shortcut, text, flags | DT_RIGHT | DT_NOPREFIX, ink);
    if (d.hasSubmenu) {
        // Our own arrow, in the menu's colour that reads on what lies under it; the system's would
        // be drawn in its colours over the strip.
        int a = std::max(3, static_cast<int>(rc.bottom - rc.top) / 4);
        int cx = static_cast<int>(rc.right) - stripWidth / 2, cy = static_cast<int>(rc.top + rc.bottom) / 2;
        POINT pts[3] = {{cx - a / 2, cy - a}, {cx - a / 2, cy + a}, {cx + a / 2, cy}};
        Color arrow = d.disabled ? m.disabledText : InkOn(strip ? m.stripColor : lit ? colors_.selectionFill : m.popupItem, m);
        SetDCBrushColor(dc, ToColorRef(arrow));
        SetDCPenColor(dc, ToColorRef(arrow));
        SelectGuard b(dc, GetStockObject(DC_BRUSH));
        SelectGuard p(dc, GetStockObject(DC_PEN));
        Polygon(dc, pts, 3);
    }
    ExcludeClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
}

} // namespace fw
