// The demo window driven by messages, as Windows and the user would drive it.
#include "tests/framework/DemoForm_win.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"

#include "framework/Timer_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace fw;
using namespace fwtest;

namespace {

class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        form = CreateForm<DemoForm>();
        form->Show();
        PumpPosted();
        form->log.clear();
    }
    void TearDown() override {
        SetModifiers(false, false, false);
        form.reset();
        PumpPosted();
    }
    bool Logged(const std::wstring& entry) const {
        return std::find(form->log.begin(), form->log.end(), entry) != form->log.end();
    }
    // What the parent hears from a control: the path every notification takes.
    void Notify(Control& c, WORD code) {
        SendMessageW(GetParent(c.Handle()), WM_COMMAND, MAKEWPARAM(c.Id(), code), reinterpret_cast<LPARAM>(c.Handle()));
    }
    std::wstring MenuText(UINT id) const {
        wchar_t text[128] = {};
        GetMenuStringW(form->mmMain.Handle(), id, text, 128, MF_BYCOMMAND);
        return text;
    }
    UINT MenuState(UINT id) const { return GetMenuState(form->mmMain.Handle(), id, MF_BYCOMMAND); }
    LRESULT ToolState(const ToolButton& b) const {
        return SendMessageW(form->tbrMain.Handle(), TB_GETSTATE, static_cast<WPARAM>(b.Id()), 0);
    }

    std::unique_ptr<DemoForm> form;
};

} // namespace

TEST_F(Demo, ButtonsChecksAndRadioButtonsClickAndReadBack) {
    SendMessageW(form->chkOption.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->chkOption.Checked());
    form->chkOption.SetChecked(false); // by the program: no click
    EXPECT_FALSE(form->chkOption.Checked());

    SendMessageW(form->rbSecond.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->rbSecond.Checked());
    EXPECT_FALSE(form->rbFirst.Checked());
    form->rbFirst.SetChecked(true); // the group follows a checked button set in code too
    EXPECT_FALSE(form->rbSecond.Checked());

    SendMessageW(form->btnPlay.Handle(), BM_CLICK, 0, 0);
    // The flat picture button clicks without taking the focus or activating anything.
    form->edtName.SetFocus();
    EXPECT_EQ(SendMessageW(form->btnFlat.Handle(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    SendMessageW(form->btnFlat.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(form->btnFlat.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SendMessageW(form->btnFlat.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(form->btnFlat.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 3)); // released elsewhere: no click
    EXPECT_EQ(GetFocus(), form->edtName.Handle());
    EXPECT_EQ(form->log, (std::vector<std::wstring>{L"chk on", L"rbSecond", L"btnPlay", L"btnFlat"}));
}

TEST_F(Demo, DialogKeys_EnterPressesTheDefaultButton_EscTheCancelButton_ButEnterInTheMemoIsANewLine) {
    form->edtName.SetFocus();
    PostKey(form->edtName.Handle(), VK_RETURN);
    PumpPosted();
    PostKey(form->edtName.Handle(), VK_ESCAPE);
    PumpPosted();
    EXPECT_EQ(form->log, (std::vector<std::wstring>{L"btnOk", L"btnCancel"}));
    EXPECT_EQ(form->GetModalResult(), ModalResult::Cancel); // the last button's result

    form->log.clear();
    form->memoNotes.SetFocus();
    SendMessageW(form->memoNotes.Handle(), EM_SETSEL, 10, 10);
    PostKey(form->memoNotes.Handle(), VK_RETURN);
    PumpPosted();
    EXPECT_EQ(form->memoNotes.Text(), L"First line\r\n");
    EXPECT_TRUE(form->log.empty());
    PostKey(form->memoNotes.Handle(), VK_ESCAPE); // Esc still belongs to the dialog
    PumpPosted();
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"btnCancel"});

    SetModifiers(true, false, false);
    SendMessageW(form->memoNotes.Handle(), WM_KEYDOWN, 'A', 0);
    SetModifiers(false, false, false);
    DWORD start = 0, end = 0;
    SendMessageW(form->memoNotes.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 12u);
}

TEST_F(Demo, TabMovesTheFocusIntoAndThroughTheGroupBox) {
    form->rbFirst.SetFocus();
    PostKey(form->rbFirst.Handle(), VK_TAB);
    PumpPosted();
    EXPECT_EQ(GetFocus(), form->edtSeconds.Handle());
    PostKey(form->edtSeconds.Handle(), VK_TAB);
    PumpPosted();
    EXPECT_EQ(GetFocus(), form->cbOccurs.Handle());
}

TEST_F(Demo, TextControlsReportChangesAndKeepTheirValues) {
    form->edtName.SetText(L"Coffee");
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"edtName Coffee"});

    SpinEdit& spin = form->edtSeconds;
    EXPECT_EQ(spin.Value(), 90);
    spin.SetValue(2000000000);
    EXPECT_EQ(spin.Value(), 1581120000);
    spin.SetText(L"12x"); // no number: the last good value stands
    EXPECT_EQ(spin.Value(), 1581120000);
    spin.SetValue(7);
    SendMessageW(spin.Handle(), WM_KEYDOWN, VK_UP, 0); // the arrows step the number
    EXPECT_EQ(spin.Value(), 8);
    spin.SetText(L"99999999999");
    Notify(spin, EN_KILLFOCUS); // leaving the box shows what it holds
    EXPECT_EQ(spin.Text(), L"1581120000");

    ComboBox& list = form->cbOccurs;
    SendMessageW(list.Handle(), CB_SETCURSEL, 2, 0);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(list.Text(), L"Weekly");
    form->log.clear();
    SendMessageW(list.Handle(), CB_SETCURSEL, 1, 0);
    Notify(list, CBN_SELCHANGE);
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"cbOccurs Daily"});

    list.SetText(L"Weekly");
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SetText(L"Hourly"); // no such item
    EXPECT_EQ(list.ItemIndex(), -1);

    ComboBox& sound = form->cbSound; // sorted and editable
    EXPECT_EQ(sound.Items(), (std::vector<std::wstring>{L"(None)", L"Christmas", L"Guitar"}));
    EXPECT_EQ(sound.IndexOf(L"guitar"), 2);
    EXPECT_EQ(sound.IndexOf(L"Guit"), -1);
    sound.SetText(L"C:\\Music\\Wake up.mp3");
    EXPECT_EQ(sound.Text(), L"C:\\Music\\Wake up.mp3");
    EXPECT_EQ(sound.ItemIndex(), -1);
    form->log.clear();
    SendMessageW(sound.Handle(), CB_SETCURSEL, 1, 0);
    Notify(sound, CBN_SELCHANGE); // the handler reads the picked item, not the old text
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"cbSound Christmas"});

    TrackBar& volume = form->trbVolume;
    form->log.clear();
    SendMessageW(volume.Handle(), TBM_SETPOS, TRUE, 30);
    EXPECT_EQ(volume.Position(), 30);
    EXPECT_TRUE(form->log.empty());
    SendMessageW(volume.Handle(), WM_KEYDOWN, VK_RIGHT, 0); // the user moves it: OnChange
    EXPECT_EQ(volume.Position(), 31);
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"trbVolume 31"});
    EXPECT_EQ(form->lblVolume.Caption(), L"31 %");
}

TEST_F(Demo, DateTimeEditShowsTheLocaleFormat_ReadsTypingAndFallsBackToToday) {
    DateTimeEdit& when = form->edtWhen;
    EXPECT_EQ(when.Value(), (DateTimeParts{2025, 3, 1, 10, 0, 0}));
    EXPECT_EQ(when.Text(), FormatDateTimeText({2025, 3, 1, 10, 0, 0}, when.DatePattern(), when.TimePattern()));

    when.SetText(FormatDateTimeText({2031, 12, 24, 18, 30, 5}, when.DatePattern(), L"HH:mm:ss"));
    EXPECT_EQ(when.Value(), (DateTimeParts{2031, 12, 24, 18, 30, 5}));

    when.SetText(L"not a date");
    EXPECT_EQ(when.Value(), DateTimeEdit::Today());
    when.CommitText();
    EXPECT_EQ(when.Text(), FormatDateTimeText(DateTimeEdit::Today(), when.DatePattern(), when.TimePattern()));

    when.SetValue({2025, 3, 1, 10, 0, 0});
    when.DropDown();
    ASSERT_TRUE(when.DroppedDown());
    // The calendar's "Today" button: today's date at midnight, and the calendar closes.
    HWND today = nullptr;
    for (HWND h = GetWindow(FindWindowExW(nullptr, nullptr, L"QuorvantCalendarPopup", nullptr), GW_CHILD); h;
         h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == 2) today = h;
    ASSERT_NE(today, nullptr);
    SendMessageW(today, BM_CLICK, 0, 0);
    EXPECT_FALSE(when.DroppedDown());
    EXPECT_EQ(when.Value(), DateTimeEdit::Today());
}

TEST_F(Demo, ListBoxPaintsItsItems_TracksTheMouse_AndReportsClicksKeysAndContextRequests) {
    ListBox& list = form->lbTimers;
    form->drawn.clear();
    list.Repaint();
    EXPECT_EQ(form->drawn, (std::vector<int>{0, 1, 2, 3}));

    const int h = list.ItemHeight();
    EXPECT_EQ(h, form->Scale(36));
    EXPECT_EQ(list.ItemAtPos({5, h + 1}), 1);
    EXPECT_EQ(list.ItemAtPos({5, 4 * h + 1}), -1); // below the last item

    form->drawn.clear();
    SendMessageW(list.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 2 * h + 3));
    EXPECT_EQ(form->HotIndex, 2);
    EXPECT_EQ(form->drawn, std::vector<int>{2}); // only the new hot item is painted, at once
    form->drawn.clear();
    SendMessageW(list.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 3 * h + 3));
    EXPECT_EQ(form->drawn, (std::vector<int>{2, 3}));
    SendMessageW(list.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(form->HotIndex, -1);

    POINT pt{5, 2 * h + 5};
    ClientToScreen(list.Handle(), &pt);
    form->lbTimers.OnContextPopup = [&](ContextPopupEvent& e) {
        int i = list.ItemAtPos(e.position);
        list.SetItemIndex(i);
        form->log.push_back(L"lbTimers context " + std::to_wstring(i));
        e.handled = true; // the menu itself is tried below
    };
    form->log.clear();
    // The button's release asks for the context menu, at the point of the click.
    SendMessageW(list.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(list.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    list.SetItemIndex(0);
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_DOWN, 0); // the list's own keys move the selection
    EXPECT_EQ(list.ItemIndex(), 1);
    SendMessageW(list.Handle(), WM_KEYDOWN, VK_SPACE, 0); // ours
    SendMessageW(list.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.Handle()), MAKELPARAM(pt.x, pt.y));
    SendMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(form->log,
              (std::vector<std::wstring>{L"lbTimers down right", L"lbTimers context 0", L"lbTimers click 1",
                                         L"actEnable", L"lbTimers context 2", L"lbTimers down left", L"actEdit"}));

    // Without a handler that keeps it closed, the request opens the popup menu.
    form->lbTimers.OnContextPopup = nullptr;
    form->log.clear();
    Timer::After(200, [] { EndMenu(); });
    SendMessageW(list.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.Handle()), MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"pmList popup"});

    list.SetItem(1, L"Renamed");
    EXPECT_EQ(list.Item(1), L"Renamed");
    EXPECT_EQ(list.Count(), 4);
}

// The window the thread asks the mouse-leave notice for, or null.
HWND MouseTracked() {
    TRACKMOUSEEVENT q{sizeof(q), TME_QUERY, nullptr, 0};
    return TrackMouseEvent(&q) && (q.dwFlags & TME_LEAVE) ? q.hwndTrack : nullptr;
}

TEST_F(Demo, TheListAsksForTheLeaveNoticeOnceTheCursorMoves_NotWhenItAppearsUnderTheResting) {
    // Under Wine the leave notice polls the cursor for as long as it rests on the window.
    ListBox& list = form->lbTimers;
    const int h = list.ItemHeight();
    auto screenOf = [&](int item) {
        POINT p{5, item * h + h / 2};
        ClientToScreen(list.Handle(), &p);
        return p;
    };
    POINT first = screenOf(1), second = screenOf(2);

    // As at the program's start: the form appears under a cursor that has not moved.
    form->Hide();
    PumpPosted();
    TRACKMOUSEEVENT cancel{sizeof(cancel), TME_CANCEL | TME_LEAVE, list.Handle(), 0};
    TrackMouseEvent(&cancel);
    SendMessageW(list.Handle(), WM_MOUSELEAVE, 0, 0);
    ASSERT_TRUE(SettleCursor(second.x, second.y));
    ForgetMouseMoves();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->HotIndex == 2; }, 3000));
    PumpPosted();
    EXPECT_EQ(MouseTracked(), nullptr);

    // The first move asks for the notice, and leaving the form brings it.
    ASSERT_TRUE(SettleCursor(first.x, first.y));
    ASSERT_TRUE(PumpUntil([&] { return form->HotIndex == 1 && MouseTracked() == list.Handle(); }, 3000));
    RECT frame{};
    GetWindowRect(form->Handle(), &frame);
    ASSERT_TRUE(SettleCursor(frame.right + 20, frame.bottom + 20));
    EXPECT_TRUE(PumpUntil([&] { return form->HotIndex == -1; }, 3000));
}

TEST_F(Demo, ActionsAreFollowedByMenuItemsAndToolButtonsAndRunFromAllThree) {
    Action& add = form->actAdd;
    MenuItem& miAdd = form->miTimer->Item(2);
    ASSERT_EQ(miAdd.GetAction(), &add);
    EXPECT_EQ(MenuText(miAdd.Id()), L"&Add\tCtrl+N");

    add.SetCaption(L"New");
    add.SetEnabled(false);
    EXPECT_EQ(MenuText(miAdd.Id()), L"&New\tCtrl+N");
    EXPECT_TRUE(MenuState(miAdd.Id()) & MF_GRAYED);
    EXPECT_FALSE(ToolState(*form->tbAdd) & TBSTATE_ENABLED);
    wchar_t text[64] = {};
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    info.cchText = 64;
    SendMessageW(form->tbrMain.Handle(), TB_GETBUTTONINFOW, static_cast<WPARAM>(form->tbAdd->Id()),
                 reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, L"New");

    // A disabled command runs from nowhere.
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(miAdd.Id(), 0), 0);
    EXPECT_TRUE(form->log.empty());

    add.SetEnabled(true);
    add.SetVisible(false);
    EXPECT_EQ(MenuState(miAdd.Id()), static_cast<UINT>(-1)); // gone from the menu
    EXPECT_TRUE(ToolState(*form->tbAdd) & TBSTATE_HIDDEN);
    EXPECT_TRUE(form->tbAdd->BoundsRect().Width() == 0 || !form->tbAdd->Visible());
    add.SetVisible(true);

    // A text button can show its picture only (the main window shrinks its tool bar that way).
    int wide = form->tbAdd->BoundsRect().Width();
    form->tbAdd->SetShowText(false);
    EXPECT_LT(form->tbAdd->BoundsRect().Width(), wide);
    EXPECT_EQ(form->tbEdit->Left(), form->tbAdd->Right());
    form->tbAdd->SetShowText(true);
    EXPECT_EQ(form->tbAdd->BoundsRect().Width(), wide);

    form->actEnable.SetChecked(true);
    EXPECT_TRUE(MenuState(form->miTimer->Item(0).Id()) & MF_CHECKED);
    EXPECT_TRUE(ToolState(*form->tbEnable) & TBSTATE_CHECKED);
    EXPECT_TRUE(form->tbEnable->Down());

    form->log.clear();
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(miAdd.Id(), 0), 0);              // menu bar
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(form->tbEdit->Id(), BN_CLICKED), // tool bar
                 reinterpret_cast<LPARAM>(form->tbrMain.Handle()));
    SetModifiers(true, false, false);
    PostKey(form->lbTimers.Handle(), 'N'); // the shortcut, wherever the focus is in the form
    PumpPosted();
    PostKey(form->lbTimers.Handle(), 'Q'); // no action has it
    PumpPosted();
    SetModifiers(false, false, false);
    EXPECT_EQ(form->log, (std::vector<std::wstring>{L"actAdd", L"actEdit", L"actAdd"}));
}

TEST_F(Demo, MenuItemsOfTheirOwn_RadioGroupsDefaultItemAndAcceleratorLetters) {
    MenuItem& one = *form->miSnooze1;
    MenuItem& two = *form->miSnooze2;
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(two.Id(), 0), 0);
    EXPECT_TRUE(two.Checked());
    EXPECT_TRUE(MenuState(two.Id()) & MF_CHECKED);
    one.SetChecked(true);
    EXPECT_FALSE(two.Checked());
    EXPECT_FALSE(MenuState(two.Id()) & MF_CHECKED);
    EXPECT_EQ(form->log, std::vector<std::wstring>{L"snooze 2 minutes"});

    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STATE | MIIM_FTYPE;
    GetMenuItemInfoW(form->mmMain.Handle(), form->miAbout->Id(), FALSE, &mii);
    EXPECT_TRUE(mii.fState & MFS_DEFAULT);
    EXPECT_TRUE(mii.fType & MFT_OWNERDRAW); // painted by the menu's painter
    EXPECT_EQ(one.Tag(), 1);
    EXPECT_EQ(form->mmMain.Items().Find(L""), &form->mmMain.Items());

    EXPECT_EQ(MenuText(one.Id()), L"&1 minute");
    EXPECT_EQ(MenuText(two.Id()), L"&2 minutes");
    form->mmMain.SetAutoHotkeys(false); // languages that mark no letters
    EXPECT_EQ(MenuText(one.Id()), L"1 minute");
    form->mmMain.SetPainter(nullptr); // plain system menus
    GetMenuItemInfoW(form->mmMain.Handle(), form->miAbout->Id(), FALSE, &mii);
    EXPECT_FALSE(mii.fType & MFT_OWNERDRAW);

    // Owner-drawn items have no text Windows could search: the accelerator letters come from us.
    form->mmMain.SetPainter(&DefaultMenuPainter());
    form->mmMain.SetAutoHotkeys(true);
    LRESULT r = SendMessageW(form->Handle(), WM_MENUCHAR, MAKEWPARAM(L'h', MF_POPUP),
                             reinterpret_cast<LPARAM>(form->mmMain.Handle()));
    EXPECT_EQ(HIWORD(r), MNC_EXECUTE);
    EXPECT_EQ(LOWORD(r), 2); // File, Timer, Help
}

TEST_F(Demo, HintsShowAfterAPauseOverTheirControl_ToolButtonsTakeTheirActionsHint) {
    std::vector<std::wstring> shown;
    App().SetHintPause(30);
    App().OnShowHint = [&](const std::wstring& text, Point) {
        shown.push_back(text);
        return true; // shown by the program itself (the main window has its own tooltip)
    };
    // The pointer rests over the control until pred holds; held there, so that a busy X server's
    // late report of an older place cannot take the pending hint away.
    auto hover = [&](Window& w, Point client, const std::function<bool()>& pred) {
        Point screen = w.ClientToScreen(client);
        HeldCursor held(screen.x, screen.y);
        PostMessageW(w.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        return PumpUntil(pred, 5000);
    };
    auto texts = [&] {
        std::vector<std::wstring> nonEmpty;
        for (const auto& t : shown)
            if (!t.empty()) nonEmpty.push_back(t);
        return nonEmpty;
    };
    EXPECT_TRUE(hover(form->btnFlat, {5, 5}, [&] { return !shown.empty(); }));
    Rect add = form->tbAdd->BoundsRect();
    EXPECT_TRUE(hover(form->tbrMain, {add.left + 3, add.top + 3}, [&] { return texts().size() >= 2; }));
    // No hint there: the shown one goes.
    EXPECT_TRUE(hover(form->edtName, {5, 5}, [&] { return !shown.empty() && shown.back().empty(); }));
    App().OnShowHint = nullptr;
    App().SetHintPause(500);
    App().CancelHint();
    // Each control's hint once, in order; the pointer's stray moves under a busy Wine may add
    // extra "hint gone" events between them.
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Flat button", L"Add a timer"}));
}

TEST_F(Demo, ScreenshotForReview) {
    form->lbTimers.SetItemIndex(1);
    form->HotIndex = 2;
    form->chkOption.SetChecked(true);
    form->actEnable.SetChecked(true);
    SetForegroundWindow(form->Handle());
    form->edtName.SetFocus();
    EXPECT_TRUE(PumpUntilSteady(form->Handle()));
    std::wstring path = BuildFolder() + L"\\framework-demo.bmp";
    EXPECT_TRUE(SaveWindowBitmap(form->Handle(), path));

    // The owner-drawn popup menu, open.
    Rect r = form->lbTimers.BoundsRect();
    Point at = form->ClientToScreen(Point{r.left + 20, r.top + 20});
    bool saved = false;
    Timer::After(300, [&] {
        saved = SaveWindowBitmap(GetDesktopWindow(), path.substr(0, path.size() - 4) + L"-menu.bmp");
        EndMenu();
    });
    form->pmList.Popup(at, form->Handle());
    EXPECT_TRUE(saved);
}

// Made at the system's dpi and then moved to monitors of 144, 192 and 96 dpi, the form lays out
// exactly as the same form made on each: the frame, the client area, and every control's bounds,
// font, item height and pictures (the designed bounds are scaled from 96 dpi each time, never from
// the last dpi, so nothing drifts).
TEST_F(Demo, ADpiChangeLaysTheFormOutAsTheFormMadeAtThatDpi) {
    const POINT corner{form->Left(), form->Top()};
    for (int dpi : {144, 192, 96}) {
        std::unique_ptr<DemoForm> made;
        {
            ScopedMonitorDpi monitors(dpi);
            made = CreateForm<DemoForm>();
        }
        made->Show(); // as the form under test: a tool bar sizes its buttons once shown
        PumpPosted();
        SendDpiChange(form->Handle(), dpi, corner, SIZE{made->Width(), made->Height()});
        EXPECT_EQ(form->Dpi(), dpi);
        EXPECT_EQ(LayoutOf(form->Handle()), LayoutOf(made->Handle())) << "at " << dpi << " dpi";
        EXPECT_EQ(form->Left(), corner.x); // the suggested place taken
        EXPECT_EQ(form->Top(), corner.y);
        EXPECT_EQ(form->mmMain.Dpi(), dpi);
    }
}

// A placement saved on a monitor of another dpi comes back there as saved: the form takes that
// monitor's dpi before it moves, so the stored pixels are its bounds and it lays out as the form
// made there.
TEST_F(Demo, APlacementOnAMonitorOfAnotherDpiKeepsItsPixelsAndTakesThatDpi) {
    const PlacementRect saved{40, 30, 900, 700};
    std::unique_ptr<DemoForm> made;
    {
        ScopedMonitorDpi monitors(144);
        made = CreateForm<DemoForm>();
        made->SetBounds(saved);
        form->SetBounds(saved);
    }
    made->Show();
    PumpPosted();
    EXPECT_EQ(form->Dpi(), 144);
    EXPECT_EQ(form->BoundsRect(), (Rect{saved.left, saved.top, saved.left + saved.width, saved.top + saved.height}));
    EXPECT_EQ(LayoutOf(form->Handle()), LayoutOf(made->Handle()));
}

// On screen too: moved to a monitor of 144 dpi, the form shows what the form made there shows,
// pixel for pixel (no control keeps a font, a size or a picture painted for the old dpi). Both
// pictures stay in the build folder: demo-dpi-changed-144.bmp and demo-dpi-made-144.bmp.
TEST_F(Demo, ADpiChangeShowsWhatTheFormMadeAtThatDpiShows) {
    std::unique_ptr<DemoForm> made;
    {
        ScopedMonitorDpi monitors(144);
        made = CreateForm<DemoForm>();
    }
    const POINT corner{0, 0};
    SetWindowPos(made->Handle(), nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendDpiChange(form->Handle(), 144, corner, SIZE{made->Width(), made->Height()});
    // One at a time on the same place, each with the focus on the same control (no caret).
    auto capture = [](DemoForm& shown, DemoForm& hidden, const wchar_t* name) {
        hidden.Hide();
        shown.Show();
        shown.chkOption.SetFocus();
        EXPECT_TRUE(PumpUntilSteady(shown.Handle()));
        ScreenPixels shot = CaptureClient(shown.Handle());
        shot.SaveBmp(BuildFolder() + L"\\demo-dpi-" + name + L"-144.bmp");
        return shot;
    };
    const ScreenPixels changed = capture(*form, *made, L"changed");
    const ScreenPixels expected = capture(*made, *form, L"made");
    EXPECT_EQ(changed.Differing(expected), 0);
}
