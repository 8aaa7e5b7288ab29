// The main window on its own, with a stand-in for the program: what it shows and what it hands on.
#include "ui/Main_win.h"

#include "framework/Application_win.h"
#include "core/TimerRecord.h"
#include "settings/Startup.h"
#include "support/KxLanguages.h"
#include "ui/KxForms_win.h"
#include "ui/Pictures_win.h"
#include "ui/Themes.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"
#include "tests/framework/WinTestUtil.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

class FakeProgram : public MainWindowHost, public TimerSchedule, public AutostartSwitch {
public:
    TimerList list;
    DateTime now;
    bool autostart = false;
    int exits = 0, toggles = 0;
    std::vector<UINT> instanceMessages;

    // The second the time texts count from.
    DateTime TickMoment() const override { return now; }
    void RefreshTimers() override {}
    void ExitProgram() override { ++exits; }
    bool Enabled() override { return autostart; }
    void Toggle() override {
        ++toggles;
        autostart = !autostart;
    }
    bool HandleInstanceMessage(const MSG& m) override {
        if (!FindInstanceCommand(m.message)) return false;
        instanceMessages.push_back(m.message);
        return true;
    }
    // Options without a store; of each placement handed over, what the store would keep: the
    // bounds, and whether maximized.
    struct Options : ProgramOptions {
        std::vector<std::pair<PlacementRect, bool>> placements;
        void SaveMainPlacement(FormPlacement& window) override {
            placements.emplace_back(window.CurrentBounds(), window.IsMaximized());
        }
    } options;
    std::vector<std::pair<PlacementRect, bool>>& placements = options.placements;
    std::unique_ptr<TMainForm> MakeWindow() { return fw::CreateForm<TMainForm>(*this, list, options, *this); }
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { fwtest::EnsureApp(); }
    void TearDown() override {
        Lang = TKxLang(); // the other tests expect no language loaded
        CurrentLangId = 9;
    }
    // A member of the fixture, so it outlives the forms, which are locals of the test bodies and
    // call into it.
    FakeProgram program;
};

TEST_F(MainWindow, EveryCommandOfTheMenusIsTranslated) {
    ASSERT_NE(std::getenv("QUORVANT_SOURCE_DIR"), nullptr);
    CurrentLangId = 7;
    Lang.Load(L"de", ShippedLangsFolder());
    Lang.Refresh();
    auto form = program.MakeWindow();
    struct Case {
        MainCommand command;
        const wchar_t* german;
    } cases[] = {
        {MainCommand::Add, L"Hinzuf\u00fcgen"},
        {MainCommand::Edit, L"Bearbeiten"},
        {MainCommand::Delete, L"L\u00f6schen"},
        {MainCommand::Clone, L"Kopie"},
        {MainCommand::Enable, L"Aktiviert"},
        {MainCommand::Reset, L"Zur\u00fccksetzen"},
        {MainCommand::CancelSnooze, L"Schlummern aus"},
        {MainCommand::Exit, L"Beenden"},
        {MainCommand::Autostart, L"Mit Windows starten"},
    };
    for (const auto& c : cases) EXPECT_EQ(form->ActionFor(c.command).Caption(), c.german);
    // The menus' own items and the submenus made at the translation.
    EXPECT_EQ(form->MenuItemFor(MainCommand::FileMenu)->Caption(), L"Datei");
    EXPECT_EQ(form->MenuItemFor(MainCommand::OptionsMenu)->Caption(), L"Optionen");
    EXPECT_EQ(form->MenuItemFor(MainCommand::SnoozeMenu)->Caption(), L"Schlummern");
    fw::MenuItem* three = form->MainMenuBar().Items().Find(L"miSnooze3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->Caption(), L"3 Minuten");
    fw::MenuItem* hour = form->MainMenuBar().Items().Find(L"miPlaySoundDuration5");
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(hour->Caption(), L"1 Stunde");
    // The tray menu shows the actions' captions.
    std::vector<std::wstring> tray;
    for (int i = 0; i < form->TrayMenu().Items().Count(); ++i)
        tray.push_back(form->TrayMenu().Items().Item(i).Caption());
    ASSERT_EQ(tray.size(), 10u);
    EXPECT_EQ(tray[2], L"Mit Windows starten");
    EXPECT_EQ(tray[4], L"Hinzuf\u00fcgen");
    EXPECT_EQ(tray[9], L"Beenden");
}

// The sizes at each dpi the tests run at: the main pictures, the list's toggles (not single-line)
// and the tray's small icon.
struct ScaleSizes {
    int dpi, main, checks, tray;
};
constexpr ScaleSizes kScaleSizes[] = {{96, 16, 24, 16}, {120, 24, 32, 20}, {144, 24, 32, 24}, {192, 32, 48, 32}};

// The sizes for the screen's dpi, which is the one a rig of another dpi was asked for.
const ScaleSizes* SizesOfTheScreen() {
    if (!fwtest::ScreenHasTheRigsDpi()) return nullptr;
    for (const ScaleSizes& s : kScaleSizes)
        if (s.dpi == ScreenDpi()) return &s;
    ADD_FAILURE() << "no sizes for " << ScreenDpi() << " dpi";
    return nullptr;
}

// Where in an area of the screenshot a picture of the list shows pixel for pixel: its opaque
// pixels (those it paints alike on black and on white) all in their colour. Nothing when it is
// nowhere: drawn at another size, stretched or cut.
std::optional<POINT> FindPicture(const fwtest::ScreenPixels& shot, const RECT& area, const fw::ImageList& list,
                                 int index) {
    const int size = list.Size();
    fw::DibBitmap black(size, size), white(size, size);
    RECT all{0, 0, size, size};
    FillRect(white.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(black.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    list.Draw(black.DC(), index, 0, 0);
    list.Draw(white.DC(), index, 0, 0);
    GdiFlush();
    std::vector<std::pair<POINT, COLORREF>> opaque;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((black.Pixel(x, y) & 0xFFFFFF) == (white.Pixel(x, y) & 0xFFFFFF)) {
                const uint32_t p = black.Pixel(x, y); // 0xRRGGBB
                opaque.push_back({POINT{x, y}, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)});
            }
    EXPECT_GT(opaque.size(), static_cast<size_t>(size * size / 4)) << "a picture mostly clear";
    for (int top = area.top; top + size <= area.bottom; ++top)
        for (int left = area.left; left + size <= area.right; ++left) {
            bool all = true;
            for (size_t i = 0; all && i < opaque.size(); ++i)
                all = shot.At(left + opaque[i].first.x, top + opaque[i].first.y) == opaque[i].second;
            if (all) return POINT{left, top};
        }
    return std::nullopt;
}

// The tool bar, the three menus, the list's toggles and the tray icon take the pictures of the
// window's scale, and the tool bar and the list draw them unstretched; at 120, 144 and 192 dpi in
// rigs of their own (ui_menu_glyphs_*). Screenshots pictures-bar-<dpi>.bmp, pictures-list-<dpi>.bmp.
TEST_F(MainWindow, TheToolBarMenusListAndTrayShowThePicturesOfTheWindowsScale) {
    const ScaleSizes* sizes = SizesOfTheScreen();
    ASSERT_NE(sizes, nullptr);
    auto form = program.MakeWindow();
    ASSERT_NE(form->ToolBar().Images(), nullptr);
    EXPECT_EQ(form->ToolBar().Images()->Size(), sizes->main);
    for (fw::Menu* menu :
         std::initializer_list<fw::Menu*>{&form->MainMenuBar(), &form->ListMenu(), &form->TrayMenu()}) {
        ASSERT_NE(menu->Images(), nullptr);
        EXPECT_EQ(menu->Images()->Size(), sizes->main);
    }
    form->UpdateTray(false, L"Tea");
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(form->TrayIconShown(), &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof(bm), &bm);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(bm.bmWidth, sizes->tray);

    TTimerRecord r;
    r.Label = L"Tea";
    r.Enabled = true;
    r.CountdownSeconds = r.RemainingSeconds = 600;
    r.AlarmTime = DateTime().AddSeconds(600);
    form->Attach({});
    program.list.Add(FormatTimerLine(r));
    form->Show();
    ASSERT_TRUE(fwtest::PumpUntilSteady(form->Handle()));
    const fwtest::ScreenPixels bar = fwtest::CaptureClient(form->ToolBar().Handle());
    const fwtest::ScreenPixels list = fwtest::CaptureClient(form->TimerListBox().Handle());
    bar.SaveBmp(BuildFolder() + L"\\pictures-bar-" + std::to_wstring(sizes->dpi) + L".bmp");
    list.SaveBmp(BuildFolder() + L"\\pictures-list-" + std::to_wstring(sizes->dpi) + L".bmp");
    // "Add" (picture 0) on its button; the enabled toggle (picture 1) at the item's left.
    const fw::ImageList* main = quorvant::SharedPictureList(L"ilMain", sizes->main);
    const fw::ImageList* checks = quorvant::SharedPictureList(L"ilChecks", sizes->checks);
    ASSERT_TRUE(main && checks);
    const fw::Rect add = form->ToolBar().Find(L"tbAdd")->BoundsRect();
    EXPECT_TRUE(FindPicture(bar, RECT{add.left, add.top, add.right, add.bottom}, *main, 0)) << "tool bar";
    RECT item{};
    SendMessageW(form->TimerListBox().Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    item.right = item.left + 2 * sizes->checks + ScaleValue(40);
    EXPECT_TRUE(FindPicture(list, item, *checks, 1)) << "list";
}

// Made at the system's dpi and moved to monitors of 144, 192 and 96 dpi, the window lays out as the
// window made on each: the tool bar (pictures, buttons, which show their captions), the list (its
// item height and columns), the frame, the menus' pictures and the tray icon's size.
TEST_F(MainWindow, ADpiChangeLaysTheWindowOutAsTheWindowMadeAtThatDpi) {
    auto form = program.MakeWindow();
    form->LayoutToolBar(); // the captions' thresholds, as the theme's start-up sets them
    for (int dpi : {144, 192, 96}) {
        std::unique_ptr<TMainForm> made;
        {
            fwtest::ScopedMonitorDpi monitors(dpi);
            made = program.MakeWindow();
            made->LayoutToolBar();
        }
        fwtest::SendDpiChange(form->Handle(), dpi, {form->Left(), form->Top()}, {made->Width(), made->Height()});
        EXPECT_EQ(fwtest::LayoutOf(form->Handle()), fwtest::LayoutOf(made->Handle())) << dpi << " dpi";
        EXPECT_EQ(form->ListLayout(), made->ListLayout()) << dpi << " dpi";
        EXPECT_EQ(form->ListLayout().dpi, dpi);
        EXPECT_EQ(form->ToolBarFullTextWidth(), made->ToolBarFullTextWidth()) << dpi << " dpi";
        for (fw::Menu* menu : std::initializer_list<fw::Menu*>{&form->MainMenuBar(), &form->ListMenu(), &form->TrayMenu()}) {
            ASSERT_NE(menu->Images(), nullptr);
            EXPECT_EQ(menu->Images()->Size(), MainPictureSize(ScaleFactorAt(dpi))) << dpi << " dpi";
        }
        EXPECT_EQ(form->MainMenuBar().Dpi(), dpi);
    }
}

TEST_F(MainWindow, TheTrayMenuReadsTheAutostartStateWhenItOpens) {
    auto form = program.MakeWindow();
    form->ActionFor(MainCommand::Autostart).SetChecked(true);
    program.autostart = false; // removed by another start meanwhile
    ASSERT_TRUE(form->TrayMenu().OnPopup);
    form->TrayMenu().OnPopup();
    EXPECT_FALSE(form->ActionFor(MainCommand::Autostart).Checked());
    // The command toggles the real state and shows what it became.
    form->ActionFor(MainCommand::Autostart).Execute();
    EXPECT_EQ(program.toggles, 1);
    EXPECT_TRUE(form->ActionFor(MainCommand::Autostart).Checked());
}

// On screen too: moved to a monitor of 120 dpi (the largest the rig's screen holds the window at),
// the window with a list of timers shows what the window made there shows, pixel for pixel: no
// item painted at the old size, no picture of the old scale. Both pictures stay in the build
// folder: main-dpi-changed-120.bmp and main-dpi-made-120.bmp.
TEST_F(MainWindow, ADpiChangeShowsWhatTheWindowMadeAtThatDpiShows) {
    TTimerRecord tea;
    tea.Label = L"Tea";
    tea.Enabled = true;
    tea.CountdownSeconds = 600;
    tea.RemainingSeconds = 300;
    tea.AlarmTime = DateTime().AddSeconds(300);
    program.list.Add(FormatTimerLine(tea));
    tea.Label = L"Two\r\nlines";
    tea.Enabled = false;
    program.list.Add(FormatTimerLine(tea));
    auto form = program.MakeWindow();
    std::unique_ptr<TMainForm> made;
    {
        fwtest::ScopedMonitorDpi monitors(120);
        made = program.MakeWindow();
    }
    for (TMainForm* f : {form.get(), made.get()}) {
        f->Attach({});
        f->TimerListBox().SetCount(program.list.Count());
        f->LayoutToolBar();
        SetWindowPos(f->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    fwtest::SendDpiChange(form->Handle(), 120, {0, 0}, {made->Width(), made->Height()});
    // The cursor away from the window: no item is hot.
    ASSERT_TRUE(fwtest::SettleCursor(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2));
    auto capture = [](TMainForm& shown, TMainForm& hidden, const wchar_t* name) {
        hidden.Hide();
        shown.Show();
        EXPECT_TRUE(fwtest::PumpUntilSteady(shown.Handle()));
        fwtest::ScreenPixels shot = fwtest::CaptureClient(shown.Handle());
        shot.SaveBmp(BuildFolder() + L"\\main-dpi-" + name + L"-120.bmp");
        return shot;
    };
    const fwtest::ScreenPixels changed = capture(*form, *made, L"changed");
    const fwtest::ScreenPixels expected = capture(*made, *form, L"made");
    EXPECT_EQ(changed.Differing(expected), 0);
    made->Hide();
}

namespace {
// The rectangles of the items of the open menu, read while it shows; then the menu closes.
struct OpenMenu {
    HWND owner;
    HMENU menu;
    std::vector<RECT> items;
};
OpenMenu* openMenu = nullptr;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    for (int i = 0, n = GetMenuItemCount(openMenu->menu); i < n; ++i) {
        RECT r{};
        if (GetMenuItemRect(openMenu->owner, openMenu->menu, static_cast<UINT>(i), &r)) openMenu->items.push_back(r);
    }
    EndMenu();
}
} // namespace

// The program's manifest (this test embeds it) asks for each monitor's dpi: per-monitor v2, with
// per-monitor awareness where Windows 10 before 1703 does not know v2 and, before Windows 10, the
// older setting's per-monitor (8.1) or system awareness. Read as text: Wine reports per-monitor
// awareness whatever a manifest says.
TEST(ProgramManifest, DeclaresPerMonitorV2WithTheOlderFallbacks) {
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(resource, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    const std::string manifest(data, SizeofResource(nullptr, resource));
    EXPECT_NE(manifest.find(R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">)"
                            R"(PerMonitorV2, PerMonitor</dpiAwareness>)"),
              std::string::npos);
    EXPECT_NE(
        manifest.find(R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)"),
        std::string::npos);
}

// The context menu opened on a monitor of another dpi than the window's is measured there and
// shows the pictures of that scale; the window's menu bar keeps the window's dpi.
TEST_F(MainWindow, AMenuOpenedOnAMonitorOfAnotherDpiTakesThatDpiAndItsPictures) {
    auto form = program.MakeWindow();
    std::map<int, int> tallest;
    for (int dpi : {144, 96}) {
        fwtest::ScopedMonitorDpi monitors(dpi);
        OpenMenu open{form->Handle(), form->ListMenu().Handle(), {}};
        openMenu = &open;
        SetTimer(nullptr, 0, 150, ReadOpenMenu);
        form->ListMenu().Popup({100, 100}, form->Handle());
        openMenu = nullptr;
        EXPECT_EQ(form->ListMenu().Dpi(), dpi);
        ASSERT_NE(form->ListMenu().Images(), nullptr);
        const int pictures = form->ListMenu().Images()->Size();
        EXPECT_EQ(pictures, MainPictureSize(ScaleFactorAt(dpi)));
        ASSERT_FALSE(open.items.empty());
        for (const RECT& r : open.items) tallest[dpi] = std::max<int>(tallest[dpi], r.bottom - r.top);
        EXPECT_GE(tallest[dpi], pictures + ScaleValueAt(4, dpi)) << dpi << " dpi";
    }
    EXPECT_GT(tallest[144], tallest[96]);
    EXPECT_EQ(form->MainMenuBar().Dpi(), ScreenDpi());
}

TEST_F(MainWindow, CommandMessagesReachTheProgramAlsoWithoutTheApplicationHook) {
    auto form = program.MakeWindow();
    // A menu's own loop dispatches straight to the window, as this does.
    MSG m{form->Handle(), InstanceMessage::Exit, kCommandMarkerW, kCommandMarkerL, 0, {}};
    DispatchMessageW(&m);
    m.message = WM_APP + 77; // not a command message: the window's own business
    DispatchMessageW(&m);
    EXPECT_EQ(program.instanceMessages, std::vector<UINT>{InstanceMessage::Exit});
}

// The window keeps no setting: its place goes to the program once a move rests, and at once
// (still normal) when a maximize comes while that is pending.
TEST_F(MainWindow, AMovedWindowHandsItsPlaceToTheProgramOnceItRests) {
    auto form = program.MakeWindow();
    form->Show();
    fwtest::PumpPosted();
    program.placements.clear();
    form->SetBounds(PlacementRect{60, 40, 640, 480});
    EXPECT_TRUE(program.placements.empty()); // not while the user may still be dragging
    ASSERT_TRUE(fwtest::PumpUntil([&] { return !program.placements.empty(); }));
    EXPECT_EQ(program.placements.size(), 1u);
    EXPECT_EQ(program.placements[0].first.left, 60);
    EXPECT_EQ(program.placements[0].first.width, 640);
    EXPECT_FALSE(program.placements[0].second);

    program.placements.clear();
    form->SetBounds(PlacementRect{80, 50, 600, 450});
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_FALSE(program.placements.empty());
    EXPECT_EQ(program.placements[0].first.left, 80);
    EXPECT_FALSE(program.placements[0].second);
}

// Each second only the rows that changed are painted again, through one DC of the list, with the
// fonts the row bitmap already holds, and of a row whose time alone changed only its time column:
// what that leaves on the screen is what a whole paint of that second shows, the stopped rows
// between them and the selected row included.
TEST_F(MainWindow, ThePerSecondRepaintLeavesWhatAWholePaintShows) {
    program.now = DateTime::FromDate(std::chrono::year{2024} / 6 / 15).AddSeconds(12 * 3600);
    for (int i = 0; i < 30; ++i) {
        TTimerRecord r;
        r.Label = L"Timer " + std::to_wstring(i + 1);
        r.Enabled = i % 3 != 0; // the first row and every third stand still
        r.CountdownSeconds = 600 + i;
        r.RemainingSeconds = 300 + i;
        r.AlarmTime = program.now.AddSeconds(300 + i * 7);
        program.list.Add(FormatTimerLine(r));
    }
    ASSERT_TRUE(fwtest::SettleCursor(0, 0)); // no row is hot
    auto form = program.MakeWindow();
    form->Attach({.engine = &program});
    form->TimerListBox().SetCount(program.list.Count());
    form->SetClientSize(634, 541); // the last row shows in part
    form->TimerListBox().SetItemIndex(2); // a running row on the selection's ground
    form->Show();
    HWND list = form->TimerListBox().Handle();
    ASSERT_TRUE(fwtest::PumpUntilSteady(form->Handle()));
    auto second = [&] {
        program.now = program.now.AddSeconds(1);
        form->RepaintTimerList();
        return fwtest::PumpUntilSteady(form->Handle());
    };
    // The first repaints everything; from the second on each knows what it painted.
    ASSERT_TRUE(second());
    ASSERT_TRUE(second());
    const fwtest::ScreenPixels before = fwtest::CaptureClient(list);
    ASSERT_TRUE(second());
    const fwtest::ScreenPixels repainted = fwtest::CaptureClient(list);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    ASSERT_TRUE(fwtest::PumpUntilSteady(form->Handle()));
    const fwtest::ScreenPixels whole = fwtest::CaptureClient(list);

    ASSERT_EQ(repainted.Width(), whole.Width());
    ASSERT_EQ(repainted.Height(), whole.Height());
    int changed = 0, wrong = 0, firstWrongY = -1;
    for (int y = 0; y < whole.Height(); ++y)
        for (int x = 0; x < whole.Width(); ++x) {
            if (before.At(x, y) != whole.At(x, y)) ++changed;
            if (repainted.At(x, y) != whole.At(x, y) && wrong++ == 0) firstWrongY = y;
        }
    EXPECT_GT(changed, 0) << "the second changed no time column";
    EXPECT_EQ(wrong, 0) << "first at y " << firstWrongY;
    form->Hide();
}

TEST_F(MainWindow, TheListsAccessibleObjectNamesItemsByLabelTimeAndSchedule) {
    auto form = program.MakeWindow();
    form->Attach({});
    auto countdown = [](const wchar_t* label, bool enabled, int seconds, int remaining) {
        TTimerRecord r;
        r.Label = label;
        r.Enabled = enabled;
        r.CountdownSeconds = seconds;
        r.RemainingSeconds = remaining;
        r.AlarmTime = DateTime().AddSeconds(remaining);
        return FormatTimerLine(r);
    };
    program.list.Add(countdown(L"Tea", true, 600, 300));
    program.list.Add(countdown(L"Two\r\nlines", false, 3600, 3600));
    TTimerRecord stopped; // a stopped date-time timer has no time column
    stopped.Label = L"Meeting";
    stopped.CountdownSeconds = kDateTimeTimer;
    stopped.AlarmTime = DateTime();
    program.list.Add(FormatTimerLine(stopped));
    // Asked for as a screen reader asks: the list's WM_GETOBJECT answer (COM, as in the program).
    struct Com {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ~Com() {
            if (SUCCEEDED(hr)) CoUninitialize();
        }
    } com;
    IAccessible* acc = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(form->TimerListBox().Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                         IID_IAccessible, reinterpret_cast<void**>(&acc)),
              S_OK);
    ASSERT_NE(acc, nullptr);
    long count = 0;
    EXPECT_EQ(acc->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    auto name = [&](long child) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = child;
        BSTR text = nullptr;
        std::wstring result = acc->get_accName(v, &text) == S_OK && text ? std::wstring(text) : L"<none>";
        SysFreeString(text);
        return result;
    };
    EXPECT_EQ(name(1), L"Tea, 05:00, 0:10:00");
    EXPECT_EQ(name(2), L"Two lines, 01:00:00, 1:00:00");
    EXPECT_EQ(name(3).rfind(L"Meeting, ", 0), 0u);
    EXPECT_EQ(name(3).find(L"00:00, "), std::wstring::npos);
    // The list's own answers stay the standard list box's.
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    EXPECT_EQ(acc->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LIST);
    acc->Release();
}

// A switch of language on an open window: every caption takes the new language's text at once.
TEST_F(MainWindow, ALanguageSwitchReTranslatesEveryCaption) {
    ASSERT_NE(std::getenv("QUORVANT_SOURCE_DIR"), nullptr);
    auto form = program.MakeWindow();
    struct ActionCase {
        MainCommand command;
        int number;
    } actions[] = {
        {MainCommand::Add, 1},
        {MainCommand::Edit, 2},
        {MainCommand::Delete, 3},
        {MainCommand::Clone, 6},
        {MainCommand::Enable, 10},
        {MainCommand::Reset, 67},
        {MainCommand::CancelSnooze, 130},
        {MainCommand::ChangeTheme, 125},
        {MainCommand::Donate, 116},
        {MainCommand::Exit, 9},
        {MainCommand::OpenWebsite, 176},
        {MainCommand::Rate, 186},
    };
    struct ItemCase {
        MainCommand command;
        int number;
    } items[] = {
        {MainCommand::FileMenu, 13},       {MainCommand::Load, 103},         {MainCommand::Save, 101},
        {MainCommand::TimerMenu, 58},      {MainCommand::OptionsMenu, 104},  {MainCommand::SnoozeMenu, 34},
        {MainCommand::PlaySoundMenu, 133}, {MainCommand::SingleLine, 122},   {MainCommand::ArrangeMenu, 180},
        {MainCommand::StayOnTop, 59},      {MainCommand::LanguageMenu, 105}, {MainCommand::HelpMenu, 12},
    };
    std::vector<std::wstring> english;
    for (const ActionCase& c : actions) english.push_back(form->ActionFor(c.command).Caption());
    for (const ItemCase& c : items) english.push_back(form->MenuItemFor(c.command)->Caption());
    const std::wstring englishHome = form->ActionFor(MainCommand::HomePage).Caption(),
                       englishHelp = form->ActionFor(MainCommand::Help).Caption();
    EXPECT_EQ(form->MainMenuBar().Items().Find(L"miSnooze3")->Caption(), L"3 minutes");

    CurrentLangId = 7;
    Lang.Forms = &OpenForms(); // as the program has it
    Lang.Load(L"de", ShippedLangsFolder());
    Lang.Refresh();

    size_t k = 0;
    for (const ActionCase& c : actions) {
        SCOPED_TRACE(c.number);
        const fw::Action& action = form->ActionFor(c.command);
        EXPECT_EQ(action.Caption(), Lang.GetText(c.number));
        EXPECT_NE(action.Caption(), english[k++]);
        EXPECT_EQ(action.Hint(), action.Caption());
    }
    for (const ItemCase& c : items) {
        SCOPED_TRACE(c.number);
        const fw::MenuItem* item = form->MenuItemFor(c.command);
        EXPECT_EQ(item->Caption(), Lang.GetText(c.number));
        if (c.number != 58) { // "Timer" is German too
            EXPECT_NE(item->Caption(), english[k]);
        }
        ++k;
    }
    EXPECT_NE(form->ActionFor(MainCommand::HomePage).Caption(), englishHome);
    EXPECT_NE(form->ActionFor(MainCommand::HomePage).Caption().find(L"Quorvant"), std::wstring::npos);
    EXPECT_NE(form->ActionFor(MainCommand::Nightjar).Caption().find(L"Nightjar"), std::wstring::npos);
    EXPECT_EQ(form->ActionFor(MainCommand::Help).Caption().rfind(Lang.GetText(12) + L": Quorvant ", 0), 0u)
        << "was " << englishHelp.size();
    EXPECT_EQ(form->ActionFor(MainCommand::Help).Hint(), Lang.GetText(12));
    EXPECT_EQ(form->ActionFor(MainCommand::Autostart).Caption(), L"Mit Windows starten");
    // The submenus made at the first translation are captioned again, and the tool bar follows.
    EXPECT_EQ(form->MainMenuBar().Items().Find(L"miSnooze3")->Caption(), L"3 Minuten");
    EXPECT_EQ(form->MainMenuBar().Items().Find(L"miPlaySoundDuration5")->Caption(), L"1 Stunde");
    EXPECT_EQ(form->MainMenuBar().Items().Find(L"miArrangeBy0")->Caption(),
              Lang.FormatText(Lang.GetText(181), {Lang.GetText(26)}));
    wchar_t text[64] = {};
    SendMessageW(form->ToolBar().Handle(), TB_GETBUTTONTEXTW, static_cast<WPARAM>(form->ToolBar().Find(L"tbAdd")->Id()),
                 reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), Lang.GetText(1));
    EXPECT_EQ(form->Text(), L"Quorvant");
}

// Hints show in the application's tracking tooltip: after half a second over a tool button, the
// next one after the short pause once one was shown, the same text neither made anew nor moved,
// and kept on the monitor.
TEST_F(MainWindow, HintsShowInTheTrackingTooltip) {
    auto form = program.MakeWindow();
    form->Show();
    fwtest::PumpPosted();
    EXPECT_EQ(fw::App().HintPause(), 500u);
    auto formHandler = fw::App().OnShowHint;
    ASSERT_TRUE(formHandler);
    std::vector<std::pair<std::wstring, unsigned>> events; // text, hint pause afterwards
    fw::App().OnShowHint = [&](const std::wstring& text, fw::Point at) {
        bool handled = formHandler(text, at);
        events.emplace_back(text, fw::App().HintPause());
        return handled;
    };
    fw::TrackingTooltip& tip = fw::App().HintWindow();
    // Held on the button: a late report of the pointer's older place would hover the one before.
    std::optional<fwtest::HeldCursor> held;
    auto hover = [&](fw::ToolButton* button) {
        fw::Rect r = button->BoundsRect();
        fw::Point client{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        fw::Point screen = form->ToolBar().ClientToScreen(client);
        held.reset();
        held.emplace(screen.x, screen.y);
        PostMessageW(form->ToolBar().Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    };
    hover(form->ToolBar().Find(L"tbAdd"));
    EXPECT_TRUE(fwtest::PumpUntil([&] { return tip.IsVisible(); }, 3000));
    EXPECT_EQ(tip.Text(), L"Add");
    const int shows = tip.ShowCount();
    HWND window = tip.Handle();
    RECT before{};
    GetWindowRect(window, &before);
    // The same text again, elsewhere: nothing changes.
    formHandler(L"Add", fw::Point{before.left + 200, before.top + 100});
    RECT after{};
    GetWindowRect(window, &after);
    EXPECT_EQ(tip.ShowCount(), shows);
    EXPECT_EQ(tip.Handle(), window);
    EXPECT_TRUE(EqualRect(&before, &after));

    hover(form->ToolBar().Find(L"tbEdit"));
    EXPECT_TRUE(fwtest::PumpUntil([&] { return tip.IsVisible() && tip.Text() == L"Edit"; }, 3000));
    held.reset();
    fw::App().OnShowHint = formHandler;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], (std::pair<std::wstring, unsigned>{L"Add", 500u}));
    EXPECT_EQ(events[1], (std::pair<std::wstring, unsigned>{L"", 50u}));
    EXPECT_EQ(events[2], (std::pair<std::wstring, unsigned>{L"Edit", 500u}));

    // At the monitor's bottom right corner the tip stays on the monitor.
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTONEAREST), &mi);
    formHandler(L"A hint long enough to cross the monitor's right edge",
                fw::Point{mi.rcMonitor.right - 5, mi.rcMonitor.bottom - 5});
    fwtest::PumpPosted();
    RECT corner{};
    GetWindowRect(tip.Handle(), &corner);
    EXPECT_LE(corner.right, mi.rcMonitor.right);
    EXPECT_LE(corner.bottom, mi.rcMonitor.bottom);
    fw::App().CancelHint();
}

} // namespace
