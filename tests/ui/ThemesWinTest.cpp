// The themes on screen: open menus painted by mipMain and mipDark, sampled against the painter
// tables and the light and night colours of the flag; the message box in light, night and
// high-contrast mode; Night Mode twice.
#include "ui/KxMessage.h"
#include "ui/KxMessage_win.h"
#include "ui/Themes.h"
#include "ui/Themes_win.h"

#include "framework/Application_win.h"
#include "framework/Controls_win.h"
#include "framework/Form_win.h"
#include "framework/ImageList_win.h"
#include "framework/Look_win.h"
#include "framework/Menu_win.h"
#include "framework/Timer_win.h"
#include "settings/MemorySettings.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fwtest;

namespace {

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

// Captures a form's menu bar closed and then with its first menu open. The second picture has to
// be taken from timers, since the open menu runs a message loop of its own until it is ended.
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
    // Lets the form show and paint before its rectangles are measured and its first picture is
    // taken.
    Pump(150);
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
    // Keyboard into the menu bar, then down into the first menu.
    fw::Timer::After(200, [&] {
        PostMessageW(form->Handle(), WM_KEYDOWN, VK_DOWN, 1);
        fw::Timer::After(250, [&] {
            opened = CaptureWindow(form->Handle());
            EndMenu();
        });
    });
    PostMessageW(form->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    // Has to outlast both timers (200 + 250 ms), because their callbacks refer to locals of this
    // test.
    Pump(800);
    closed.SaveBmp(ShotPath(std::string("bar-") + GetParam().name));
    opened.SaveBmp(ShotPath(std::string("bar-open-") + GetParam().name));
    EXPECT_EQ(closed.At(help.left + 2, help.top + 2), C(m.barItem));
    EXPECT_EQ(closed.At(help.right + 20, help.top + 2), C(m.barItem)); // the bar beyond its items
    COLORREF ink = closed.Ink(file, C(m.barItem));
    EXPECT_GE(Contrast(ink, C(m.barItem)), 4.5);
    ASSERT_GT(opened.Width(), 0);
    EXPECT_EQ(opened.At(file.left, (file.top + file.bottom) / 2), C(m.barOpenFrame));
    EXPECT_EQ(opened.At(file.left + 2, file.top + 2), C(m.barOpen));
    // The bar was declared after the form and is destroyed first, so the form must let go of it
    // here.
    form->SetMenu(nullptr);
}

// Runs each menu test twice, pairing the flag with the painter that belongs to it.
INSTANTIATE_TEST_SUITE_P(Painters, ThemedMenus,
                         ::testing::Values(MenuCase{true, &MainMenuPainter(), "light"},
                                           MenuCase{false, &DarkMenuPainter(), "night"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The message box in each mode, through the program's own theme steps.
class ThemedBox : public ::testing::Test {
protected:
    // Puts the program's global theme state on a fresh footing: settings kept in memory, no
    // message box hooks, a reset theme, and then the fixture's own host and system attached.
    void SetUp() override {
        EnsureApp();
        store = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>());
        Settings = store.get();
        TKxMessageForm::Hooks() = {};
        Themes().Reset();
        // Read at the moment of the query, so a test can still switch highContrast on after SetUp,
        // as long as it does so before Startup.
        system.highContrastQuery = [this] { return highContrast; };
        Themes().Attach(&host, &system);
    }
    void TearDown() override {
        // Detached first, because host and system are members of the fixture and die with it,
        // while the object behind Themes() lives on. The skin and visual style are global too and
        // go back to the light defaults.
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
    WinThemeSystem system;
    WinThemeHost host;
    bool highContrast = false;
};

TEST_F(ThemedBox, LightSkinPaintsTheBoxInItsColours) {
    Themes().Startup(Settings);
    const fw::LookColors& c = fw::LookByName(fw::looks::Office2019Colorful).colors;
    ExpectColours(ShowBox("light"), C(c.content), C(c.buttonFace));
}

TEST_F(ThemedBox, NightModePaintsTheBoxDarkAndTwiceReturnsExactlyToLight) {
    Themes().Startup(Settings);
    Shot before = ShowBox("before");
    Themes().ChangeTheme(Settings);
    EXPECT_FALSE(IsLightTheme());
    EXPECT_EQ(fw::CurrentLook().Name(), fw::looks::Office2019Black);
    const fw::LookColors& c = fw::LookByName(fw::looks::Office2019Black).colors;
    ExpectColours(ShowBox("night"), C(c.content), C(c.buttonFace));

    Themes().ChangeTheme(Settings);
    EXPECT_TRUE(IsLightTheme());
    EXPECT_EQ(Theme(), LightThemeColours());
    EXPECT_TRUE(fw::MenuLightFlag());
    Shot after = ShowBox("after");
    // The loop below reads both pictures within the bounds of the first, so their sizes must agree
    // before it starts.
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
    // A stored choice of night must not win over high contrast: the look is still the plain
    // Windows one at the end, even after ChangeTheme.
    store->WriteBool(L"LightTheme", false);
    Themes().Startup(Settings);
    EXPECT_TRUE(Themes().HighContrastMode());
    EXPECT_EQ(CurrentMenuPainter(), nullptr);
    EXPECT_FALSE(IsLightTheme()); // a black scheme
    ExpectColours(ShowBox("contrast"), RGB(0, 0, 0), RGB(0, 0, 0));
    Themes().ChangeTheme(Settings);
    EXPECT_TRUE(Themes().HighContrastMode());
    EXPECT_EQ(fw::CurrentLook().Name(), fw::looks::Windows);
}

} // namespace
