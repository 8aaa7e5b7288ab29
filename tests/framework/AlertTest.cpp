// Pop-up alerts in the corner of the work area.
#include "tests/framework/WinTestUtil.h"

#include "framework/Alert_win.h"
#include "framework/ImageList_win.h"
#include "support/KxLibWindows_win.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fwtest;

namespace {
// Fixture for the alert tests: one AlertManager with a one-icon image list, whose click and close
// callbacks append "click " or "close " plus the caption to a shared list. Tests show alerts, send
// them mouse messages or pump the queue, then compare that list, so the order of callbacks is
// checked as well as their presence.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        images.AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        alerts.SetImages(&images);
        alerts.OnClick = [this](AlertWindow& a) { events.push_back(L"click " + a.Caption()); };
        alerts.OnClose = [this](AlertWindow& a) { events.push_back(L"close " + a.Caption()); };
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    }
    void TearDown() override {
        alerts.CloseAll();
        PumpPosted();
    }
    // SendMessageW returns only after the window has handled the message, so callbacks run
    // directly by the handler are in the list when this returns. The point is in client
    // coordinates.
    static void ClickAt(AlertWindow& a, Point p) {
        SendMessageW(a.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(a.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // Declared before the manager, which is given its address: members are destroyed in reverse
    // order, so the list outlives the manager.
    ImageList images{32};
    AlertManager alerts;
    std::vector<std::wstring> events;
    RECT work{};
};
} // namespace

TEST_F(AlertTest, ShowsInTheCornerWithoutActivating_FadesIn_AndStacksNewerAlertsAbove) {
    HWND before = GetForegroundWindow();
    AlertWindow& first = alerts.Show(L"10:00:00", L"Tea is ready", 0);
    HWND h = first.Handle();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetForegroundWindow(), before);
    LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    // Checked before any messages are pumped here, while the fade is still under way.
    EXPECT_LT(first.Alpha(), 250);
    ASSERT_TRUE(PumpUntil([&] { return first.Alpha() == 250; }, 2000));
    // Read back from the system, so the window itself must have the opacity that the object
    // reports.
    BYTE alpha = 0;
    GetLayeredWindowAttributes(h, nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 250);

    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right, work.right - ScaleValue(8));
    EXPECT_EQ(r.bottom, work.bottom - ScaleValue(8));
    EXPECT_GE(r.bottom - r.top, ScaleValue(50));

    AlertWindow& second = alerts.Show(L"10:05:00", L"Meeting", 0);
    RECT r2;
    GetWindowRect(second.Handle(), &r2);
    // With a scaled gap of 8 and a work area ending at 1040, the first alert ends at 1032; if it
    // is 50 high its top is 982, and the second ends at 974.
    EXPECT_EQ(r2.bottom, r.top - ScaleValue(8));
    EXPECT_EQ(alerts.Alerts().size(), 2u);
}

TEST_F(AlertTest, AClickOrTheCloseButtonOrTheDisplayTimeCloseIt_WithTheirEvents) {
    AlertWindow& a = alerts.Show(L"A", L"Click me");
    Rect client = a.ClientRect();
    // Low in the middle, away from the close button: the click is reported first, then the close.
    ClickAt(a, Point{client.Width() / 2, client.bottom - 5});
    EXPECT_EQ(events, (std::vector<std::wstring>{L"click A", L"close A"}));

    events.clear();
    AlertWindow& b = alerts.Show(L"B", L"Close me");
    Rect x = b.CloseButtonRect();
    ClickAt(b, Point{(x.left + x.right) / 2, (x.top + x.bottom) / 2});
    // The close button reports the close alone, without a click.
    EXPECT_EQ(events, std::vector<std::wstring>{L"close B"});

    events.clear();
    SendMessageW(alerts.Show(L"C", L"Right").Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 30));
    EXPECT_TRUE(events.empty()); // a right click does not close it
    alerts.CloseAll();           // nor does closing them all tell anyone
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(alerts.Alerts().empty());

    // Set before the next alert is shown, which then closes without input and reports only its
    // close.
    alerts.Options().displayTimeMs = 150;
    alerts.Show(L"D", L"Timed");
    EXPECT_TRUE(PumpUntil([&] { return alerts.Alerts().empty(); }, 2000));
    EXPECT_EQ(events, std::vector<std::wstring>{L"close D"});
}
