// The themes on screen: open menus painted by mipMain and mipDark, sampled against the painter
// tables and the light and night colours of the flag; the message box in light, night and
// high-contrast mode; Night Mode twice.
#include "ui/KxMessage.h"
#include "ui/KxMessage_win.h"
#include "ui/Themes.h"
#include "ui/Themes_win.h"
#include "ui/Pictures_win.h"
#include "support/KxLibWindows_win.h"

#include "framework/Application_win.h"
#include "framework/Controls_win.h"
#include "framework/Form_win.h"
#include "framework/ImageList_win.h"
#include "framework/Look_win.h"
#include "framework/Menu_win.h"
#include "framework/Timer_win.h"
#include "settings/MemorySettings.h"
#include "settings/ProgramOptions.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace fwtest;

namespace {

// The options over the test's store.
ProgramOptions* StoreOptions() {
    static ProgramOptions options;
    options = ProgramOptions(Settings);
    return &options;
}

COLORREF C(fw::Color c) {
    return fw::ToColorRef(c);
}

// Pictures for a look are left in the build folder.
std::wstring ShotPath(const std::string& name) {
    // Widens the name one char at a time, which is right for plain ASCII names such as
    // "menu-light" or "box-night".
    return BuildFolder() + L"\\" + std::wstring(name.begin(), name.end()) + L".bmp";
}

// Shows a popup menu, runs the steps one after the other while it is open (each after the menu
// had time to paint), then closes it.
void WhileOpen(fw::PopupMenu& menu, std::vector<std::function<void(HWND window, HMENU handle)>> steps) {
    // Each run of the function starts a timer whose callback starts the next run, so the function
    // sits in a shared_ptr that the callbacks can still reach after the call that scheduled them
    // has ended.
    auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [&menu, steps, next](size_t i) {
        // With two steps the first runs after about 250 ms, the second after 500 ms, and the menu
        // closes after 750 ms.
        fw::Timer::After(250, [&menu, steps, next, i] {
            // #32768 is the window class Windows gives to popup menus, so the open menu is found
            // without asking the framework for its handle.
            HWND window = FindWindowW(L"#32768", nullptr);
            // Past the last step, or when no menu window turned up, the menu is ended, so that
            // Popup returns and the test can fail on its empty picture instead of hanging.
            if (i < steps.size() && window) {
                steps[i](window, menu.Handle());
                (*next)(i + 1);
            } else {
                EndMenu();
            }
        });
    };
    (*next)(0);
    // The first timer must be running before this call, because the steps run while the menu is
    // open. The steps write into the caller's locals, which the caller reads once the menu is
    // closed.
    menu.Popup(fw::Point{120, 120});
}

// Turns an item's screen rectangle into one relative to the menu window's corner, the origin of
// the captured picture. An item at screen x 123 in a window at x 120 gets left = 3.
RECT ItemRect(HWND window, HMENU menu, int index) {
    RECT r{};
    // For a popup menu a null window makes Windows look up the menu's own window; a menu bar needs
    // its form's handle instead.
    GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), &r);
    RECT w{};
    GetWindowRect(window, &w);
    OffsetRect(&r, -w.left, -w.top);
    return r;
}

// The keys are posted, not sent: the menu's own message loop takes them from the queue after the
// calling step has returned. Their effect therefore shows in the next step's picture, not in the
// current one.
void PressDown(HWND window) {
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 1);
    // The bits of a key release: repeat count 1, key was down before, key is now going up.
    PostMessageW(window, WM_KEYUP, VK_DOWN, 0xC0000001);
}

// The width of a text's ink drawn unclipped in the system's menu font, black on white.
int InkWidthOf(const std::wstring& text) {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    fw::Font font(CreateFontIndirectW(&ncm.lfMenuFont));
    fw::WindowDC screen(nullptr);
    fw::MemoryDC dc(screen.Get());
    RECT r{0, 0, 0, 0};
    fw::SelectGuard f(dc.Get(), font.Get());
    DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    OffsetRect(&r, 4, 4);
    fw::Bitmap bitmap(CreateCompatibleBitmap(screen.Get(), r.right + 8, r.bottom + 8));
    fw::SelectGuard b(dc.Get(), bitmap.Get());
    RECT all{0, 0, r.right + 8, r.bottom + 8};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc.Get(), RGB(0, 0, 0));
    SetBkMode(dc.Get(), TRANSPARENT);
    DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOCLIP);
    int left = all.right, right = 0;
    for (int y = 0; y < all.bottom; ++y)
        for (int x = 0; x < all.right; ++x)
            if (GetPixel(dc.Get(), x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    return std::max(0, right - left);
}

// One run of the menu tests. The painter is borrowed, not owned; the name ends up in both the
// picture files and the test's name, so it must be made of letters, digits or underscores.
struct MenuCase {
    bool light;
    fw::ThemedMenuPainter* painter;
    const char* name;
};

// Builds one menu with an item of each kind. The tests address them by position: 0 has a picture,
// 1 is checked, 2 is the separator, 3 is disabled and 4 opens a submenu. A new item in between
// shifts those indices and the count of Down presses.
class ThemedMenus : public ::testing::TestWithParam<MenuCase> {
protected:
    void SetUp() override {
        EnsureApp();
        // The flag is shared by all menus, so TearDown sets it back to light; otherwise the night
        // run would leave it dark for whichever test comes next.
        fw::SetMenuLightFlag(GetParam().light);
        images.AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        menu.SetImages(&images);
        open = &menu.Items().Add(L"Open");
        open->SetImageIndex(0);
        checked = &menu.Items().Add(L"Always on Top");
        checked->SetChecked(true);
        menu.Items().AddSeparator();
        disabled = &menu.Items().Add(L"Cancel Snooze");
        disabled->SetEnabled(false);
        snooze = &menu.Items().Add(L"Snooze");
        snooze->Add(L"5 minutes");
        menu.SetPainter(GetParam().painter);
    }
    void TearDown() override { fw::SetMenuLightFlag(true); }

    // Declared before the menu, which is given its address: members are destroyed in reverse
    // order, so the list outlives the menu.
    fw::ImageList images{16};
    fw::PopupMenu menu;
    fw::MenuItem *open = nullptr, *checked = nullptr, *disabled = nullptr, *snooze = nullptr;
};

// Takes two pictures of the same menu, one with nothing selected and one with the submenu item
// selected, and samples single pixels in both. The rectangles measured in the first step serve
// both pictures.
TEST_P(ThemedMenus, OpenMenuShowsThePainterTableAndTheFlagsColours) {
    const fw::MenuPainterColors& p = GetParam().painter->Colors();
    const fw::MenuElementColors m = GetParam().painter->Elements();
    const bool light = GetParam().light;
    ScreenPixels first, second;
    RECT item0{}, item1{}, separator{}, sub{}, window{};
    WhileOpen(menu, {[&](HWND w, HMENU h) {
                         first = CaptureWindow(w);
                         GetWindowRect(w, &window);
                         item0 = ItemRect(w, h, 0);
                         item1 = ItemRect(w, h, 1);
                         separator = ItemRect(w, h, 2);
                         // Index 4 is reached with four presses, not five: the separator has an
                         // index but the selection skips it, while the disabled item is a stop
                         // like the others.
                         sub = ItemRect(w, h, 4);
                         // Down to the submenu item: Open, Always on Top, Cancel Snooze, Snooze.
                         for (int i = 0; i < 4; ++i) PressDown(w);
                     },
                     [&](HWND w, HMENU) {
                         second = CaptureWindow(w);
                         first.SaveBmp(ShotPath(std::string("menu-") + GetParam().name));
                         second.SaveBmp(ShotPath(std::string("menu-selected-") + GetParam().name));
                     }});
    // Without a menu the pictures are empty and the rectangles all zero, so the test stops here
    // instead of sampling nothing.
    ASSERT_GT(first.Width(), 0) << "no menu showed";
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int midY = (item0.top + item0.bottom) / 2;

    // The frame: the border, then two inner rows at top and bottom, two inner columns on the right.
    EXPECT_EQ(first.At(width / 2, 0), C(p.popupBorder));
    for (int y : {1, 2, height - 2, height - 3}) EXPECT_EQ(first.At(width / 2, y), C(m.frameRows)) << y;
    // Sampled at the height of the first item, well away from the frame rows at top and bottom.
    for (int x : {width - 2, width - 3}) EXPECT_EQ(first.At(x, midY), C(m.frameColumns)) << x;

    // An item: the picture column on the left, the item background right of it.
    EXPECT_EQ(first.At(item0.left + 1, item0.top + 1), C(p.pictureColumn));
    EXPECT_EQ(first.At(item0.right - 20, item0.top + 1), C(m.popupItem));
    // A checked item without picture: its check mark on the checked background.
    EXPECT_GT(first.Count(RECT{item1.left, item1.top, item1.left + 30, item1.bottom}, C(p.checkedBack)), 20);
    EXPECT_GT(first.Count(separator, C(p.separator)), 20);
    // The text reads on the item background.
    COLORREF ink = first.Ink(RECT{item0.left + 30, item0.top, item0.right - 30, item0.bottom}, C(m.popupItem));
    EXPECT_GE(Contrast(ink, C(m.popupItem)), 4.5);

    // The submenu strip: as wide as 0.75 of the item height, on unselected items in dark menus and
    // on the selected item in light ones.
    const int stripWidth = fw::SubmenuStripWidth(sub.bottom - sub.top);
    const int subMid = (sub.top + sub.bottom) / 2;
    const int inStrip = sub.right - stripWidth + 1, beforeStrip = sub.right - stripWidth - 2;
    if (light) {
        // In the light menu the strip cannot be told from its item until the item is selected;
        // then it takes the frame's colour beside the lighter fill.
        EXPECT_EQ(first.At(inStrip, sub.top + 2), C(m.popupItem));
        EXPECT_EQ(second.At(inStrip, sub.top + 2), C(p.selectionFrame));
        EXPECT_EQ(second.At(beforeStrip, sub.top + 2), C(p.selectionFill));
    } else {
        // In the night menu it is the other way round: the strip stands out while unselected and
        // merges with the fill once selected.
        EXPECT_EQ(first.At(inStrip, sub.top + 2), C(p.checkedBack));
        EXPECT_EQ(first.At(beforeStrip, sub.top + 2), C(m.popupItem));
        EXPECT_EQ(second.At(inStrip, sub.top + 2), C(p.selectionFill));
    }
    EXPECT_EQ(second.At(sub.left, subMid), C(p.selectionFrame)); // the selection's frame
    EXPECT_EQ(second.At(sub.left + 4, sub.top + 2), C(p.selectionFill));
}

TEST_P(ThemedMenus, MenuBarItemsAndTheOpenItem) {
    const fw::MenuElementColors m = GetParam().painter->Elements();
    fw::FormOptions o;
    o.caption = L"Menu bar";
    o.clientWidth = 300;
    o.clientHeight = 80;
    auto form = fw::CreateForm<fw::Form>(o);
    fw::MainMenu bar;
    bar.Items().Add(L"File").Add(L"Exit");
    bar.Items().Add(L"Help").Add(L"About");
    bar.SetPainter(GetParam().painter);
    form->SetMenu(&bar);
    form->Show();
    form->BringToFront();
    EXPECT_TRUE(PumpUntilSteady(form->Handle()));
    RECT w{}, file{}, help{};
    GetWindowRect(form->Handle(), &w);
    auto itemRect = [&](int i) {
        RECT r{};
        GetMenuItemRect(form->Handle(), bar.Handle(), static_cast<UINT>(i), &r);
        OffsetRect(&r, -w.left, -w.top);
        return r;
    };
    file = itemRect(0);
    help = itemRect(1);
    ScreenPixels closed = CaptureWindow(form->Handle()), opened;
    // Keyboard into the menu bar, then down into the first menu; each step when the menu loop (it
    // runs inside the posted command) shows the last one done: the bar tracked, the menu open and
    // the bar painted so.
    int step = 0, same = 0;
    fw::Timer watch{20};
    watch.OnTimer = [&] {
        GUITHREADINFO gi{};
        gi.cbSize = sizeof(gi);
        GetGUIThreadInfo(GetCurrentThreadId(), &gi);
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (step == 0 && (gi.flags & GUI_INMENUMODE)) {
            PostMessageW(form->Handle(), WM_KEYDOWN, VK_DOWN, 1);
            step = 1;
        } else if (step == 1 && popup && IsWindowVisible(popup)) {
            ScreenPixels now = CaptureWindow(form->Handle());
            bool equal = now.Width() == opened.Width() && now.Height() == opened.Height();
            for (int y = 0; equal && y < now.Height(); ++y)
                for (int x = 0; equal && x < now.Width(); ++x) equal = now.At(x, y) == opened.At(x, y);
            same = equal ? same + 1 : 0;
            opened = std::move(now);
            if (same >= 3) {
                step = 2;
                EndMenu();
            }
        }
    };
    watch.SetEnabled(true);
    PostMessageW(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_TRUE(PumpUntil([&] { return step == 2; })) << "the menu did not open";
    watch.SetEnabled(false);
    closed.SaveBmp(ShotPath(std::string("bar-") + GetParam().name));
    opened.SaveBmp(ShotPath(std::string("bar-open-") + GetParam().name));
    EXPECT_EQ(closed.At(help.left + 2, help.top + 2), C(m.barItem));
    EXPECT_EQ(closed.At(help.right + 20, help.top + 2), C(m.barItem)); // the bar beyond its items
    COLORREF ink = closed.Ink(file, C(m.barItem));
    EXPECT_GE(Contrast(ink, C(m.barItem)), 4.5);
    ASSERT_GT(opened.Width(), 0);
    EXPECT_EQ(opened.At(file.left, (file.top + file.bottom) / 2), C(m.barOpenFrame));
    EXPECT_EQ(opened.At(file.left + 2, file.top + 2), C(m.barOpen));
    form->SetMenu(nullptr);
}

// The bar's items are painted from pictures kept per item. After each change that alters an
// item's look (a look switch, a new caption, a disabled item, another dpi, the item lit by the
// keyboard and back), the bar shows the same pixels as a new bar in that state painted by a new
// painter of the same colours, which has kept nothing yet.
TEST_P(ThemedMenus, MenuBarKeepsNoStalePicture) {
    const bool light = GetParam().light;
    struct Bar {
        std::unique_ptr<fw::Form> form;
        fw::MainMenu menu;
        fw::MenuItem *file = nullptr, *help = nullptr;
    };
    auto makeBar = [](fw::MenuPainter* painter, int top, const std::function<void(Bar&)>& state) {
        auto bar = std::make_unique<Bar>();
        fw::FormOptions o;
        o.caption = L"Menu bar";
        o.clientWidth = 300;
        o.clientHeight = 60;
        bar->form = fw::CreateForm<fw::Form>(o);
        bar->file = &bar->menu.Items().Add(L"File");
        bar->file->Add(L"Exit");
        bar->help = &bar->menu.Items().Add(L"Help");
        bar->help->Add(L"About");
        bar->menu.SetPainter(painter);
        bar->form->SetMenu(&bar->menu); // takes the window's dpi: the state comes after
        if (state) state(*bar);
        SetWindowPos(bar->form->Handle(), nullptr, 40, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        bar->form->Show();
        return bar;
    };
    auto barPixels = [](Bar& bar) {
        EXPECT_TRUE(PumpUntilSteady(bar.form->Handle()));
        MENUBARINFO info{};
        info.cbSize = sizeof(info);
        GetMenuBarInfo(bar.form->Handle(), OBJID_MENU, 0, &info);
        return ScreenPixels(info.rcBar);
    };
    auto groundOf = [](Bar& bar, const ScreenPixels& pixels) {
        RECT item{};
        GetMenuItemRect(bar.form->Handle(), bar.menu.Handle(), 0, &item);
        MENUBARINFO info{};
        info.cbSize = sizeof(info);
        GetMenuBarInfo(bar.form->Handle(), OBJID_MENU, 0, &info);
        return pixels.At(item.left - info.rcBar.left + 2, item.top - info.rcBar.top + 2);
    };

    // Each step changes the kept bar and says how a new bar is made in the same state.
    auto bar = makeBar(GetParam().painter, 40, {});
    struct Step {
        const char* name;
        std::function<void(Bar&)> change; // on the kept bar
        std::function<void(Bar&)> state;  // on a new bar before it is shown
    };
    const Step steps[] = {
        {"first paint", [](Bar&) {}, {}},
        {"look switch",
         [&](Bar& b) {
             fw::SetMenuLightFlag(!light);
             b.menu.Rebuild();
         },
         [&](Bar&) { fw::SetMenuLightFlag(!light); }},
        {"look back",
         [&](Bar& b) {
             fw::SetMenuLightFlag(light);
             b.menu.Rebuild();
         },
         [&](Bar&) { fw::SetMenuLightFlag(light); }},
        {"language", [](Bar& b) { b.file->SetCaption(L"Datei"); }, [](Bar& b) { b.file->SetCaption(L"Datei"); }},
        {"disabled", [](Bar& b) { b.help->SetEnabled(false); }, [](Bar& b) { b.help->SetEnabled(false); }},
        {"dpi", [](Bar& b) { b.menu.SetDpi(144); }, [](Bar& b) { b.menu.SetDpi(144); }},
    };
    std::vector<std::function<void(Bar&)>> states;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ScreenPixels before = barPixels(*bar);
        step.change(*bar);
        if (step.state) states.push_back(step.state);
        fw::ThemedMenuPainter fresh(GetParam().painter->Colors());
        auto reference = makeBar(&fresh, 240, [&](Bar& b) {
            for (auto& s : states) s(b);
        });
        ScreenPixels kept = barPixels(*bar), made = barPixels(*reference);
        EXPECT_EQ(kept.Differing(made), 0);
        EXPECT_EQ(groundOf(*bar, kept), C(GetParam().painter->Elements().barItem));
        if (std::string(step.name) != "first paint") {
            EXPECT_GT(kept.Differing(before), 0) << "nothing changed";
        }
        reference->form->SetMenu(nullptr);
    }

    // Lit by the keyboard (F10), then back: the lit picture does not stay. The watch runs inside
    // the menu loop; it ends the loop after 5 s in any case, so a bar that never lights fails.
    const COLORREF ground = C(GetParam().painter->Elements().barItem);
    const ScreenPixels unlit = barPixels(*bar);
    bool lit = false;
    int ticks = 0;
    fw::Timer watch{20};
    watch.OnTimer = [&] {
        GUITHREADINFO gi{};
        gi.cbSize = sizeof(gi);
        GetGUIThreadInfo(GetCurrentThreadId(), &gi);
        if (!(gi.flags & GUI_INMENUMODE)) return;
        MENUBARINFO info{};
        info.cbSize = sizeof(info);
        GetMenuBarInfo(bar->form->Handle(), OBJID_MENU, 0, &info);
        lit = ScreenPixels(info.rcBar).Differing(unlit) > 0;
        if (lit || ++ticks > 250) EndMenu();
    };
    watch.SetEnabled(true);
    PostMessageW(bar->form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_TRUE(PumpUntil([&] {
        GUITHREADINFO gi{};
        gi.cbSize = sizeof(gi);
        GetGUIThreadInfo(GetCurrentThreadId(), &gi);
        return (lit || ticks > 250) && !(gi.flags & GUI_INMENUMODE);
    }));
    watch.SetEnabled(false);
    EXPECT_TRUE(lit) << "the bar was not lit";
    fw::ThemedMenuPainter fresh(GetParam().painter->Colors());
    auto reference = makeBar(&fresh, 240, [&](Bar& b) {
        for (auto& s : states) s(b);
    });
    ScreenPixels kept = barPixels(*bar), made = barPixels(*reference);
    EXPECT_EQ(kept.Differing(made), 0) << "after the keyboard left the bar";
    EXPECT_EQ(groundOf(*bar, kept), ground);
    reference->form->SetMenu(nullptr);
    bar->form->SetMenu(nullptr);
}

// At the screen's dpi (96 in the shared rig; 144 and 192 in rigs of their own, ui_menu_glyphs_*):
// the program's pictures at the scale's size, a check mark as large, and the submenu arrow and
// the check mark in colours that read on what lies under them. Screenshots menu-dpi-<theme>-<dpi>.
TEST_P(ThemedMenus, PicturesAndGlyphsFollowTheDpiAndReadOnTheirGround) {
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    const int size = MainPictureSize(ScaleFactor());
    const fw::ImageList* pictures = quorvant::SharedPictureList(L"ilMain", size);
    ASSERT_NE(pictures, nullptr);
    ASSERT_EQ(pictures->Size(), size);
    fw::PopupMenu scaled;
    scaled.SetImages(pictures);
    fw::MenuItem& night = scaled.Items().Add(L"Night Mode");
    night.SetImageIndex(31);
    scaled.Items().Add(L"Always on Top").SetChecked(true);
    scaled.Items().Add(L"Arrange by").Add(L"Time (Ascending)");
    scaled.SetPainter(GetParam().painter);
    const fw::MenuPainterColors& p = GetParam().painter->Colors();
    const fw::MenuElementColors m = GetParam().painter->Elements();
    ScreenPixels shot;
    RECT picture{}, check{}, sub{};
    WhileOpen(scaled, {[&](HWND w, HMENU h) {
        shot = CaptureWindow(w);
        picture = ItemRect(w, h, 0);
        check = ItemRect(w, h, 1);
        sub = ItemRect(w, h, 2);
    }});
    ASSERT_GT(shot.Width(), 0) << "no menu showed";
    shot.SaveBmp(ShotPath("menu-dpi-" + std::string(GetParam().name) + "-" + std::to_string(ScreenDpi())));
    // The extent of the pixels of an area that differ from its ground.
    auto extent = [&](const RECT& area, COLORREF ground) {
        RECT box{area.right, area.bottom, area.left, area.top};
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (shot.At(x, y) != ground) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return SIZE{std::max<LONG>(0, box.right - box.left), std::max<LONG>(0, box.bottom - box.top)};
    };
    const int column = size + ScaleValue(8);
    // The moon fills most of its square.
    SIZE moon = extent(RECT{picture.left, picture.top, picture.left + column, picture.bottom}, C(p.pictureColumn));
    // The picture column runs on through the frame's rows above the items, as wide as the items'.
    EXPECT_EQ(shot.At(picture.left + column - 2, picture.top - 1), C(p.pictureColumn));
    EXPECT_GE(moon.cx, size * 3 / 4);
    EXPECT_LE(moon.cx, size);
    // The widest item's caption shows whole: its ink as wide as the caption drawn unclipped in the
    // menu's font (the last letter was cut where the text room came out narrower than measured).
    RECT caption{check.left + column + 1, check.top + 1, check.right - 1, check.bottom - 1};
    EXPECT_GE(extent(caption, C(m.popupItem)).cx, InkWidthOf(L"Always on Top")) << "caption cut";
    // The check mark on its background square, as large as the pictures, reads on it.
    const int cx = check.left + column / 2, cy = (check.top + check.bottom) / 2;
    RECT box{cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2};
    EXPECT_EQ(shot.Dominant(box), C(p.checkedBack));
    SIZE tick = extent(box, C(p.checkedBack));
    EXPECT_GE(tick.cx, size / 2 + 1) << "check mark";
    EXPECT_GE(Contrast(shot.Ink(box, C(p.checkedBack)), C(p.checkedBack)), 4.5);
    // The submenu arrow at the item's right end: as tall as a third of the item, readable on the
    // strip in night mode and on the menu's ground in light mode.
    const int stripWidth = fw::SubmenuStripWidth(sub.bottom - sub.top);
    RECT end{sub.right - stripWidth + 1, sub.top + 1, sub.right - 1, sub.bottom - 1};
    const COLORREF ground = C(GetParam().light ? m.popupItem : p.checkedBack);
    EXPECT_EQ(shot.Dominant(end), ground);
    SIZE arrow = extent(end, ground);
    EXPECT_GE(arrow.cy, (sub.bottom - sub.top) / 3);
    COLORREF ink = shot.Ink(end, ground);
    EXPECT_GE(Contrast(ink, ground), 4.5);
    EXPECT_TRUE(ink == C(m.popupText) || ink == C(m.popupItem)) << std::hex << ink; // the menu's colours
}

// Runs each menu test twice, pairing the flag with the painter that belongs to it.
INSTANTIATE_TEST_SUITE_P(Painters, ThemedMenus,
                         ::testing::Values(MenuCase{true, &MainMenuPainter(), "light"},
                                           MenuCase{false, &DarkMenuPainter(), "night"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spin box's and the drop-down's arrows at the screen's dpi in both skins: the spin box's
// arrow column as wide as 16 pixels scaled, each arrow 8 pixels wide scaled (less its tip's
// rounding), readable on its ground. Run at 144 and 192 dpi too (ui_menu_glyphs_*).
TEST(Arrows, PicturesAndGlyphsFollowTheDpiInSpinBoxesAndDropDowns) {
    EnsureApp();
    for (const std::wstring& skin : {fw::looks::Office2019Colorful, fw::looks::Office2019Black}) {
        SCOPED_TRACE(std::string(skin.begin(), skin.end()));
        fw::SelectSkin(skin);
        fw::FormOptions o;
        o.caption = L"Arrows";
        o.clientWidth = 300;
        o.clientHeight = 100;
        auto form = fw::CreateForm<fw::Form>(o);
        auto spin = std::make_unique<fw::SpinEdit>(*form, fw::SpinEditParams{.bounds = {16, 16, 97, 21}});
        auto combo = std::make_unique<fw::ComboBox>(
            *form, fw::ComboBoxParams{.bounds = {16, 56, 150, 21}, .items = {L"Stop timer"}, .itemIndex = 0});
        fw::TakeLook(*form, fw::LookScope::Client);
        form->Show();
        form->BringToFront();
        EXPECT_TRUE(PumpUntilSteady(form->Handle()));
        auto widthOfInk = [](const ScreenPixels& shot, const RECT& area, COLORREF ground) {
            int left = area.right, right = area.left;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    if (Contrast(shot.At(x, y), ground) >= 3) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                    }
            return std::max(0, right - left);
        };
        const int arrow = ScaleValue(8) - 2;
        RECT column{};
        GetClientRect(spin->UpDownHandle(), &column);
        EXPECT_GE(column.right, ScaleValue(16));
        ScreenPixels arrows = CaptureClient(spin->UpDownHandle());
        RECT upper{2, 2, column.right - 2, column.bottom / 2 - 1};
        COLORREF face = arrows.Dominant(upper);
        EXPECT_GE(widthOfInk(arrows, upper, face), arrow) << "spin box";
        ScreenPixels box = CaptureClient(combo->Handle());
        RECT end{box.Width() - GetSystemMetrics(SM_CXVSCROLL), 2, box.Width() - 2, box.Height() - 2};
        COLORREF ground = box.Dominant(end);
        EXPECT_GE(widthOfInk(box, end, ground), arrow) << "drop-down";
        box.SaveBmp(ShotPath("dropdown-" + std::string(skin.begin(), skin.end()) + "-" + std::to_string(ScreenDpi())));
        arrows.SaveBmp(ShotPath("spin-" + std::string(skin.begin(), skin.end()) + "-" + std::to_string(ScreenDpi())));
        combo.reset();
        spin.reset();
    }
    fw::SelectSkin(fw::looks::Office2019Colorful);
}

// The message box in each mode, through the program's own theme steps.
class ThemedBox : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        store = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>());
        Settings = store.get();
        TKxMessageForm::Hooks() = {};
        Themes().Reset();
        Themes().Attach(&host, &system);
    }
    void TearDown() override {
        Themes().Attach(nullptr, nullptr);
        Themes().Reset();
        fw::SelectSkin(fw::looks::Office2019Colorful);
        fw::SelectVisualStyle(fw::looks::Windows);
        TKxMessageForm::Hooks() = {};
        Settings = nullptr;
    }

    struct Shot {
        ScreenPixels client;
        RECT label{}, band{}, check{}, ok{}, above{};
    };
    // A warning box as the user sees it 200 ms after it showed, then OK.
    Shot ShowBox(const std::string& name) {
        Shot shot;
        // The box is modal, so the picture must be arranged through this hook before it opens. The
        // hook refers to locals of this call; the next ShowBox replaces it and TearDown clears it.
        TKxMessageForm::Hooks().shown = [&](TKxMessageForm& box) {
            fw::Timer::After(200, [&] {
                HWND h = box.Handle();
                shot.client = CaptureClient(h);
                shot.label = ChildRect(box.lblInfo.Handle(), h);
                shot.band = ChildRect(box.shpBottom.Handle(), h);
                shot.check = ChildRect(box.chkNeverAsk.Handle(), h);
                shot.ok = ChildRect(box.btnOk.Handle(), h);
                shot.above = RECT{0, 0, shot.label.left, shot.band.top};
                shot.client.SaveBmp(ShotPath("box-" + name));
                // Ends the modal box, and with it ShowWarningBox below; the capture and the
                // rectangles must be taken before this.
                box.SetModalResult(fw::ModalResult::Ok);
            });
        };
        ShowWarningBox(L"File C:\\Music\\Alarm.mp3 is not found!");
        return shot;
    }
    // Checks the two areas of the box, the ground behind the message and the band behind the
    // buttons. An assertion failing in here leaves only this helper, not the calling test.
    void ExpectColours(const Shot& s, COLORREF ground, COLORREF band) {
        ASSERT_GT(s.client.Width(), 0) << "no box showed";
        EXPECT_EQ(s.client.Dominant(s.above), ground);
        EXPECT_EQ(s.client.Dominant(s.label), ground);
        // Only six rows near the top edge of the band are looked at, so the controls standing in
        // it do not count.
        EXPECT_EQ(s.client.Dominant(RECT{s.band.left, s.band.top + 2, s.band.right, s.band.top + 8}), band);
        EXPECT_EQ(s.client.Dominant(s.check), band);
        EXPECT_GE(Contrast(s.client.Ink(s.label, ground), ground), 4.5) << "the message";
        EXPECT_GE(Contrast(s.client.Ink(s.check, band), band), 4.5) << "Don't show again";
        // No colour is expected of the button itself: its face is read from the picture, and only
        // its text must stand out from it.
        COLORREF face = s.client.Dominant(s.ok);
        EXPECT_GE(Contrast(s.client.Ink(s.ok, face), face), 4.5) << "OK";
    }

    std::unique_ptr<TAppIni> store;
    // The system's answers, with the high-contrast question the test's.
    struct System : WinThemeSystem {
        explicit System(const bool& on) : highContrast(on) {}
        bool HighContrastOn() override { return highContrast; }
        const bool& highContrast;
    } system{highContrast};
    WinThemeHost host;
    bool highContrast = false;
};

TEST_F(ThemedBox, LightSkinPaintsTheBoxInItsColours) {
    Themes().Startup(StoreOptions());
    const fw::LookColors& c = fw::LookByName(fw::looks::Office2019Colorful).colors;
    ExpectColours(ShowBox("light"), C(c.content), C(c.buttonFace));
}

TEST_F(ThemedBox, NightModePaintsTheBoxDarkAndTwiceReturnsExactlyToLight) {
    Themes().Startup(StoreOptions());
    Shot before = ShowBox("before");
    Themes().ChangeTheme(StoreOptions());
    EXPECT_FALSE(IsLightTheme());
    EXPECT_EQ(fw::CurrentLook().Name(), fw::looks::Office2019Black);
    const fw::LookColors& c = fw::LookByName(fw::looks::Office2019Black).colors;
    ExpectColours(ShowBox("night"), C(c.content), C(c.buttonFace));

    Themes().ChangeTheme(StoreOptions());
    EXPECT_TRUE(IsLightTheme());
    EXPECT_EQ(Theme(), LightThemeColours());
    EXPECT_TRUE(fw::MenuLightFlag());
    Shot after = ShowBox("after");
    ASSERT_EQ(after.client.Width(), before.client.Width());
    ASSERT_EQ(after.client.Height(), before.client.Height());
    int differ = 0;
    for (int y = 0; y < before.client.Height(); ++y)
        for (int x = 0; x < before.client.Width(); ++x)
            if (before.client.At(x, y) != after.client.At(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST_F(ThemedBox, HighContrastShowsTheSystemColoursAndHidesNightMode) {
    HighContrastScheme scheme;
    highContrast = true;
    store->WriteBool(L"LightTheme", false);
    Themes().Startup(StoreOptions());
    EXPECT_TRUE(Themes().HighContrastMode());
    EXPECT_EQ(CurrentMenuPainter(), nullptr);
    EXPECT_FALSE(IsLightTheme()); // a black scheme
    ExpectColours(ShowBox("contrast"), RGB(0, 0, 0), RGB(0, 0, 0));
    Themes().ChangeTheme(StoreOptions());
    EXPECT_TRUE(Themes().HighContrastMode());
    EXPECT_EQ(fw::CurrentLook().Name(), fw::looks::Windows);
}

} // namespace
