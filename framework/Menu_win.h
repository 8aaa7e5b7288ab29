// Menus: a menu bar (MainMenu), context and tray menus (PopupMenu), and their items. An item has its
// own caption or follows an action; separators, submenus, radio groups, check marks, a default item,
// pictures from an image list. Items are painted by a MenuPainter (owner drawn) so themes can paint
// light and dark menus; without a painter they are plain system menus. Automatic accelerator letters
// can be switched on and off per menu.
#pragma once

#include "framework/Action.h"
#include "framework/Gdi_win.h"
#include "framework/Types.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class ImageList;
class Menu;
class MenuItem;

struct MenuItemDraw {
    HDC dc;
    Rect rect;
    const MenuItem& item;
    const std::wstring& caption; // with the accelerator mark the menu gave it
    std::wstring shortcut;       // its text, or empty
    const ImageList* images;
    int dpi; // the menu's
    bool menuBar = false, selected = false, hot = false, disabled = false, checked = false, radio = false;
    bool isDefault = false, hasSubmenu = false, noAccel = false;
};

class MenuPainter {
public:
    virtual ~MenuPainter() = default;
    // The size of an item at the menu's dpi; caption as in MenuItemDraw.
    virtual Size Measure(const MenuItem& item, const std::wstring& caption, bool menuBar, const ImageList* images,
                         int dpi) = 0;
    virtual void Draw(const MenuItemDraw& draw) = 0;
    // The colour behind the items, or nullopt for the system's.
    virtual std::optional<Color> MenuBackground(bool /*menuBar*/) const { return std::nullopt; }
};

// Draws items the way the system's own menus look, in the system colours.
class SystemMenuPainter : public MenuPainter {
public:
    Size Measure(const MenuItem& item, const std::wstring& caption, bool menuBar, const ImageList* images,
                 int dpi) override;
    void Draw(const MenuItemDraw& draw) override;

protected:
    // The system's menu font made for dpi.
    HFONT MenuFont(bool bold, int dpi);
    int PictureColumnWidth(const ImageList* images, int dpi) const;

private:
    Font font_, bold_;
    int fontDpi_ = 0;
    int systemExtra_ = 0; // what the system adds to an owner-drawn item's width
};

class MenuItem : public ActionObserver {
public:
    MenuItem() = default;
    explicit MenuItem(const std::wstring& caption);
    explicit MenuItem(Action& action);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    MenuItem& Add(const std::wstring& caption);
    MenuItem& Add(Action& action);
    MenuItem& AddSeparator();
    MenuItem& Insert(int index, std::unique_ptr<MenuItem> item);
    void Clear();
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem& Item(int index) const { return *children_[static_cast<size_t>(index)]; }
    MenuItem* Parent() const { return parent_; }
    MenuItem* Find(const std::wstring& name); // this item or one below it
    Menu* OwnerMenu() const;

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& hint) { hint_ = hint; }
    const std::wstring& Name() const { return name_; }
    void SetName(const std::wstring& name) { name_ = name; }
    intptr_t Tag() const { return tag_; }
    void SetTag(intptr_t tag) { tag_ = tag; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked); // checking a radio item unchecks the others of its group
    int RadioGroup() const { return radioGroup_; }
    void SetRadioGroup(int group); // 0: no radio item
    bool IsDefault() const { return default_; }
    void SetDefault(bool on);
    const fw::Shortcut& Shortcut() const { return shortcut_; }
    void SetShortcut(const fw::Shortcut& shortcut);
    bool IsSeparator() const { return caption_ == L"-"; }
    Action* GetAction() const { return action_; }
    void SetAction(Action* action);

    std::function<void(MenuItem&)> OnClick;
    // Executes the action (when bound), else OnClick.
    void Click();

    UINT Id() const { return id_; }
    HMENU SubmenuHandle() const { return sub_; }
    const std::wstring& DisplayCaption() const { return display_; }

    void ActionChanged(const Action& action) override;
    void ActionDestroyed(const Action& action) override;

private:
    friend class Menu;
    void Changed();
    void Rebuild();
    void EnsureSubmenu();
    void CopyFromAction();
    bool ExecuteShortcut(const fw::Shortcut& shortcut);

    std::wstring caption_, hint_, name_, display_;
    intptr_t tag_ = 0;
    int imageIndex_ = -1;
    bool enabled_ = true, visible_ = true, checked_ = false, default_ = false;
    int radioGroup_ = 0;
    fw::Shortcut shortcut_;
    Action* action_ = nullptr;
    MenuItem* parent_ = nullptr;
    Menu* menu_ = nullptr; // set on the root item only
    std::vector<std::unique_ptr<MenuItem>> children_;
    HMENU sub_ = nullptr;
    UINT id_ = 0;
};

class Menu {
public:
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    MenuItem& Items() { return root_; }
    HMENU Handle() const { return root_.sub_; }
    MenuPainter* Painter() const { return painter_; }
    void SetPainter(MenuPainter* painter); // null: plain system menus
    const ImageList* Images() const { return images_; }
    void SetImages(const ImageList* images);
    bool AutoHotkeys() const { return autoHotkeys_; }
    void SetAutoHotkeys(bool on);
    // The dpi its items are measured and drawn at: a menu bar's window's, the monitor's a pop-up
    // opens on. A change measures the items again.
    int Dpi() const;
    void SetDpi(int dpi);
    virtual bool IsMenuBar() const = 0;
    // Items with a shortcut of their own (not through an action).
    bool ExecuteShortcut(const Shortcut& shortcut) { return root_.ExecuteShortcut(shortcut); }
    void Rebuild();
    virtual void Rebuilt() {}

protected:
    explicit Menu(HMENU handle);

private:
    MenuItem root_;
    MenuPainter* painter_;
    const ImageList* images_ = nullptr;
    bool autoHotkeys_ = true;
    int dpi_ = 0; // 0: the system's
    Brush background_, popupBackground_;
};

class MainMenu : public Menu {
public:
    MainMenu();
    bool IsMenuBar() const override { return true; }
    void SetOwnerWindow(HWND owner);
    void Rebuilt() override;

private:
    HWND owner_ = nullptr;
};

class PopupMenu : public Menu {
public:
    PopupMenu();
    bool IsMenuBar() const override { return false; }
    // Shows the menu at a screen point and runs the chosen item. owner gets the drawing messages;
    // the application window when null (as for the tray menu). The menu takes the dpi of the
    // point's monitor before OnPopup, which may pick pictures for it.
    void Popup(Point screen, HWND owner = nullptr);
    std::function<void()> OnPopup;
};

MenuPainter& DefaultMenuPainter();
// The painter of the menu (bar or pop-up, at any level) with that handle; null for plain system
// menus and menus that are not ours.
MenuPainter* PainterOfMenu(HMENU menu);
// The pictures of the menu with that handle (at any level); null when it has none or is not ours.
const ImageList* ImagesOfMenu(HMENU menu);
// The dpi of the menu with that handle (at any level); the system's when it is not ours.
int DpiOfMenu(HMENU menu);

// The framework's window procedure calls these for menu messages.
bool DispatchMenuCommand(UINT id);
bool MeasureMenuItem(MEASUREITEMSTRUCT& mis);
bool DrawMenuItem(DRAWITEMSTRUCT& dis);
bool HandleMenuChar(WORD ch, WORD flags, HMENU menu, LRESULT& result);

} // namespace fw
