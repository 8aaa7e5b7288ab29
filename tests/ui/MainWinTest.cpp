// The main window on its own, with a stand-in for the program: what it shows and what it hands on.
#include "ui/Main_win.h"

#include "framework/Application_win.h"
#include "core/TimerRecord.h"
#include "settings/Startup.h"
#include "support/KxLanguages.h"
#include "ui/KxForms_win.h"
#include "ui/Themes.h"
#include "support/KxLibWindows_win.h"
#include "tests/framework/WinTestUtil.h"

#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

class FakeProgram : public MainWindowHost {
public:
    TimerList list;
    DateTime now;
    bool autostart = false;
    int exits = 0, toggles = 0;
    std::vector<UINT> instanceMessages;

    TimerList& List() override { return list; }
    DateTime TickMoment() override { return now; }
    ListCommands* Commands() override { return nullptr; }
    void ExitProgram() override { ++exits; }
    bool AutostartEnabled() override { return autostart; }
    void ToggleAutostart() override {
        ++toggles;
        autostart = !autostart;
    }
    void RefreshDisplay() override {}
    bool HandleInstanceMessage(const MSG& m) override {
        if (!FindInstanceCommand(m.message)) return false;
        instanceMessages.push_back(m.message);
        return true;
    }
    void SystemTimeChanged() override {}
    void PowerBroadcast(uintptr_t) override {}
};

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { fwtest::EnsureApp(); }
    void TearDown() override {
        Lang = TKxLang(); // the other tests expect no language loaded
        CurrentLangId = 9;
    }
    FakeProgram program;
};

TEST_F(MainWindow, EveryCommandOfTheMenusIsTranslated) {
    ASSERT_NE(std::getenv("QUORVANT_SOURCE_DIR"), nullptr);
    CurrentLangId = 7;
    Lang.Load(L"de", ShippedLangsFolder());
    Lang.Refresh();
    auto form = fw::CreateForm<TMainForm>(program);
    struct Case {
        fw::Action& action;
        const wchar_t* german;
    } cases[] = {
        {form->actAdd, L"Hinzuf\u00fcgen"},     {form->actEdit, L"Bearbeiten"},     {form->actDelete, L"L\u00f6schen"},
        {form->actClone, L"Kopie"},             {form->actEnable, L"Aktiviert"},    {form->actReset, L"Zur\u00fccksetzen"},
        {form->actCancelSnooze, L"Schlummern aus"}, {form->actExit, L"Beenden"},
        {form->actAutostart, L"Mit Windows starten"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.action.Caption(), c.german);
    // The menus' own items and the submenus made at the translation.
    EXPECT_EQ(form->miFile->Caption(), L"Datei");
    EXPECT_EQ(form->miOptions->Caption(), L"Optionen");
    EXPECT_EQ(form->miSnooze->Caption(), L"Schlummern");
    fw::MenuItem* three = form->mmMain.Items().Find(L"miSnooze3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->Caption(), L"3 Minuten");
    fw::MenuItem* hour = form->mmMain.Items().Find(L"miPlaySoundDuration5");
    ASSERT_NE(hour, nullptr);
    EXPECT_EQ(hour->Caption(), L"1 Stunde");
    // The tray menu shows the actions' captions.
    std::vector<std::wstring> tray;
    for (int i = 0; i < form->pmTray.Items().Count(); ++i) tray.push_back(form->pmTray.Items().Item(i).Caption());
    ASSERT_EQ(tray.size(), 10u);
    EXPECT_EQ(tray[2], L"Mit Windows starten");
    EXPECT_EQ(tray[4], L"Hinzuf\u00fcgen");
    EXPECT_EQ(tray[9], L"Beenden");
}

// The tool bar and the three menus show the main pictures of the window's scale (16, 24 or 32);
// at 144 and 192 dpi in rigs of their own (ui_menu_glyphs_*).
TEST_F(MainWindow, TheToolBarAndTheMenusShowThePicturesOfTheWindowsScale) {
    auto form = fw::CreateForm<TMainForm>(program);
    const int size = MainPictureSize(ScaleFactor());
    ASSERT_NE(form->tbrMain.Images(), nullptr);
    EXPECT_EQ(form->tbrMain.Images()->Size(), size);
    for (fw::Menu* menu : std::initializer_list<fw::Menu*>{&form->mmMain, &form->pmMain, &form->pmTray}) {
        ASSERT_NE(menu->Images(), nullptr);
        EXPECT_EQ(menu->Images()->Size(), size);
    }
}

TEST_F(MainWindow, TheTrayMenuReadsTheAutostartStateWhenItOpens) {
    auto form = fw::CreateForm<TMainForm>(program);
    form->actAutostart.SetChecked(true);
    program.autostart = false; // removed by another start meanwhile
    ASSERT_TRUE(form->pmTray.OnPopup);
    form->pmTray.OnPopup();
    EXPECT_FALSE(form->actAutostart.Checked());
    // The command toggles the real state and shows what it became.
    form->actAutostart.Execute();
    EXPECT_EQ(program.toggles, 1);
    EXPECT_TRUE(form->actAutostart.Checked());
}

TEST_F(MainWindow, CommandMessagesReachTheProgramAlsoWithoutTheApplicationHook) {
    auto form = fw::CreateForm<TMainForm>(program);
    // A menu's own loop dispatches straight to the window, as this does.
    MSG m{form->Handle(), InstanceMessage::Exit, kCommandMarkerW, kCommandMarkerL, 0, {}};
    DispatchMessageW(&m);
    m.message = WM_APP + 77; // not a command message: the window's own business
    DispatchMessageW(&m);
    EXPECT_EQ(program.instanceMessages, std::vector<UINT>{InstanceMessage::Exit});
}

// Each second only the rows that changed are painted again, through one DC of the list, with the
// fonts the row bitmap already holds: what that leaves on the screen is what a whole paint of
// that second shows, the stopped rows between them included.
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
    auto form = fw::CreateForm<TMainForm>(program);
    form->AttachList();
    form->lbAlarmView.SetCount(program.list.Count());
    form->SetClientSize(634, 541); // the last row shows in part
    form->Show();
    HWND list = form->lbAlarmView.Handle();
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
    auto form = fw::CreateForm<TMainForm>(program);
    form->AttachList();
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
    IAccessible* acc = form->CreateListAccessible();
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
    auto form = fw::CreateForm<TMainForm>(program);
    struct ActionCase {
        fw::Action& action;
        int number;
    } actions[] = {
        {form->actAdd, 1},     {form->actEdit, 2},          {form->actDelete, 3},         {form->actClone, 6},
        {form->actEnable, 10}, {form->actReset, 67},        {form->actCancelSnooze, 130}, {form->actChangeTheme, 125},
        {form->actDonate, 116}, {form->actExit, 9},         {form->actOpenWebsite, 176},  {form->actRate, 186},
    };
    struct ItemCase {
        fw::MenuItem* item;
        int number;
    } items[] = {
        {form->miFile, 13},      {form->miLoad, 103},    {form->miSave, 101},       {form->miTimer, 58},
        {form->miOptions, 104},  {form->miSnooze, 34},   {form->miPlaySound, 133},  {form->miSingleLine, 122},
        {form->miArrangeBy, 180}, {form->miStayOnTop, 59}, {form->miLanguage, 105}, {form->miHelpMenu, 12},
    };
    std::vector<std::wstring> english;
    for (const ActionCase& c : actions) english.push_back(c.action.Caption());
    for (const ItemCase& c : items) english.push_back(c.item->Caption());
    const std::wstring englishHome = form->actHomePage.Caption(), englishHelp = form->actHelp.Caption();
    EXPECT_EQ(form->mmMain.Items().Find(L"miSnooze3")->Caption(), L"3 minutes");

    CurrentLangId = 7;
    Lang.ApplyLanguageToForms = ApplyLanguageToOpenForms; // as the program has it
    Lang.Load(L"de", ShippedLangsFolder());
    Lang.Refresh();

    size_t k = 0;
    for (const ActionCase& c : actions) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.action.Caption(), Lang.GetText(c.number));
        EXPECT_NE(c.action.Caption(), english[k++]);
        EXPECT_EQ(c.action.Hint(), c.action.Caption());
    }
    for (const ItemCase& c : items) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.item->Caption(), Lang.GetText(c.number));
        if (c.number != 58) { // "Timer" is German too
            EXPECT_NE(c.item->Caption(), english[k]);
        }
        ++k;
    }
    EXPECT_NE(form->actHomePage.Caption(), englishHome);
    EXPECT_NE(form->actHomePage.Caption().find(L"Quorvant"), std::wstring::npos);
    EXPECT_NE(form->actNightjar.Caption().find(L"Nightjar"), std::wstring::npos);
    EXPECT_EQ(form->actHelp.Caption().rfind(Lang.GetText(12) + L": Quorvant ", 0), 0u) << "was " << englishHelp.size();
    EXPECT_EQ(form->actHelp.Hint(), Lang.GetText(12));
    EXPECT_EQ(form->actAutostart.Caption(), L"Mit Windows starten");
    // The submenus made at the first translation are captioned again, and the tool bar follows.
    EXPECT_EQ(form->mmMain.Items().Find(L"miSnooze3")->Caption(), L"3 Minuten");
    EXPECT_EQ(form->mmMain.Items().Find(L"miPlaySoundDuration5")->Caption(), L"1 Stunde");
    EXPECT_EQ(form->mmMain.Items().Find(L"miArrangeBy0")->Caption(),
              Lang.FormatText(Lang.GetText(181), {Lang.GetText(26)}));
    wchar_t text[64] = {};
    SendMessageW(form->tbrMain.Handle(), TB_GETBUTTONTEXTW, static_cast<WPARAM>(form->tbAdd->Id()),
                 reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), Lang.GetText(1));
    EXPECT_EQ(form->Text(), L"Quorvant");
}

// Hints show in the application's tracking tooltip: after half a second over a tool button, the
// next one after the short pause once one was shown, the same text neither made anew nor moved,
// and kept on the monitor.
TEST_F(MainWindow, HintsShowInTheTrackingTooltip) {
    auto form = fw::CreateForm<TMainForm>(program);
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
        fw::Point screen = form->tbrMain.ClientToScreen(client);
        held.reset();
        held.emplace(screen.x, screen.y);
        PostMessageW(form->tbrMain.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    };
    hover(form->tbAdd);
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

    hover(form->tbEdit);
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
