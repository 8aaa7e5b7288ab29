#include "framework/Menu_win.h"

#include "framework/Application_win.h"
#include "framework/ImageList_win.h"
#include "framework/MenuText.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <algorithm>
#include <map>
#include <set>

namespace fw {

namespace {
// Command identifiers of menu items: above the controls' identifiers, below the system commands.
constexpr UINT kFirstId = 0x8000, kLastId = 0xEFFF;

// Holds an item from its insertion into a parent until its destructor; root items have no
// identifier and are not in it.
std::map<UINT, MenuItem*>& ItemsById() {
    static std::map<UINT, MenuItem*> items;
    return items;
}

// Has the root items too, unlike the map by identifier, so the handle of a whole bar or pop-up can
// be looked up.
std::map<HMENU, MenuItem*>& ItemsBySubmenu() {
    static std::map<HMENU, MenuItem*> items;
    return items;
}

// Goes round the range from the last identifier given, so one just freed is not handed out again
// at once. Gives 0 when all 28672 (0x8000 to 0xEFFF) are in use.
UINT NewId() {
    static UINT next = kFirstId;
    auto& items = ItemsById();
    for (UINT tries = 0; tries <= kLastId - kFirstId; ++tries) {
        UINT id = next;
        next = next >= kLastId ? kFirstId : next + 1;
        if (!items.count(id)) return id;
    }
    return 0;
}

// Compares addresses without following the pointer, so item data left over from a destroyed item
// is not read through.
MenuItem* LiveItem(ULONG_PTR data) {
    for (auto& [id, item] : ItemsById())
        if (reinterpret_cast<ULONG_PTR>(item) == data) return item;
    return nullptr;
}

// True for the direct children of a menu bar's root; items deeper down sit in pop-ups, even though
// their OwnerMenu is the bar.
bool IsBarItem(const MenuItem& item) {
    MenuItem* parent = item.Parent();
    Menu* menu = parent ? parent->OwnerMenu() : nullptr;
    return menu && menu->IsMenuBar() && parent->Parent() == nullptr;
}
} // namespace

MenuPainter& DefaultMenuPainter() {
    static SystemMenuPainter painter;
    return painter;
}

// ---- MenuItem ----

MenuItem::MenuItem(const std::wstring& caption) : caption_(caption) {}

MenuItem::MenuItem(Action& action) {
    SetAction(&action);
}

// Does not rebuild the parent, which must have dropped its entry for this item before; Remove and
// Clear see to that. A root's handle, passed in by Menu, is destroyed here too.
MenuItem::~MenuItem() {
    if (action_) action_->RemoveObserver(*this);
    if (id_) ItemsById().erase(id_);
    if (sub_) {
        // Detach the children's submenus first: DestroyMenu would destroy them along.
        while (GetMenuItemCount(sub_) > 0) RemoveMenu(sub_, 0, MF_BYPOSITION);
        children_.clear();
        ItemsBySubmenu().erase(sub_);
        DestroyMenu(sub_);
    }
}

MenuItem& MenuItem::Add(const std::wstring& caption) {
    return Insert(Count(), std::make_unique<MenuItem>(caption));
}

MenuItem& MenuItem::Add(Action& action) {
    return Insert(Count(), std::make_unique<MenuItem>(action));
}

MenuItem& MenuItem::AddSeparator() {
    return Insert(Count(), std::make_unique<MenuItem>(L"-"));
}

// Takes ownership; the returned reference stays good until the item is destroyed. An index out of
// range is clamped, so -1 puts the item first and a large one puts it last.
MenuItem& MenuItem::Insert(int index, std::unique_ptr<MenuItem> item) {
    EnsureSubmenu();
    item->parent_ = this;
    if (!item->id_) {
        item->id_ = NewId();
        ItemsById()[item->id_] = item.get();
    }
    index = std::clamp(index, 0, Count());
    MenuItem& ref = *item;
    children_.insert(children_.begin() + index, std::move(item));
    Rebuild();
    // This item just got a submenu: its own entry in the parent must point at it.
    if (Count() == 1 && parent_) parent_->Rebuild();
    return ref;
}

void MenuItem::Clear() {
    // RemoveMenu detaches submenus without destroying them, which leaves that to the children's
    // destructors, run next.
    if (sub_)
        while (GetMenuItemCount(sub_) > 0) RemoveMenu(sub_, 0, MF_BYPOSITION);
    children_.clear();
    Rebuild();
    if (parent_) parent_->Rebuild();
}

MenuItem* MenuItem::Find(const std::wstring& name) {
    if (name_ == name) return this;
    for (auto& c : children_)
        if (MenuItem* found = c->Find(name)) return found;
    return nullptr;
}

// Null while the tree hangs under no menu's root; callers then do without painter and pictures.
Menu* MenuItem::OwnerMenu() const {
    const MenuItem* item = this;
    while (item->parent_) item = item->parent_;
    return item->menu_;
}

// Makes the handle at the first insertion. A menu's root already has the one its constructor was
// given.
void MenuItem::EnsureSubmenu() {
    if (sub_) return;
    sub_ = CreatePopupMenu();
    ItemsBySubmenu()[sub_] = this;
}

void MenuItem::SetCaption(const std::wstring& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed();
}

void MenuItem::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    imageIndex_ = index;
    Changed();
}

void MenuItem::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed();
}

void MenuItem::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed();
}

// Siblings are cleared through the field, not through SetChecked, so the level is rebuilt once.
// Unchecking a radio item does not check another.
void MenuItem::SetChecked(bool checked) {
    bool siblingsChanged = false;
    if (checked && radioGroup_ != 0 && parent_)
        for (auto& c : parent_->children_)
            if (c.get() != this && c->radioGroup_ == radioGroup_ && c->checked_) {
                c->checked_ = false;
                siblingsChanged = true;
            }
    // An item already checked still needs a rebuild when a sibling was checked as well.
    if (checked == checked_ && !siblingsChanged) return;
    checked_ = checked;
    Changed();
}

void MenuItem::SetRadioGroup(int group) {
    if (group == radioGroup_) return;
    radioGroup_ = group;
    Changed();
}

void MenuItem::SetDefault(bool on) {
    if (on == default_) return;
    default_ = on;
    Changed();
}

void MenuItem::SetShortcut(const fw::Shortcut& shortcut) {
    if (shortcut == shortcut_) return;
    shortcut_ = shortcut;
    Changed();
}

// The action is not owned. With null the item stops following but keeps the values it copied last.
void MenuItem::SetAction(Action* action) {
    if (action_ == action) return;
    if (action_) action_->RemoveObserver(*this);
    action_ = action;
    if (action_) {
        action_->AddObserver(*this);
        CopyFromAction();
    }
    Changed();
}

// Overwrites what was set by hand on a bound item, so such values last until the action next
// reports a change.
void MenuItem::CopyFromAction() {
    caption_ = action_->Caption();
    hint_ = action_->Hint();
    imageIndex_ = action_->ImageIndex();
    enabled_ = action_->Enabled();
    visible_ = action_->Visible();
    checked_ = action_->Checked();
    shortcut_ = action_->Shortcut();
}

void MenuItem::ActionChanged(const Action&) {
    CopyFromAction();
    Changed();
}

// Clearing the pointer keeps the destructor, SetAction and Click from reaching the dead action.
// Caption and state keep their last values.
void MenuItem::ActionDestroyed(const Action&) {
    action_ = nullptr;
}

// A bound item goes straight to Execute, whatever enabled_ says, and does not reach OnClick.
void MenuItem::Click() {
    if (action_) {
        action_->Execute();
        return;
    }
    if (enabled_ && OnClick) OnClick(*this);
}

// Searches depth first and stops at the first match. Returning right after Click matters: the
// handler may change children_, which would break the loops still running.
bool MenuItem::ExecuteShortcut(const fw::Shortcut& shortcut) {
    for (auto& c : children_) {
        if (!c->action_ && c->visible_ && c->enabled_ && !c->shortcut_.Empty() && c->shortcut_ == shortcut &&
            c->OnClick) {
            c->Click();
            return true;
        }
        if (c->ExecuteShortcut(shortcut)) return true;
    }
    return false;
}

// An item's entry lives in its parent's native menu, so that level is refilled; without a parent
// there is nothing to update.
void MenuItem::Changed() {
    if (parent_) parent_->Rebuild();
}

// Refills this level alone; submenus are attached by handle and keep their contents. Entries
// follow the order of the visible children, and HandleMenuChar counts positions on that basis.
void MenuItem::Rebuild() {
    if (!sub_) return;
    while (GetMenuItemCount(sub_) > 0) RemoveMenu(sub_, 0, MF_BYPOSITION);
    Menu* menu = OwnerMenu();
    MenuPainter* painter = menu ? menu->Painter() : nullptr;
    const ImageList* images = menu ? menu->Images() : nullptr;

    std::vector<MenuItem*> shown;
    for (auto& c : children_)
        if (c->visible_) shown.push_back(c.get());
    std::vector<std::wstring> captions;
    for (MenuItem* c : shown) captions.push_back(c->caption_);
    // Hidden items take no part, so their letters are free for the visible ones; showing or hiding
    // an item can therefore move the automatic letters.
    if (menu && menu->AutoHotkeys()) captions = AssignHotkeys(captions);

    UINT position = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        MenuItem* c = shown[i];
        // The painter and HandleMenuChar both read this text, so the letter drawn is the one the
        // keyboard answers to.
        c->display_ = captions[i];
        std::wstring text = MenuItemText(c->display_, c->shortcut_);
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_DATA;
        mii.fType = c->IsSeparator() ? MFT_SEPARATOR : 0;
        if (c->radioGroup_) mii.fType |= MFT_RADIOCHECK;
        if (painter) mii.fType |= MFT_OWNERDRAW;
        if (!c->IsSeparator()) {
            mii.fMask |= MIIM_STRING;
            // Windows copies the text during the insertion, so the local string may go at the end
            // of the loop body.
            mii.dwTypeData = text.data();
        }
        mii.fState =
            (c->enabled_ ? 0 : MFS_DISABLED) | (c->checked_ ? MFS_CHECKED : 0) | (c->default_ ? MFS_DEFAULT : 0);
        mii.wID = c->id_;
        mii.dwItemData = reinterpret_cast<ULONG_PTR>(c);
        // An item whose children were all removed still has sub_ and would open an empty pop-up
        // without the second test.
        if (c->sub_ && !c->children_.empty()) {
            mii.fMask |= MIIM_SUBMENU;
            mii.hSubMenu = c->sub_;
        }
        if (!painter && images && c->imageIndex_ >= 0 && !c->IsSeparator()) {
            mii.fMask |= MIIM_BITMAP;
            mii.hbmpItem = HBMMENU_CALLBACK; // drawn from the image list in WM_DRAWITEM
        }
        InsertMenuItemW(sub_, position++, TRUE, &mii);
    }
    // The root level alone reports, since a change further down does not alter what a menu bar
    // shows.
    if (!parent_ && menu) menu->Rebuilt();
}

// ---- Menu ----

Menu::Menu(HMENU handle) : painter_(&DefaultMenuPainter()) {
    // The root owns the handle from here on. Having it set also keeps EnsureSubmenu from making a
    // second one.
    root_.sub_ = handle;
    root_.menu_ = this;
    ItemsBySubmenu()[handle] = &root_;
}

Menu::~Menu() = default;

// The painter is not owned and must stay alive while it is set. Setting the same one again is not
// skipped: it refreshes all levels and the background colours.
void Menu::SetPainter(MenuPainter* painter) {
    painter_ = painter;
    Rebuild();
}

void Menu::SetImages(const ImageList* images) {
    images_ = images;
    Rebuild();
}

void Menu::SetAutoHotkeys(bool on) {
    if (on == autoHotkeys_) return;
    autoHotkeys_ = on;
    Rebuild();
}

void Menu::Rebuild() {
    // Children first, so the entries of each level point at finished submenus.
    std::function<void(MenuItem&)> walk = [&](MenuItem& item) {
        for (int i = 0; i < item.Count(); ++i) walk(item.Item(i));
        item.Rebuild();
    };
    walk(root_);
    // The colour behind the items and, for system-drawn menus with pictures, room for them.
    std::optional<Color> back = painter_ ? painter_->MenuBackground(IsMenuBar()) : std::nullopt;
    const bool hasBack = back.has_value();
    const Color backColor = back.value_or(0);
    Brush& brush = background_;
    MENUINFO mi{};
    mi.cbSize = sizeof(mi);
    // The background is part of the mask even without a colour, so the null hbrBack then replaces
    // a brush set earlier.
    mi.fMask = MIM_BACKGROUND | MIM_STYLE | MIM_APPLYTOSUBMENUS;
    // MNS_CHECKORBMP puts check marks and pictures in one column; a painter lays out its own.
    mi.dwStyle = painter_ ? 0 : MNS_CHECKORBMP;
    if (hasBack) {
        // The brush is a member because the menu goes on using it after SetMenuInfo returns.
        brush.Reset(CreateSolidBrush(ToColorRef(backColor)));
        mi.hbrBack = brush.Get();
    }
    SetMenuInfo(root_.sub_, &mi);
    // The pop-ups of a menu bar may have a colour of their own.
    std::optional<Color> popupBack = painter_ && IsMenuBar() ? painter_->MenuBackground(false) : std::nullopt;
    // The call above passed the bar's settings down to the pop-ups, so their own colour has to
    // come after it, and is needed just when it differs.
    if (popupBack && (!hasBack || popupBack.value_or(0) != backColor)) {
        popupBackground_.Reset(CreateSolidBrush(ToColorRef(popupBack.value_or(0))));
        MENUINFO pi{};
        pi.cbSize = sizeof(pi);
        pi.fMask = MIM_BACKGROUND | MIM_APPLYTOSUBMENUS;
        pi.hbrBack = popupBackground_.Get();
        // Starting below the root leaves the bar's brush alone, and MIM_APPLYTOSUBMENUS reaches
        // the deeper levels. The style is not in this mask and stays as set above.
        for (int i = 0; i < root_.Count(); ++i)
            if (HMENU sub = root_.Item(i).SubmenuHandle(); sub && root_.Item(i).Count() > 0) SetMenuInfo(sub, &pi);
    }
}

int Menu::Dpi() const {
    return dpi_ > 0 ? dpi_ : ScreenDpi();
}

void Menu::SetDpi(int dpi) {
    if (dpi == Dpi()) return;
    dpi_ = dpi;
    Rebuild();
}

MainMenu::MainMenu() : Menu(CreateMenu()) {}

void MainMenu::SetOwnerWindow(HWND owner) {
    owner_ = owner;
    if (owner) SetDpi(WindowDpi(owner));
}

// Windows does not redraw a visible bar by itself when its menu changes.
void MainMenu::Rebuilt() {
    if (owner_) DrawMenuBar(owner_);
}

PopupMenu::PopupMenu() : Menu(CreatePopupMenu()) {}

void PopupMenu::Popup(Point screen, HWND owner) {
    SetDpi(MonitorDpi(MonitorFromPoint(POINT{screen.x, screen.y}, MONITOR_DEFAULTTONEAREST)));
    if (OnPopup) OnPopup();
    HWND o = owner ? owner : App().Handle();
    // A menu of a window that is not in front (the tray's) closes on a click elsewhere only when
    // its owner is the foreground window.
    if (GetForegroundWindow() != o && !IsWindowVisible(o)) SetForegroundWindow(o);
    UINT cmd = static_cast<UINT>(TrackPopupMenuEx(
        Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, o, nullptr));
    PostMessageW(o, WM_NULL, 0, 0);
    if (cmd) DispatchMenuCommand(cmd);
}

// Submenus are registered by handle too, so a pop-up at any depth leads through its item up to the
// root and its painter.
MenuPainter* PainterOfMenu(HMENU handle) {
    auto it = ItemsBySubmenu().find(handle);
    if (it == ItemsBySubmenu().end()) return nullptr;
    Menu* menu = it->second->OwnerMenu();
    return menu ? menu->Painter() : nullptr;
}

const ImageList* ImagesOfMenu(HMENU handle) {
    auto it = ItemsBySubmenu().find(handle);
    if (it == ItemsBySubmenu().end()) return nullptr;
    Menu* menu = it->second->OwnerMenu();
    return menu ? menu->Images() : nullptr;
}

int DpiOfMenu(HMENU handle) {
    auto it = ItemsBySubmenu().find(handle);
    Menu* menu = it == ItemsBySubmenu().end() ? nullptr : it->second->OwnerMenu();
    return menu ? menu->Dpi() : ScreenDpi();
}

// ---- messages ----

bool DispatchMenuCommand(UINT id) {
    auto it = ItemsById().find(id);
    if (it == ItemsById().end()) return false;
    // The iterator is not touched after Click, whose handler may remove the item and with it the
    // map entry.
    it->second->Click();
    return true;
}

bool MeasureMenuItem(MEASUREITEMSTRUCT& mis) {
    MenuItem* item = LiveItem(mis.itemData);
    if (!item) return false;
    Menu* menu = item->OwnerMenu();
    const ImageList* images = menu ? menu->Images() : nullptr;
    MenuPainter* painter = menu ? menu->Painter() : nullptr;
    if (!painter) { // the picture of a system-drawn item
        int s = images ? images->Size() : 16;
        mis.itemWidth = static_cast<UINT>(s);
        mis.itemHeight = static_cast<UINT>(s);
        return true;
    }
    Size s = painter->Measure(*item, item->DisplayCaption(), IsBarItem(*item), images, menu->Dpi());
    mis.itemWidth = static_cast<UINT>(std::max(s.width, 0));
    mis.itemHeight = static_cast<UINT>(std::max(s.height, 1));
    return true;
}

bool DrawMenuItem(DRAWITEMSTRUCT& dis) {
    MenuItem* item = LiveItem(dis.itemData);
    if (!item) return false;
    Menu* menu = item->OwnerMenu();
    const ImageList* images = menu ? menu->Images() : nullptr;
    MenuPainter* painter = menu ? menu->Painter() : nullptr;
    if (!painter) {
        if (images) {
            int s = images->Size();
            int y = dis.rcItem.top + (dis.rcItem.bottom - dis.rcItem.top - s) / 2;
            images->Draw(dis.hDC, item->ImageIndex(), dis.rcItem.left, y, (dis.itemState & ODS_DISABLED) == 0);
        }
        return true;
    }
    MenuItemDraw d{dis.hDC, FromRECT(dis.rcItem), *item, item->DisplayCaption(), ShortcutText(item->Shortcut()),
                   images,  menu->Dpi()};
    d.menuBar = IsBarItem(*item);
    d.selected = (dis.itemState & ODS_SELECTED) != 0;
    d.hot = (dis.itemState & ODS_HOTLIGHT) != 0;
    d.disabled = (dis.itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    d.checked = item->Checked();
    d.radio = item->RadioGroup() != 0;
    d.isDefault = item->IsDefault();
    d.hasSubmenu = item->Count() > 0;
    d.noAccel = (dis.itemState & ODS_NOACCEL) != 0;
    painter->Draw(d);
    return true;
}

// Owner-drawn entries leave the search for a typed letter to the program. With "Open", a hidden
// item, a separator and "Exit" marked at E, typing e answers position 2: the hidden item has no
// entry, the separator has one.
bool HandleMenuChar(WORD ch, WORD, HMENU menu, LRESULT& result) {
    auto it = ItemsBySubmenu().find(menu);
    if (it == ItemsBySubmenu().end()) return false;
    MenuItem* owner = it->second;
    Menu* m = owner->OwnerMenu();
    if (!m || !m->Painter()) return false; // system-drawn items have their text: Windows finds them
    std::wstring key = LowerCase(std::wstring(1, static_cast<wchar_t>(ch)));
    int position = 0;
    for (int i = 0; i < owner->Count(); ++i) {
        MenuItem& c = owner->Item(i);
        if (!c.Visible()) continue;
        if (!c.IsSeparator() && key.size() == 1 && HotkeyOf(c.DisplayCaption()) == key[0]) {
            result = MAKELRESULT(position, MNC_EXECUTE);
            return true;
        }
        ++position;
    }
    return false;
}

// ---- SystemMenuPainter ----

namespace {
// A system metric (at the system's dpi) at dpi.
int MetricAt(int index, int dpi) {
    return MulDiv(GetSystemMetrics(index), dpi, ScreenDpi());
}

// The room the system adds to every owner-drawn pop-up item, at the system's dpi: Windows adds a
// check mark's width less one, Wine twice the menu font's average character width (as
// GdiGetCharDimensions counts it). They differ at some dpis (26 and 24 at 192); taking back the
// lesser leaves no item narrower than it was measured on either.
int OwnerDrawnExtraWidth(const LOGFONTW& systemMenuFont) {
    Font font(CreateFontIndirectW(&systemMenuFont));
    WindowDC screen(nullptr);
    SelectGuard guard(screen.Get(), font.Get());
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32W(screen.Get(), letters, 52, &size);
    const int average = (size.cx / 26 + 1) / 2;
    return std::min(GetSystemMetrics(SM_CXMENUCHECK) - 1, 2 * average);
}
} // namespace

HFONT SystemMenuPainter::MenuFont(bool bold, int dpi) {
    if (!font_ || fontDpi_ != dpi) {
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof(ncm);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        systemExtra_ = OwnerDrawnExtraWidth(ncm.lfMenuFont);
        ncm.lfMenuFont.lfHeight = MulDiv(ncm.lfMenuFont.lfHeight, dpi, ScreenDpi());
        font_.Reset(CreateFontIndirectW(&ncm.lfMenuFont));
        ncm.lfMenuFont.lfWeight = FW_BOLD;
        bold_.Reset(CreateFontIndirectW(&ncm.lfMenuFont));
        fontDpi_ = dpi;
    }
    return bold ? bold_.Get() : font_.Get();
}

int SystemMenuPainter::PictureColumnWidth(const ImageList* images, int dpi) const {
    int s = std::max(images ? images->Size() : 0, MetricAt(SM_CXMENUCHECK, dpi));
    return s + ScaleValueAt(8, dpi);
}

Size SystemMenuPainter::Measure(const MenuItem& item, const std::wstring& caption, bool menuBar,
                                const ImageList* images, int dpi) {
    auto scaled = [dpi](int n) { return ScaleValueAt(n, dpi); };
    if (item.IsSeparator()) return Size{0, scaled(9)};
    WindowDC screen(nullptr);
    SelectGuard guard(screen.Get(), MenuFont(item.IsDefault(), dpi));
    RECT r{0, 0, 0, 0};
    DrawTextW(screen.Get(), caption.c_str(), static_cast<int>(caption.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    int textWidth = r.right - r.left, textHeight = r.bottom - r.top;
    if (menuBar) return Size{textWidth + scaled(12), MetricAt(SM_CYMENU, dpi)};
    int width = PictureColumnWidth(images, dpi) + scaled(6) + textWidth + scaled(16);
    std::wstring shortcut = ShortcutText(item.Shortcut());
    if (!shortcut.empty()) {
        RECT s{0, 0, 0, 0};
        DrawTextW(screen.Get(), shortcut.c_str(), static_cast<int>(shortcut.size()), &s, DT_CALCRECT | DT_SINGLELINE);
        width += scaled(24) + (s.right - s.left);
    }
    // The system adds room for a check mark to every owner-drawn item; the picture column has it already.
    width -= systemExtra_;
    int height =
        std::max({textHeight + scaled(6), (images ? images->Size() : 0) + scaled(4), MetricAt(SM_CYMENU, dpi)});
    return Size{width, height};
}

void SystemMenuPainter::Draw(const MenuItemDraw& d) {
    HDC dc = d.dc;
    RECT rc = ToRECT(d.rect);
    BOOL flat = FALSE;
    SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    if (d.menuBar) {
        bool lit = d.selected || d.hot;
        int back = lit ? (flat ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT) : (flat ? COLOR_MENUBAR : COLOR_MENU);
        FillRect(dc, &rc, GetSysColorBrush(back));
        SelectGuard guard(dc, MenuFont(false, d.dpi));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(d.disabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        DrawTextW(dc, d.caption.c_str(), static_cast<int>(d.caption.size()), &rc,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | (d.noAccel ? DT_HIDEPREFIX : 0));
        return;
    }
    bool lit = d.selected && !d.item.IsSeparator();
    FillRect(dc, &rc, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_MENU));
    int column = PictureColumnWidth(d.images, d.dpi);
    if (d.item.IsSeparator()) {
        RECT line{rc.left + column, (rc.top + rc.bottom) / 2 - 1, rc.right - ScaleValueAt(2, d.dpi),
                  (rc.top + rc.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    // The picture column: the picture (framed when checked) or a check mark.
    int imageIndex = d.item.ImageIndex();
    if (d.images && imageIndex >= 0) {
        int s = d.images->Size();
        int x = rc.left + (column - s) / 2, y = rc.top + (rc.bottom - rc.top - s) / 2;
        if (d.checked) {
            RECT frame{x - 2, y - 2, x + s + 2, y + s + 2};
            FillRect(dc, &frame, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        d.images->Draw(dc, imageIndex, x, y, !d.disabled);
    } else if (d.checked) {
        Rect box{rc.left, rc.top, rc.left + column, rc.bottom};
        int s = d.images ? d.images->Size() : MetricAt(SM_CYMENUCHECK, d.dpi); // as large as the pictures
        box = Rect{box.left + (box.Width() - s) / 2, box.top + (box.Height() - s) / 2, 0, 0};
        box.right = box.left + s;
        box.bottom = box.top + s;
        Color ink = d.disabled ? colors::GrayText : lit ? colors::HighlightText : colors::MenuText;
        DrawGlyph(dc, box, d.radio ? Glyph::Bullet : Glyph::Check, ink);
    }
    SelectGuard guard(dc, MenuFont(d.isDefault, d.dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(d.disabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT text{rc.left + column + ScaleValueAt(6, d.dpi), rc.top, rc.right - ScaleValueAt(16, d.dpi), rc.bottom};
    UINT flags = DT_SINGLELINE | DT_VCENTER | (d.noAccel ? DT_HIDEPREFIX : 0);
    DrawTextW(dc, d.caption.c_str(), static_cast<int>(d.caption.size()), &text, flags | DT_LEFT);
    if (!d.shortcut.empty())
        DrawTextW(dc, d.shortcut.c_str(), static_cast<int>(d.shortcut.size()), &text, flags | DT_RIGHT | DT_NOPREFIX);
}

} // namespace fw
