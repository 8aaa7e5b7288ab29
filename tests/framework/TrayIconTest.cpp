// The notification-area icon and the tracking tooltip.
#include "tests/framework/WinTestUtil.h"

#include "framework/Messages_win.h"
#include "framework/Tooltip_win.h"
#include "framework/TrayIcon_win.h"
#include "support/KxLibWindows_win.h"

#include <gtest/gtest.h>

#include <shellapi.h>

using namespace fw;
using namespace fwtest;

namespace {
// What the shell knows: a modification succeeds only for an icon it has.
bool ShellHasIcon(const TrayIcon& tray) {
    // The shell finds an icon by window and id together, so both must match what the tray object
    // registered. A successful probe has a side effect: the icon's tip becomes "probe".
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = App().Handle();
    nid.uID = tray.Id();
    // Only the tip is flagged, so the icon image and callback message stay as they were.
    nid.uFlags = NIF_TIP;
    lstrcpyW(nid.szTip, L"probe");
    return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}
} // namespace

TEST(TrayIcon, IsAdded_ComesBackWhenTheTaskbarIsCreatedAgain_AndReportsClicks) {
    EnsureApp();
    TrayIcon tray;
    tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    tray.SetTip(L"Quorvant");
    ASSERT_TRUE(tray.SetActive(true));
    EXPECT_TRUE(ShellHasIcon(tray));

    // Explorer restarting loses every icon; its broadcast brings ours back.
    NOTIFYICONDATAW nid{};
    // Deletes the icon behind the tray object's back, so the object still counts as active when
    // the broadcast comes.
    nid.cbSize = sizeof(nid);
    nid.hWnd = App().Handle();
    nid.uID = tray.Id();
    Shell_NotifyIconW(NIM_DELETE, &nid);
    EXPECT_FALSE(ShellHasIcon(tray));
    // Sent, not posted, so the icon must be back by the time the call returns, without pumping.
    SendMessageW(App().Handle(), App().TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(ShellHasIcon(tray));

    std::vector<MouseButton> clicks, doubles;
    Point where{-1, -1};
    tray.OnClick = [&](MouseButton b, Point p) {
        clicks.push_back(b);
        where = p;
    };
    tray.OnDblClick = [&](MouseButton b, Point) { doubles.push_back(b); };
    ASSERT_TRUE(SettleCursor(700, 500));
    // The id travels in wParam and the mouse message in lParam. Each button's release makes a
    // click, in the order sent; the left press and the move add nothing, and the double click goes
    // only to OnDblClick.
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_MBUTTONUP, WM_MOUSEMOVE})
        SendMessageW(App().Handle(), msg::TrayCallback, tray.Id(), m);
    EXPECT_EQ(clicks, (std::vector<MouseButton>{MouseButton::Left, MouseButton::Right, MouseButton::Middle}));
    EXPECT_EQ(doubles, std::vector<MouseButton>{MouseButton::Left});
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(where, (Point{pt.x, pt.y})); // where the cursor is, for the menu

    tray.SetActive(false);
    EXPECT_FALSE(ShellHasIcon(tray));
    SendMessageW(App().Handle(), App().TaskbarCreatedMessage(), 0, 0);
    EXPECT_FALSE(ShellHasIcon(tray)); // an inactive icon stays away
}

TEST(TrackingTooltip, ShowsAtAPoint_OnlyAgainForANewText_AndStaysOnTheMonitor) {
    EnsureApp();
    TrackingTooltip tip;
    tip.Show(L"Add a timer", Point{100, 100});
    ASSERT_NE(tip.Handle(), nullptr);
    PumpUntil([&] { return IsWindowVisible(tip.Handle()) != FALSE; });
    EXPECT_TRUE(tip.IsVisible());
    EXPECT_TRUE(IsWindowVisible(tip.Handle()));
    EXPECT_TRUE(GetWindowLongPtrW(tip.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(tip.ShowCount(), 1);
    tip.Show(L"Add a timer", Point{300, 300});
    EXPECT_EQ(tip.ShowCount(), 1); // the same text is not moved or shown again

    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    tip.Show(L"A longer hint near the corner", Point{screen.right - 5, screen.bottom - 5});
    PumpPosted();
    EXPECT_EQ(tip.ShowCount(), 2);
    RECT r;
    GetWindowRect(tip.Handle(), &r);
    EXPECT_LT(r.left, screen.right - 60);
    EXPECT_LT(r.top, screen.bottom - 20);

    tip.Hide();
    PumpUntil([&] { return !IsWindowVisible(tip.Handle()); });
    EXPECT_FALSE(tip.IsVisible());
    EXPECT_TRUE(tip.Text().empty());
    EXPECT_FALSE(IsWindowVisible(tip.Handle()));
}

// A hint shown on a monitor of 144 or 192 dpi has its text in a font for that dpi: the tip grows
// with it, and is as it was at the system's dpi again on such a monitor.
TEST(TrackingTooltip, TakesTheDpiOfTheMonitorItShowsOn) {
    EnsureApp();
    TrackingTooltip tip;
    auto heightAt = [&](int dpi, const wchar_t* text) {
        ScopedMonitorDpi monitors(dpi);
        tip.Show(text, Point{100, 100});
        PumpUntil([&] { return IsWindowVisible(tip.Handle()) != FALSE; });
        EXPECT_EQ(tip.Dpi(), dpi);
        RECT r{};
        GetWindowRect(tip.Handle(), &r);
        return r.bottom - r.top;
    };
    const int system = heightAt(ScreenDpi(), L"Add a timer");
    const int at144 = heightAt(144, L"Edit the timer");
    const int at192 = heightAt(192, L"Delete the timer");
    EXPECT_GT(std::max(at144, at192), system);
    EXPECT_GT(at192, at144);
    EXPECT_EQ(heightAt(ScreenDpi(), L"Add a timer"), system);
    tip.Hide();
}

