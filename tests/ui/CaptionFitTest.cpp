// Every caption on screen fits its control in every shipped language: the main window (menu bar,
// menus, tool bar), the edit dialog, the notification window and a floating window's menu. A
// caption's extent in the control's own font is held against the room the control gives it. The
// test runs at the shared rig's 96 dpi, and again in rigs of their own at 120, 144 and 192 dpi.
#include "core/TimerRecord.h"
#include "framework/ThemedMenu_win.h"
#include "settings/MemorySettings.h"
#include "settings/Startup.h"
#include "support/AppPaths.h"
#include "support/KxLanguages.h"
#include "support/KxLibWindows_win.h"
#include "tests/alarm/CaptureUtil.h"
#include "tests/framework/WinTestUtil.h"
#include "ui/Alarm_win.h"
#include "ui/Wakeup_win.h"
#include "ui/Floating_win.h"
#include "ui/KxForms_win.h"
#include "ui/Main_win.h"
#include "ui/Themes_win.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Lists the language codes as the stems of the .txt files in the shipped languages folder. The
// error code makes a folder that can't be opened give an empty list instead of an exception; the
// count check in the test then fails. Directory order is unspecified, so the codes are sorted to
// keep reports in a stable order.
std::vector<std::wstring> ShippedCodes() {
    std::vector<std::wstring> codes;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ShippedLangsFolder()), ec))
        if (e.path().extension() == L".txt") codes.push_back(e.path().stem().wstring());
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Stands in for the whole program: one object plays the main window's host, the autostart switch
// and both roles the floating windows ask for. Commands do nothing, so opening menus and clicking
// have no effect outside the test.
class FakeProgram : public MainWindowHost, public AutostartSwitch, public FloatingHost, public FloatingLook {
public:
    TimerList list;
    ProgramOptions options;
    FloatingWindows windows{*this, *this};
    FakeProgram() { windows.Attach({.list = &list}); }
    // The destructor body runs before the members are destroyed, so the floating windows go while
    // the list and the pictures they may use still exist.
    ~FakeProgram() override { windows.FreeAll(); }
    // MainWindowHost
    void ExitProgram() override {}
    bool HandleInstanceMessage(const MSG&) override { return false; }
    // AutostartSwitch
    bool Enabled() override { return false; }
    void Toggle() override {}
    // FloatingHost
    void RunTimerCommand(int, FloatingCommand) override {}
    bool ApplicationEnding() override { return false; }
    // FloatingLook
    fw::MenuPainter* MenuPainter() override { return CurrentMenuPainter(); }
    FloatingColours Colours() override { return {}; }
    bool LightTheme() override { return true; }
    const fw::ImageList& PlayPictures(floating::PictureList l) override {
        // The enum's numeric value indexes both this table and the cache, so its order must stay
        // 10, 16, 24, 32. Each list is drawn on first use and then kept, which keeps the returned
        // reference valid for later calls.
        static constexpr int sizes[4] = {10, 16, 24, 32};
        auto& p = pictures[static_cast<size_t>(l)];
        if (!p) p.emplace(DrawnPlayPictures(sizes[static_cast<size_t>(l)]));
        return *p;
    }
    std::array<std::optional<fw::ImageList>, 4> pictures;
};

int Dpi() {
    return ScreenDpi();
}
// Scales a length given at 96 dpi to the rig's dpi. MulDiv rounds to the nearest: Px(13) is 13 at
// 96 dpi, 16 at 120 (16.25) and 20 at 144 (19.5).
int Px(int n) {
    return MulDiv(n, Dpi(), 96);
}

// Where a caption was found cut: which language, window and control, how wide against how much room.
struct Findings {
    std::wstring where;
    std::vector<std::string> cut;
    // Records a finding instead of failing at once, so one run reports all cut captions together.
    // An extent equal to the room still fits. The caller sets where before each window, as it goes
    // in front of the control's name.
    void Check(const std::wstring& control, const std::wstring& caption, int extent, int room) {
        if (extent <= room) return;
        std::wstringstream s;
        s << where << L" / " << control << L": \"" << caption << L"\" needs " << extent << L" px, has " << room;
        std::wstring w = s.str();
        std::string narrow;
        for (wchar_t c : w) narrow += c < 128 ? static_cast<char>(c) : '?';
        // The captions themselves in UTF-8, so a report reads in every script.
        int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
        // The first conversion only counted the bytes. The length was passed explicitly, so the
        // count has no terminator and the string gets exactly the text.
        std::string utf8(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), utf8.data(), n, nullptr, nullptr);
        cut.push_back(utf8);
    }
};

// Measures without drawing, through DT_CALCRECT on the screen's DC. With the default flags an
// ampersand counts as a mnemonic mark and takes no width; callers whose text is shown literally
// pass DT_NOPREFIX. A null font is measured as DEFAULT_GUI_FONT.
SIZE Extent(HFONT font, const std::wstring& text, UINT flags = DT_SINGLELINE) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    // The old font goes back before the DC is released, since callers delete their menu fonts
    // later and a font must not be selected in a DC when it is deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The buffer has one character more than the reported length for the terminator, and is then cut
// to what was really copied, because the reported length may be larger than the text.
std::wstring TextOf(HWND w) {
    std::wstring t(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    t.resize(static_cast<size_t>(GetWindowTextW(w, t.data(), static_cast<int>(t.size()))));
    return t;
}

std::wstring ClassOf(HWND w) {
    wchar_t c[64] = {};
    GetClassNameW(w, c, 64);
    return c;
}

// The standard controls and labels of a window, each against its own room and its parent's.
void CheckControls(HWND form, Findings& f) {
    // EnumChildWindows also visits children of children, so controls inside panels are covered.
    // The handles are collected first and examined afterwards.
    std::vector<HWND> children;
    EnumChildWindows(
        form,
        [](HWND w, LPARAM data) {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    for (HWND w : children) {
        // This is also false when a parent is hidden, so the form must be on screen before the
        // check; on a hidden form every control would be skipped and nothing reported.
        if (!IsWindowVisible(w)) continue;
        const std::wstring cls = ClassOf(w), text = TextOf(w);
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0));
        RECT client{};
        GetClientRect(w, &client);
        const std::wstring name = cls + L" \"" + text + L"\"";
        // Set for the controls whose text was measured; they alone get the second check, against
        // the parent's right edge.
        bool captioned = false;
        if (cls == L"Button" && !text.empty()) {
            captioned = true;
            // Button types are numbers within the mask, not separate bits, so they must be masked
            // out and compared whole.
            const LONG type = style & BS_TYPEMASK;
            const int width = Extent(font, text).cx;
            if (type == BS_GROUPBOX) {
                f.Check(name, text, width, client.right - 2 * Px(8));
            } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
                // The box and the gap before the text, as the system draws them.
                f.Check(name, text, width, client.right - Px(13) - Px(4));
            } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                // The room inside a push button: its width less the system edge and 2 scaled
                // pixels on both sides. A 75 px button at 96 dpi with a 2 px edge leaves 75 - 4 -
                // 4 = 67.
                int room = client.right - 2 * GetSystemMetrics(SM_CXEDGE) - 2 * Px(2);
                BUTTON_IMAGELIST images{};
                // The message can succeed although no image list is set, so the handle is tested
                // too. A picture takes its own width and its left and right margins from the
                // caption: 16 px without margins turns 67 into 51.
                if (SendMessageW(w, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)) && images.himl) {
                    int cx = 0, cy = 0;
                    ImageList_GetIconSize(images.himl, &cx, &cy);
                    room -= cx + images.margin.left + images.margin.right;
                }
                f.Check(name, text, width, room);
            }
        } else if (cls == L"QuorvantLabel" && !text.empty()) {
            captioned = true;
            // The label's own drawing flags are used so that wrapping and mnemonics are measured
            // as they are drawn. A window that isn't an fw::Label is measured as a single line.
            auto* label = dynamic_cast<fw::Label*>(fw::Window::FromHandle(w));
            UINT flags = label ? label->DrawFlags() : DT_SINGLELINE;
            // Ellipsis flags allow a text to be shortened and alignment flags only place it. The
            // full, uncut extent is wanted, so both kinds are removed.
            flags &= ~static_cast<UINT>(DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS | DT_VCENTER |
                                        DT_BOTTOM | DT_CENTER | DT_RIGHT);
            if (flags & DT_WORDBREAK) {
                // A wrapped text: its lines within the height.
                HDC dc = GetDC(nullptr);
                HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
                // The width is fixed at the label's and the height left at 0; DrawTextW breaks the
                // lines to that width and extends the bottom edge, which is then held against the
                // client height.
                RECT r{0, 0, client.right, 0};
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
                SelectObject(dc, old);
                ReleaseDC(nullptr, dc);
                f.Check(name + L" (height)", text, r.bottom, client.bottom);
            } else {
                f.Check(name, text, Extent(font, text, flags | DT_SINGLELINE).cx, client.right);
            }
        } else if (cls == L"ComboBox" && (style & 3) == CBS_DROPDOWNLIST) {
            // What the closed list shows: each item in the field beside the arrow.
            COMBOBOXINFO info{};
            // GetComboBoxInfo fails unless the size is filled in first.
            info.cbSize = sizeof(info);
            GetComboBoxInfo(w, &info);
            const int room = info.rcItem.right - info.rcItem.left;
            const int count = static_cast<int>(SendMessageW(w, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                std::wstring item(static_cast<size_t>(SendMessageW(w, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
                item.resize(static_cast<size_t>(SendMessageW(w, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
                // An ampersand in a list item is an ordinary character, hence DT_NOPREFIX, so it
                // counts towards the width.
                f.Check(L"ComboBox item", item, Extent(font, item, DT_SINGLELINE | DT_NOPREFIX).cx + Px(2), room);
            }
            captioned = true;
        }
        if (captioned) {
            // And the control itself within its parent, which would cut it otherwise.
            HWND parent = GetParent(w);
            RECT pc{}, r{};
            GetClientRect(parent, &pc);
            GetWindowRect(w, &r);
            // GetWindowRect gives screen coordinates. Mapping the two corners into the parent's
            // client area, which starts at 0, lets the right edges be compared directly.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            f.Check(name + L" (in its parent)", text, r.right, pc.right);
        }
    }
}

// A tool bar's buttons that show their captions: the picture, the caption and the bar's padding.
void CheckToolBar(HWND bar, Findings& f) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0));
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
    int cx = 0, cy = 0;
    if (images) ImageList_GetIconSize(images, &cx, &cy);
    // The low word is the horizontal padding, the high word the vertical one.
    const int padding = LOWORD(SendMessageW(bar, TB_GETPADDING, 0, 0));
    const int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    RECT client{};
    GetClientRect(bar, &client);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
        // A button without BTNS_SHOWTEXT is passed over, not reported. The bar must therefore be
        // wide enough to show its captions before this check, or it would find nothing to measure.
        if ((b.fsState & TBSTATE_HIDDEN) || (b.fsStyle & BTNS_SEP) || !(b.fsStyle & BTNS_SHOWTEXT)) continue;
        // The text is asked for by command id, while TB_GETBUTTON and TB_GETITEMRECT take the
        // index. A null buffer returns the length alone, to which the terminator is added.
        std::wstring text(static_cast<size_t>(SendMessageW(bar, TB_GETBUTTONTEXTW, b.idCommand, 0)) + 1, L'\0');
        text.resize(static_cast<size_t>(
            SendMessageW(bar, TB_GETBUTTONTEXTW, b.idCommand, reinterpret_cast<LPARAM>(text.data()))));
        RECT r{};
        SendMessageW(bar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        // A negative image index means no picture, so nothing is taken off for one. A 100 px
        // button with a 16 px picture and a padding of 7 leaves 77.
        const int room = r.right - r.left - (b.iBitmap >= 0 ? cx : 0) - padding;
        f.Check(L"tool bar button", text, Extent(font, text).cx, room);
        // A button can have room for its caption and still lie past the end of the bar, where it
        // would be cut.
        f.Check(L"tool bar button (in the bar)", text, r.right, client.right);
    }
}

// The owner-drawn items of a menu as they are on screen: the menu is opened, each item's rectangle
// read while it shows, and the caption (and shortcut) held against the painter's text room.
struct MenuCheck {
    HWND owner;
    HMENU menu;
    std::vector<RECT> rects;
};
// A timer procedure gets no user data, so the menu being measured is handed over here. It points
// into CheckPopup's stack frame and is null whenever no menu is being tracked.
MenuCheck* openMenu = nullptr;

// Runs from the menu's own message loop while the menu is on screen. It stops its timer so that it
// acts once, reads the item rectangles in menu order, and ends the menu, which lets the blocked
// TrackPopupMenuEx return.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (!openMenu) return;
    for (int i = 0, n = GetMenuItemCount(openMenu->menu); i < n; ++i) {
        RECT r{};
        // If the call fails the rectangle stays empty, which leaves a negative room later, so the
        // item is reported rather than missed.
        GetMenuItemRect(openMenu->owner, openMenu->menu, static_cast<UINT>(i), &r);
        openMenu->rects.push_back(r);
    }
    EndMenu();
}

// The caller owns the font and must delete it.
HFONT MenuFont(bool bold) {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    if (bold) ncm.lfMenuFont.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&ncm.lfMenuFont);
}

// Opens one popup, has ReadOpenMenu collect its rectangles, then compares them with the
// fw::MenuItem tree and goes on into submenus. An item without a submenu handle is left alone.
void CheckPopup(HWND owner, fw::Menu& menu, fw::MenuItem& parent, const std::wstring& name, Findings& f) {
    HMENU handle = parent.SubmenuHandle();
    if (!handle) return;
    MenuCheck check{owner, handle, {}};
    openMenu = &check;
    // The timer must be set before tracking starts, because TrackPopupMenuEx doesn't return until
    // the menu closes and only the timer closes it.
    SetTimer(nullptr, 0, 150, ReadOpenMenu);
    TrackPopupMenuEx(handle, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, owner, nullptr);
    openMenu = nullptr;
    fwtest::PumpPosted();
    auto* painter = dynamic_cast<fw::ThemedMenuPainter*>(menu.Painter());
    // The width before the text. The themed painter knows its own; otherwise it is the wider of
    // picture and check mark plus 8 scaled pixels, so 16 px pictures beside a 15 px check mark
    // give 24 at 96 dpi.
    const int column =
        painter ? painter->PictureColumn(menu.Images(), menu.Dpi())
                : std::max(menu.Images() ? menu.Images()->Size() : 0, GetSystemMetrics(SM_CXMENUCHECK)) + Px(8);
    HFONT normal = MenuFont(false), bold = MenuFont(true);
    size_t position = 0;
    for (int i = 0; i < parent.Count(); ++i) {
        fw::MenuItem& item = parent.Item(i);
        if (!item.Visible()) continue;
        // Hidden items have no rectangle but separators do, so the position advances after the
        // visibility test and before the separator test. For visible, hidden, separator, visible,
        // the positions are 0, none, 1 and 2.
        const size_t at = position++;
        if (item.IsSeparator()) continue;
        if (at >= check.rects.size()) {
            // An extent of 1 against a room of 0 always counts as cut, so an item without a
            // rectangle, as when the menu never opened, appears in the report.
            f.Check(name + L" (not shown)", item.DisplayCaption(), 1, 0);
            continue;
        }
        const RECT& r = check.rects[at];
        const int height = r.bottom - r.top;
        // Space at the right is taken off for every item, with or without a submenu: the strip for
        // the arrow at this height, but at least 16 scaled pixels. A 200 px item with a 24 px
        // column then keeps 200 - 24 - 6 - 16 = 154 at 96 dpi.
        const int right = std::max(fw::SubmenuStripWidth(height), Px(16));
        const int room = (r.right - r.left) - column - Px(6) - right;
        int extent = Extent(item.IsDefault() ? bold : normal, item.DisplayCaption()).cx;
        std::wstring shortcut = fw::ShortcutText(item.Shortcut());
        // The shortcut shares the line with the caption, so its width and a gap are added. It is
        // measured in the normal font even for the bold default item.
        if (!shortcut.empty()) extent += Px(8) + Extent(normal, shortcut, DT_SINGLELINE | DT_NOPREFIX).cx;
        f.Check(name + L" item", item.DisplayCaption(), extent, room);
        // The submenu is opened as a popup of its own. This is possible here because the parent
        // menu has closed, its rectangles are already copied and openMenu is free again.
        if (item.Count() > 0) CheckPopup(owner, menu, item, name + L" / " + item.Caption(), f);
    }
    DeleteObject(normal);
    DeleteObject(bold);
}

// The bar is on screen already, so its rectangles are read directly and only the menus below it
// need opening. As in CheckPopup, hidden items take no position.
void CheckMenuBar(HWND owner, fw::Menu& menu, Findings& f) {
    HFONT font = MenuFont(false);
    HMENU bar = GetMenu(owner);
    size_t position = 0;
    for (int i = 0; i < menu.Items().Count(); ++i) {
        fw::MenuItem& item = menu.Items().Item(i);
        if (!item.Visible()) continue;
        RECT r{};
        GetMenuItemRect(owner, bar, static_cast<UINT>(position++), &r);
        f.Check(L"menu bar item", item.DisplayCaption(), Extent(font, item.DisplayCaption()).cx, r.right - r.left);
        CheckPopup(owner, menu, item, L"menu " + item.Caption(), f);
    }
    DeleteObject(font);
}

class CaptionFit : public ::testing::Test {
protected:
    void SetUp() override {
        fwtest::EnsureApp();
        SetAppPaths(BinaryDir() + L"bin\\Quorvant.exe", BinaryDir());
        // Settings live in memory, so the test neither reads nor changes the user's own. The
        // global only borrows the pointer; the fixture owns the object.
        store = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>());
        Settings = store.get();
    }
    void TearDown() override {
        // The language and the settings pointer are globals shared with the other tests in the
        // process, so they are put back. The pointer is cleared before the fixture destroys the
        // store.
        Lang = TKxLang();
        CurrentLangId = 9;
        Settings = nullptr;
    }
    std::unique_ptr<TAppIni> store;
};

TEST_F(CaptionFit, EveryCaptionFitsItsControlInEveryShippedLanguage) {
    ASSERT_NE(std::getenv("QUORVANT_SOURCE_DIR"), nullptr);
    if (const char* wanted = std::getenv("QUORVANT_CAPTIONFIT_DPI")) {
        // A run in a rig of another dpi: it must really be at that dpi.
        ASSERT_EQ(Dpi(), std::atoi(wanted)) << "the rig did not take the dpi";
    }
    const std::vector<std::wstring> codes = ShippedCodes();
    // Adding or removing a language file means changing this number. It also keeps an empty folder
    // from passing as a run without findings.
    ASSERT_EQ(codes.size(), 13u);

    FakeProgram program;
    ScanLanguages(); // the program folder's Langs: the language menu's items
    // The fake is passed twice, as the main window's host and as its autostart switch. It is
    // declared first and so outlives the window.
    auto main = fw::CreateForm<TMainForm>(program, program.list, program.options, program);
    main->BuildLanguageMenu();
    main->ApplyTheme();
    main->LayoutToolBar();
    main->Show();

    // The online timer's button shows; nothing else reaches Windows.
    struct QuietSystem : AlarmFormSystem, AlarmSystem {
        void OpenUrl(const std::wstring&) override {}
        bool OnlineTimerAvailable() override { return true; }
        void OpenOnlineTimer(const quorvant::OnlineTimerInput&) override {}
        bool LightTheme() override { return true; }
        bool RunFileDialog(fw::FileDialog&, HWND) override { return false; }
        bool Win10OrLater() override { return true; }
        void MonitorPowerOn() override {}
        void NudgeMouse() override {}
        void Wait(unsigned) override {}
        void BringToFront(HWND) override {}
        COLORREF ContentBackground() override { return GetSysColor(COLOR_WINDOW); }
    } quiet;
    AlarmFormServices services;
    services.system = &quiet;
    services.owner = main.get();
    auto dialog = fw::CreateForm<TAlarmForm>(services);
    dialog->RefreshPictures();

    auto wakeup = fw::CreateForm<TWakeupForm>(WakeupParts{.system = &quiet});

    TTimerRecord floatingTimer;
    floatingTimer.CountdownSeconds = 600;
    floatingTimer.RemainingSeconds = 600;
    floatingTimer.Label = L"Tea";
    floatingTimer.Window = L"123      ";
    // The only timer in the list, so each rebuild below must give exactly one floating window.
    program.list.Add(FormatTimerLine(floatingTimer));

    Lang.Forms = &OpenForms();
    std::vector<std::string> cut;
    for (const std::wstring& code : codes) {
        Lang.Load(code, ShippedLangsFolder());
        // An online timer site, so that its commands show; no shipped file names one yet.
        Lang.SetText(163, L"https://online.example/");
        // The site's text is set after Load and before Refresh in each pass, so loading the next
        // language can't leave it out.
        Lang.Refresh();
        Findings f;

        // The main window at a width where every tool bar button shows its caption, with the
        // commands that are hidden until needed shown.
        main->ActionFor(MainCommand::CancelSnooze).SetVisible(true);
        main->ApplyLanguage();
        main->LayoutToolBar();
        // At a smaller width buttons could lose their captions and CheckToolBar would skip them,
        // so the width is at least what all captions need.
        const int width = std::max(main->ToolBarFullTextWidth(), Px(634));
        main->SetClientSize(width, main->ClientHeight());
        fwtest::PumpPosted();
        f.where = code + L" main window";
        CheckToolBar(main->ToolBar().Handle(), f);
        CheckMenuBar(main->Handle(), main->MainMenuBar(), f);
        CheckPopup(main->Handle(), main->ListMenu(), main->ListMenu().Items(), L"list menu", f);
        CheckPopup(main->Handle(), main->TrayMenu(), main->TrayMenu().Items(), L"tray menu", f);
        CheckControls(main->Handle(), f);

        // The edit dialog in both modes, as it stands when shown.
        f.where = code + L" edit dialog";
        TTimerRecord record;
        record.CountdownSeconds = 300;
        record.Label = L"Tea";
        // Execute blocks until the dialog closes, so the checks are scheduled beforehand and run
        // inside it. They may use f by reference because Execute returns only after them; the
        // final click on Cancel is what ends it.
        fw::Timer::After(50, [&] {
            CheckControls(dialog->Handle(), f);
            dialog->rbDateTime.SetChecked(true);
            // The handler is called by hand after the box is checked, so the dialog switches to
            // its date and time mode before the second check.
            if (dialog->rbDateTime.OnClick) dialog->rbDateTime.OnClick();
            fwtest::PumpPosted();
            CheckControls(dialog->Handle(), f);
            dialog->btnCancel.Click();
        });
        dialog->Execute(record);

        // The notification window with both buttons.
        f.where = code + L" notification window";
        TTimerRecord alarm;
        alarm.CountdownSeconds = 60;
        alarm.Snooze = true;
        alarm.ShowMessage = true;
        alarm.Label = L"Tea";
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the overdue time has all its parts.
        alarm.AlarmTime = NowSeconds().AddSeconds(-3725); // the overdue line shows too
        wakeup->ShowAlarm(FormatTimerLine(alarm));
        fwtest::PumpPosted();
        CheckControls(wakeup->Handle(), f);
        // Closes the notification so that the next language starts with a fresh one.
        wakeup->DismissAlarm();

        // A floating window's menu.
        f.where = code + L" floating window";
        program.windows.Rebuild(program.list, true, floating::Box{100, 100, Px(200), Px(100)});
        ASSERT_EQ(program.windows.Count(), 1u);
        TFloatingForm& floating = program.windows.At(0);
        CheckPopup(floating.Handle(), floating.pmMain, floating.pmMain.Items(), L"menu", f);

        cut.insert(cut.end(), f.cut.begin(), f.cut.end());
    }
    std::string report;
    for (const std::string& c : cut) report += c + "\n";
    // Checked once after the last language, so a failure lists every finding of all languages, one
    // per line.
    EXPECT_TRUE(cut.empty()) << "at " << Dpi() << " dpi:\n" << report;
}

} // namespace
