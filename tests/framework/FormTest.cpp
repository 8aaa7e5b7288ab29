// Forms: placement, styles that change at any time, closing, the list of forms, fonts.
#include "tests/framework/TestForms_win.h"
#include "tests/framework/WinTestUtil.h"

#include "framework/Application_win.h"
#include "framework/Layout.h"
#include "support/KxLibWindows_win.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fw;
using namespace fwtest;

// Found by argument lookup from within GoogleTest: it must live beside PlacementRect.
inline bool operator==(const PlacementRect& a, const PlacementRect& b) {
    // Exact comparison with no tolerance: a placement that comes back one pixel off through
    // rounding fails the EXPECT_EQ checks below.
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

namespace {
// Class name and caption must stay as they are, since a later test finds the window by both. The
// client size is a designed one, and the tests compare the created form with its ScaleValue.
FormOptions MainOptions() {
    FormOptions o;
    o.className = L"TMainForm";
    o.caption = L"Quorvant";
    o.clientWidth = 634;
    o.clientHeight = 541;
    o.position = FormPosition::ScreenCenter;
    o.unowned = true;
    o.dialogKeys = false;
    return o;
}

Rect WorkArea(HWND hwnd) {
    MONITORINFO mi{};
    // GetMonitorInfoW fails unless cbSize is set beforehand, and the rectangle would then stay all
    // zero.
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    return FromRECT(mi.rcWork);
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
    // Runs after the test's local forms are destroyed, so messages still queued are used up here
    // and not in the next test.
    void TearDown() override { PumpPosted(); }
};
} // namespace

TEST_F(FormTest, PlacementThroughFormPlacement_NormalAndMaximized) {
    auto form = CreateForm<TestDialog>(MainOptions());
    FormPlacement& p = *form;
    EXPECT_EQ(p.PlacementClassName(), L"TMainForm");
    EXPECT_TRUE(p.IsScreenCentred());
    EXPECT_TRUE(p.HasMaximizeButton());
    EXPECT_EQ(form->ClientWidth(), ScaleValue(634));
    EXPECT_EQ(form->ClientHeight(), ScaleValue(541));

    // Hidden: maximizing waits for the showing.
    p.SetMaximized(true);
    EXPECT_TRUE(p.IsMaximized());
    EXPECT_FALSE(form->Visible());
    // Withdraws the request before the form was ever shown, so Show must bring up a normal window.
    p.SetMaximized(false);
    form->Show();
    EXPECT_FALSE(IsZoomed(form->Handle()));

    const PlacementRect normal{100, 120, 400, 300};
    // Placement bounds are plain pixels, unlike the designed client size: 400 by 300 reads back as
    // 400 by 300.
    p.SetBounds(normal);
    EXPECT_EQ(p.CurrentBounds(), normal);
    EXPECT_EQ(p.NormalBounds(), normal);
    p.SetMaximized(true);
    EXPECT_TRUE(p.IsMaximized());
    EXPECT_EQ(p.NormalBounds(), normal);
    const PlacementRect moved{50, 60, 300, 200};
    p.SetBounds(moved); // stays maximized; restores to the new bounds
    EXPECT_TRUE(p.IsMaximized());
    EXPECT_EQ(p.NormalBounds(), moved);
    p.SetMaximized(false);
    EXPECT_EQ(p.CurrentBounds(), moved);

    // Centred on the screen until a placement is restored: then designed, in the middle of the work area.
    p.UseDesignedPositionCentredInWorkArea();
    EXPECT_FALSE(p.IsScreenCentred());
    // Only the position changes; the 300 by 200 size is the one left by the last SetBounds. In a
    // work area of 1920 by 1040 at the origin, the centred corner is 810, 420.
    Rect centred = CentredRect(WorkArea(form->Handle()), Size{300, 200});
    EXPECT_EQ(p.CurrentBounds(), (PlacementRect{centred.left, centred.top, 300, 200}));

    auto dialog = CreateForm<TestDialog>();
    EXPECT_FALSE(dialog->HasMaximizeButton());
}

TEST_F(FormTest, TheMainWindowClassIsFoundByName_AndStylesChangeAtAnyTime) {
    auto form = CreateForm<TestDialog>(MainOptions());
    form->Show();
    EXPECT_EQ(FindWindowW(L"TMainForm", L"Quorvant"), form->Handle());
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), nullptr); // its own taskbar button

    form->SetStayOnTop(true);
    EXPECT_TRUE(form->StayOnTop());
    // Always on top the way the main window does it: tool window, no application-window style.
    form->Hide();
    form->SetBorderStyle(BorderStyle::SizeableToolWindow);
    form->SetAppWindow(false);
    form->Show();
    // Read after Show, because WS_VISIBLE is missing while the form is hidden.
    LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE), ex = GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_TOPMOST); // kept through the border change
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_VISIBLE);

    form->SetStayOnTop(false);
    form->SetBorderStyle(BorderStyle::Sizeable);
    form->SetAppWindow(true);
    ex = GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE);
    // One mask for two bits: the check passes only if both are cleared.
    EXPECT_FALSE(ex & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);

    form->SetAlphaBlend(true, 200);
    BYTE alpha = 0;
    DWORD flags = 0;
    // Fails on a window that has no layered attributes, so the test stops here and does not
    // compare an alpha that was never filled in.
    ASSERT_TRUE(GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 200);
}

TEST_F(FormTest, ClosingFollowsTheCloseQueryAndTheCloseAction) {
    auto form = CreateForm<TestDialog>();
    form->Show();
    bool allow = false;
    CloseAction chosen = CloseAction::Hide;
    // Both handlers capture by reference, so changing allow or chosen steers the next close
    // without setting the handlers again.
    form->OnCloseQuery = [&](bool& canClose) { canClose = allow; };
    form->OnClose = [&](CloseAction& action) { action = chosen; };

    // The query refuses, so the form stays although the close action says Hide. SendMessageW
    // returns only once the message is handled, so the result can be checked at once.
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form->Visible());
    allow = true;
    chosen = CloseAction::None;
    // Now the query agrees but the action is None: Close reports false and the form stays.
    EXPECT_FALSE(form->Close());
    EXPECT_TRUE(form->Visible());
    chosen = CloseAction::Hide;
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->Visible());
    // Hide keeps the window alive, unlike Free below.
    EXPECT_TRUE(IsWindow(form->Handle()));

    // A form the application adopted frees itself.
    size_t before = App().Forms().size();
    Form& adopted = App().Adopt(CreateForm<TestDialog>());
    adopted.SetCloseAction(CloseAction::Free);
    // Kept as a copy because the reference must not be used once the form has freed itself; the
    // handle can still be tested with IsWindow.
    HWND h = adopted.Handle();
    adopted.Show();
    EXPECT_EQ(App().Forms().size(), before + 1);
    adopted.Close();
    // The window may outlive the Close call, so messages are pumped until it is gone.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }));
    EXPECT_EQ(App().Forms().size(), before);
}

TEST_F(FormTest, FormsAreListedInCreationOrder_AndTheActiveFormOwnsMessageBoxes) {
    auto first = CreateForm<TestDialog>();
    auto second = CreateForm<TestDialog>();
    std::vector<HWND> handles = App().FormHandles();
    auto a = std::find(handles.begin(), handles.end(), first->Handle());
    auto b = std::find(handles.begin(), handles.end(), second->Handle());
    // Without these two checks a missing second form would still pass the order check, since end()
    // lies after each found entry.
    ASSERT_NE(a, handles.end());
    ASSERT_NE(b, handles.end());
    EXPECT_LT(a, b);

    second->Show();
    SetForegroundWindow(second->Handle());
    SetActiveWindow(second->Handle());
    // The result is ignored on purpose: if activation never comes, the next line reports it.
    PumpUntil([&] { return App().ActiveForm() == second.get(); });
    EXPECT_EQ(App().ActiveForm(), second.get());
    EXPECT_EQ(MessageOwnerHandle(), second->Handle());
    second->Hide();
    EXPECT_NE(App().ActiveForm(), second.get());
    // With the form destroyed, message boxes must still get some owner; the test does not say
    // which.
    second.reset();
    EXPECT_NE(MessageOwnerHandle(), nullptr);
}

TEST_F(FormTest, TheFormFontReachesItsControls_WithTheCharsetTheLanguageWants) {
    auto form = CreateForm<TestDialog>();
    auto charsetOf = [](HWND control) {
        LOGFONTW lf{};
        // A control without a font of its own answers WM_GETFONT with null. GetObjectW then leaves
        // lf zeroed, and charset 0 matches neither DEFAULT_CHARSET (1) nor SHIFTJIS_CHARSET (128),
        // so the checks fail.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
        return static_cast<int>(lf.lfCharSet);
    };
    EXPECT_EQ(charsetOf(form->btnOk.Handle()), DEFAULT_CHARSET);
    // Set after the controls were created, so the new font has to reach controls that already have
    // one.
    form->SetFontCharset(SHIFTJIS_CHARSET);
    EXPECT_EQ(form->GetFont().charset, SHIFTJIS_CHARSET);
    EXPECT_EQ(charsetOf(form->btnOk.Handle()), SHIFTJIS_CHARSET);
    EXPECT_EQ(charsetOf(form->btnCancel.Handle()), SHIFTJIS_CHARSET);
}
