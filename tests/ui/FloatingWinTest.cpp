// The floating countdown windows under Wine, with a stand-in for the program: what they show,
// where they go, and how they answer the mouse and the keyboard.
#include "ui/Floating_win.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "framework/TrayIcon_win.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"
#include "tests/framework/WinTestUtil.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using floating::Box;

class FakeProgram : public FloatingHost, public FloatingLook, public LazySave, public AlarmControl {
public:
    FakeProgram() {
        windows.SetAlarm(this);
        windows.Attach({.list = &list, .save = this});
        windows.SetStartupDone();
    }
    TimerList list;
    FloatingWindows windows{*this, *this};
    int lazySaves = 0, dismissals = 0, rebuilds = 0;
    bool alarmActive = false;
    std::vector<std::pair<int, FloatingCommand>> commands;
    std::array<std::optional<fw::ImageList>, 4> pictures;

    ~FakeProgram() override { windows.FreeAll(); }
    void ScheduleLazySave() override { ++lazySaves; }
    bool AlarmActive() const override { return alarmActive; }
    void DismissAlarm() override {
        ++dismissals;
        alarmActive = false;
        windows.StopAllHighlights();
    }
    void RunTimerCommand(int index, FloatingCommand command) override { commands.emplace_back(index, command); }
    void RebuildFloatingWindows() {
        ++rebuilds;
        windows.Rebuild(list, true, Defaults());
    }
    bool ApplicationEnding() override { return false; }
    fw::MenuPainter* MenuPainter() override { return &fw::DefaultMenuPainter(); }
    FloatingColours Colours() override { return {}; }
    bool LightTheme() override { return true; }
    const fw::ImageList& PlayPictures(floating::PictureList l) override {
        static constexpr int sizes[4] = {10, 16, 24, 32};
        auto& p = pictures[static_cast<size_t>(l)];
        if (!p) p.emplace(DrawnPlayPictures(sizes[static_cast<size_t>(l)]));
        return *p;
    }
    static Box Defaults() {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        return floating::DefaultBounds(work.right, ScreenDpi());
    }
};

std::wstring Line(const std::wstring& window, int32_t countdown = 93600, bool enabled = true,
                  const std::wstring& label = L"Tea") {
    TTimerRecord r;
    r.CountdownSeconds = countdown;
    r.RemainingSeconds = countdown > 0 ? countdown : 0;
    r.Enabled = enabled;
    r.AlarmTime = NowSeconds().AddSeconds(countdown > 0 ? countdown : 3600);
    r.Label = label;
    r.Window = window;
    return FormatTimerLine(r);
}

std::wstring Placed(const std::wstring& id, const Box& b, bool onTop = true) {
    return floating::FormatDescriptor(id, b, onTop);
}

std::wstring DescriptorOf(const TimerList& list, int i) {
    return ReadWindow(list.Line(i));
}

template <class L> std::vector<std::wstring> Captions(const std::array<L*, 4>& labels) {
    std::vector<std::wstring> texts;
    for (L* l : labels) texts.push_back(l->Caption());
    return texts;
}

bool HasStyle(const fw::Window& w) {
    return (GetWindowLongPtrW(w.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Synthetic mouse input, as the user's hand gives it: the cursor is put there and left until it
// stays (Wine warps the X pointer and may report an older place for a while), then the window under
// it (or holding the capture) hears of the move at once.
void MouseTo(int x, int y) {
    fwtest::SettleCursor(x, y);
    POINT p{x, y};
    HWND target = GetCapture() ? GetCapture() : WindowFromPoint(p);
    if (target) {
        ScreenToClient(target, &p);
        PostMessageW(target, WM_MOUSEMOVE, GetCapture() ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
    }
    fwtest::PumpPosted();
}

void MouseButton(bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(in));
    fwtest::PumpPosted();
}

// A drag as the window hears it: the press, the moves and the release posted at known screen places,
// each turned into the window's client coordinates where the window stands when it is posted (as the
// system does when the window takes a message from its queue). The program's own snapping and
// docking get exactly these places; the real pointer, whose reports Wine may deliver late or from an
// older place, plays no part.
void Drag(HWND window, POINT from, POINT to, int steps = 6) {
    auto post = [window](UINT message, WPARAM keys, POINT at) {
        ScreenToClient(window, &at);
        PostMessageW(window, message, keys, MAKELPARAM(static_cast<short>(at.x), static_cast<short>(at.y)));
        fwtest::PumpUntil([window] { MSG m; return !PeekMessageW(&m, window, 0, 0, PM_NOREMOVE); }, 2000);
    };
    post(WM_MOUSEMOVE, 0, from);
    post(WM_LBUTTONDOWN, MK_LBUTTON, from);
    for (int i = 1; i <= steps; ++i)
        post(WM_MOUSEMOVE, MK_LBUTTON, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    post(WM_LBUTTONUP, 0, to);
}

// A click without a move, posted the same way.
void Click(HWND window, POINT at) {
    POINT c = at;
    ScreenToClient(window, &c);
    const LPARAM lp = MAKELPARAM(static_cast<short>(c.x), static_cast<short>(c.y));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageW(window, WM_LBUTTONUP, 0, lp);
    fwtest::PumpPosted();
}

class Floating : public ::testing::Test {
protected:
    void SetUp() override {
        fwtest::EnsureApp();
        MouseTo(5, 5);
    }
    TFloatingForm& Window(size_t i) { return program.windows.At(i); }
    FakeProgram program;
};

TEST_F(Floating, DigitsHeadsAndSeparatorsFollowTheDifference) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 300, 100})));
    program.RebuildFloatingWindows();
    ASSERT_EQ(program.windows.Count(), 1u);
    TFloatingForm& w = Window(0);
    auto heads = std::array<fw::Label*, 4>{&w.lblHead1, &w.lblHead2, &w.lblHead3, &w.lblHead4};
    auto digits = std::array<FloatingLabel*, 4>{&w.lblDigit1, &w.lblDigit2, &w.lblDigit3, &w.lblDigit4};
    auto seprs = [&] {
        return std::vector<std::wstring>{w.lblSepr1.Caption(), w.lblSepr2.Caption(), w.lblSepr3.Caption()};
    };
    const std::wstring t = TimeSeparator();

    w.ShowMoment(NowSeconds().AddSeconds(26 * 3600));
    EXPECT_EQ(Captions(digits), (std::vector<std::wstring>{L"01", L"02", L"00", L"00"}));
    EXPECT_EQ(Captions(heads), (std::vector<std::wstring>{L"DAY", L"HOUR", L"MIN", L"SEC"}));
    EXPECT_EQ(seprs(), (std::vector<std::wstring>{L" ", t, t}));

    const int layouts = w.LayoutCount();
    w.ShowMoment(NowSeconds().AddMonths(2));
    EXPECT_EQ(Captions(heads), (std::vector<std::wstring>{L"MONTH", L"DAY", L"HOUR", L"MIN"}));
    EXPECT_EQ(seprs(), (std::vector<std::wstring>{L".", L" ", t}));
    EXPECT_EQ(w.lblDigit1.Caption(), L"02");
    EXPECT_EQ(w.LayoutCount(), layouts + 1);

    w.ShowMoment(NowWithMilliseconds().AddSeconds(3 * 3600 + 500));
    EXPECT_EQ(Captions(heads), (std::vector<std::wstring>{L"DAY", L"HOUR", L"MIN", L"SEC"}));
    EXPECT_EQ(Captions(digits)[1], L"03");

    w.ShowMoment(NowWithMilliseconds().AddMonths(-150 * 12).AddMilliseconds(-500));
    EXPECT_EQ(w.lblDigit1.Caption(), L"150");
    EXPECT_EQ(w.lblHead1.Caption(), L"YEAR");
    EXPECT_EQ(seprs(), (std::vector<std::wstring>{L".", L".", L" "}));

    // Seconds passing set one or two labels and never run the layout.
    w.ShowMoment(NowWithMilliseconds().AddSeconds(100));
    const int texts = w.DigitTextCount(), after = w.LayoutCount();
    w.ShowMoment(NowWithMilliseconds().AddSeconds(99));
    EXPECT_LE(w.DigitTextCount() - texts, 2);
    EXPECT_EQ(w.LayoutCount(), after);

    // A changed digit is drawn at once, once, without a paint round; the others are not drawn.
    // Moments in the middle of a second: the seconds shown are 30, then 29.
    w.ShowMoment(NowSeconds().AddSeconds(26 * 3600 + 10 * 60 + 30).AddMilliseconds(500));
    EXPECT_TRUE(fwtest::PumpUntilSteady(w.Handle()));
    const std::wstring shown = w.lblDigit4.Caption();
    const RECT seconds = fwtest::ChildRect(w.lblDigit4.Handle(), w.Handle());
    const fwtest::ScreenPixels before = fwtest::CaptureClient(w.Handle());
    std::array<int, 4> paints{};
    for (size_t i = 0; i < 4; ++i) paints[i] = digits[i]->PaintCount();
    w.ShowMoment(NowSeconds().AddSeconds(26 * 3600 + 10 * 60 + 29).AddMilliseconds(500));
    EXPECT_NE(w.lblDigit4.Caption(), shown);
    // The window's surface reaches the screen from the message loop.
    EXPECT_TRUE(fwtest::PumpUntil([&] {
        const fwtest::ScreenPixels s = fwtest::CaptureClient(w.Handle());
        for (int y = seconds.top; y < seconds.bottom; ++y)
            for (int x = seconds.left; x < seconds.right; ++x)
                if (s.At(x, y) != before.At(x, y)) return true;
        return false;
    }));
    EXPECT_TRUE(fwtest::PumpUntilSteady(w.Handle()));
    const fwtest::ScreenPixels now = fwtest::CaptureClient(w.Handle());
    int changed = 0;
    for (int y = seconds.top; y < seconds.bottom; ++y)
        for (int x = seconds.left; x < seconds.right; ++x) changed += before.At(x, y) != now.At(x, y);
    EXPECT_GT(changed, 0);
    EXPECT_EQ(w.lblDigit4.PaintCount(), paints[3] + 1);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(digits[i]->PaintCount(), paints[i]);

    // Readers ask the label: told of the change, they read the new seconds.
    static std::vector<HWND> renamed;
    renamed.clear();
    HWINEVENTHOOK hook = SetWinEventHook(
        EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
        [](HWINEVENTHOOK, DWORD, HWND h, LONG object, LONG child, DWORD, DWORD) {
            if (object == OBJID_WINDOW && child == CHILDID_SELF) renamed.push_back(h);
        },
        GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    w.ShowMoment(NowSeconds().AddSeconds(26 * 3600 + 10 * 60 + 28).AddMilliseconds(500));
    EXPECT_TRUE(fwtest::PumpUntil([&] { return !renamed.empty(); }));
    fwtest::PumpPosted(); // and no second one
    UnhookWinEvent(hook);
    EXPECT_EQ(renamed, std::vector<HWND>{w.lblDigit4.Handle()});
    wchar_t text[16] = L"";
    EXPECT_EQ(GetWindowTextW(w.lblDigit4.Handle(), text, 16), 2);
    EXPECT_EQ(std::wstring(text), w.lblDigit4.Caption());
    EXPECT_EQ(GetWindowTextW(w.lblDigit4.Handle(), text, 2), 1); // cut to the room given
    EXPECT_EQ(std::wstring(text), w.lblDigit4.Caption().substr(0, 1));
}

TEST_F(Floating, ButtonsAndColoursFollowTheTimersState) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 200, 65}), 600, false));
    program.list.Add(Line(Placed(L"BBBBBBBB2", {100, 300, 200, 65}), kDateTimeTimer, true));
    program.RebuildFloatingWindows();
    TFloatingForm& stopped = Window(0);
    EXPECT_TRUE(HasStyle(stopped.btnStart));
    EXPECT_FALSE(HasStyle(stopped.btnStop));
    EXPECT_TRUE(HasStyle(stopped.btnReset));
    EXPECT_EQ(stopped.lblDigit2.FontColor(), FloatingColours{}.dimText);
    EXPECT_EQ(stopped.lblCaption.FontColor(), FloatingColours{}.normalText);
    EXPECT_TRUE(stopped.Hint().empty());
    TFloatingForm& dated = Window(1);
    for (fw::PictureButton* b : {&dated.btnStart, &dated.btnStop, &dated.btnReset}) EXPECT_FALSE(HasStyle(*b));
    EXPECT_EQ(dated.lblDigit2.FontColor(), FloatingColours{}.normalText);
    EXPECT_FALSE(dated.Hint().empty());
    // A stopped date-time timer shows zeros.
    dated.ShowMoment(DateTime());
    EXPECT_EQ(dated.lblDigit4.Caption(), L"00");

    // Start from the window: the program runs the command for the window's line, after the click.
    stopped.btnStart.OnClick();
    EXPECT_TRUE(fwtest::PumpUntil([&] { return !program.commands.empty(); }));
    ASSERT_EQ(program.commands.size(), 1u);
    EXPECT_EQ(program.commands[0], (std::pair<int, FloatingCommand>{0, FloatingCommand::StartStop}));
    program.list.SetLine(0, Line(Placed(L"AAAAAAAA1", {100, 100, 200, 65}), 600, true));
    program.RebuildFloatingWindows();
    EXPECT_FALSE(HasStyle(stopped.btnStart));
    EXPECT_TRUE(HasStyle(stopped.btnStop));
    EXPECT_EQ(stopped.lblDigit2.FontColor(), FloatingColours{}.normalText);
}

TEST_F(Floating, NewWindowsCascadeAndBlinkAboutTwoAndAHalfSeconds) {
    program.list.Add(Line(L"AAAAAAAA1"));
    program.RebuildFloatingWindows();
    const Box first = Window(0).Bounds();
    EXPECT_EQ(first, FakeProgram::Defaults());
    program.list.Add(Line(L"BBBBBBBB2"));
    program.RebuildFloatingWindows();
    ASSERT_EQ(program.windows.Count(), 2u);
    const Box second = Window(1).Bounds();
    EXPECT_EQ(second, (Box{first.left, first.top + first.height - 1, first.width, first.height}));
    // The placement went into the line at once.
    EXPECT_EQ(floating::ReadDescriptor(DescriptorOf(program.list, 1), {}).bounds, second);
    EXPECT_GE(program.lazySaves, 2);
    EXPECT_TRUE(Window(1).Highlighted());
    EXPECT_EQ(Window(1).HighlightCounter(), floating::kNewWindowBlinks);
    EXPECT_TRUE(GetWindowLongPtrW(Window(1).Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    DWORD start = GetTickCount();
    EXPECT_TRUE(fwtest::PumpUntil([&] { return !Window(1).Highlighted(); }, 5000));
    DWORD took = GetTickCount() - start;
    EXPECT_GE(took, 1800u);
    EXPECT_LE(took, 3500u);

    // A line without the id frees its window.
    program.list.Delete(0);
    program.RebuildFloatingWindows();
    ASSERT_EQ(program.windows.Count(), 1u);
    EXPECT_EQ(Window(0).Id(), L"BBBBBBBB2");
}

// A new window (its default size, 200 x 100 scaled) takes the play pictures that its buttons' room
// and the scale pick: at 96 dpi, and at 120, 144 and 192 in rigs of their own (ui_menu_glyphs_*).
TEST_F(Floating, ANewWindowTakesThePlayPicturesOfTheWindowsScale) {
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    const int size = fwtest::AtScreenDpi({{96, 16}, {120, 24}, {144, 24}, {192, 32}});
    ASSERT_NE(size, 0) << "no size for " << ScreenDpi() << " dpi";
    program.list.Add(Line(L"AAAAAAAA1"));
    program.RebuildFloatingWindows();
    ASSERT_EQ(program.windows.Count(), 1u);
    TFloatingForm& w = Window(0);
    EXPECT_EQ(w.Height(), ScaleValue(100));
    for (fw::PictureButton* b : {&w.btnStart, &w.btnStop, &w.btnReset, &w.btnFullscreen, &w.btnExitFullscreen}) {
        ASSERT_NE(b->Images(), nullptr);
        EXPECT_EQ(b->Images()->Size(), size);
    }
}

// A floating window has no taskbar button, seen on the taskbar itself: a plain window opened after
// it gets its button (so the taskbar has dealt with both), and apart from that button and the start
// button the taskbar shows only its ground. The window is a tool window owned by the hidden
// application window, which neither the main window's hiding nor its minimizing touches.
TEST_F(Floating, HasNoTaskbarButton) {
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    // The rig shows its taskbar while some program has an icon in the tray, as the program has.
    fw::TrayIcon tray;
    tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(tray.SetActive(true));
    HWND taskbar = fwtest::Taskbar();
    ASSERT_TRUE(fwtest::PumpUntil([&] { return taskbar && IsWindowVisible(taskbar); }, 5000)) << "no taskbar";
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 250, 80})));
    program.RebuildFloatingWindows();
    ASSERT_EQ(program.windows.Count(), 1u);
    HWND floating = Window(0).Handle();
    ASSERT_TRUE(IsWindowVisible(floating));
    const LONG_PTR ex = GetWindowLongPtrW(floating, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);
    HWND owner = GetWindow(floating, GW_OWNER);
    EXPECT_NE(owner, nullptr);
    if (owner) {
        EXPECT_FALSE(IsWindowVisible(owner));
        EXPECT_EQ(owner, fw::App().Handle());
    }

    HWND plain = CreateWindowExW(0, L"STATIC", L"Plain", WS_POPUP | WS_VISIBLE, 600, 100, 200, 80, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(fwtest::PumpUntil([&] { return fwtest::HasTaskbarButton(taskbar, plain); }, 5000));
    EXPECT_TRUE(fwtest::PumpUntilSteady(taskbar)); // painted
    EXPECT_FALSE(fwtest::HasTaskbarButton(taskbar, floating));

    const fwtest::ScreenPixels shot = fwtest::CaptureClient(taskbar);
    if (const char* dir = std::getenv("QUORVANT_BINARY_DIR")) {
        std::string path = std::string(dir) + "/floating-taskbar-" + std::to_string(ScreenDpi()) + ".bmp";
        std::wstring wide(path.begin(), path.end());
        for (auto& c : wide)
            if (c == L'/') c = L'\\';
        shot.SaveBmp(L"Z:" + wide);
    }
    // The two places after the start button show the plain window's button and the ground: there
    // is no other button (the tray's icons, further right, are painted by the taskbar itself).
    RECT start{}, plainButton{};
    for (const fwtest::TaskbarButton& b : fwtest::VisibleTaskbarButtons(taskbar)) {
        if (!b.window) start = b.rect;
        if (b.window == plain) plainButton = b.rect;
    }
    const COLORREF ground = shot.Dominant({0, 0, shot.Width(), shot.Height()});
    const int end = std::min<int>(shot.Width(), start.right + 2 * (plainButton.right - plainButton.left));
    int foreign = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = start.right; x < end; ++x) {
            const POINT p{x, y};
            if (!PtInRect(&plainButton, p) && shot.At(x, y) != ground) ++foreign;
        }
    EXPECT_EQ(foreign, 0) << "a button beside the plain window's";
    EXPECT_EQ(plainButton.left, start.right) << "the plain window's button is not the first";
    DestroyWindow(plain);
}

TEST_F(Floating, DragSnapsAndMovesTheDockedWindowAlong) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 200, 65})));
    program.list.Add(Line(Placed(L"BBBBBBBB2", {500, 100, 200, 65})));
    program.RebuildFloatingWindows();
    TFloatingForm& a = Window(0);
    TFloatingForm& b = Window(1);
    // A's right edge 5 px short of B's left edge: it snaps one pixel over it.
    Drag(a.Handle(), {150, 130}, {150 + 196, 130});
    EXPECT_EQ(a.Bounds(), (Box{301, 100, 200, 65}));
    EXPECT_EQ(b.Bounds(), (Box{500, 100, 200, 65}));
    // Docked now: dragging A carries B along.
    Drag(a.Handle(), {350, 130}, {350, 230});
    EXPECT_EQ(a.Bounds(), (Box{301, 200, 200, 65}));
    EXPECT_EQ(b.Bounds(), (Box{500, 200, 200, 65}));
    // Dragging B moves only B.
    Drag(b.Handle(), {600, 230}, {600, 270});
    EXPECT_EQ(a.Bounds(), (Box{301, 200, 200, 65}));
    EXPECT_EQ(b.Bounds(), (Box{500, 240, 200, 65}));
    // The end of a drag saves at once; the drag was no click.
    EXPECT_EQ(floating::ReadDescriptor(DescriptorOf(program.list, 1), {}).bounds, (Box{500, 240, 200, 65}));
    EXPECT_TRUE(program.commands.empty());
    // A click without a move asks for the edit dialog.
    Click(b.Handle(), {600, 270});
    ASSERT_EQ(program.commands.size(), 1u);
    EXPECT_EQ(program.commands[0], (std::pair<int, FloatingCommand>{1, FloatingCommand::Edit}));
}

TEST_F(Floating, ResizeByTheGripStopsAtTheMinimum) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {300, 300, 300, 120})));
    program.RebuildFloatingWindows();
    TFloatingForm& w = Window(0);
    MouseTo(450, 350); // hover shows the grip
    EXPECT_TRUE(fwtest::PumpUntil([&] { return HasStyle(w.imgGrip); }, 1000));
    fw::Point grip =
        w.ClientToScreen({w.imgGrip.Left() + w.imgGrip.Width() / 2, w.imgGrip.Top() + w.imgGrip.Height() / 2});
    Drag(w.Handle(), {grip.x, grip.y}, {grip.x - 100, grip.y - 30});
    EXPECT_EQ(w.Bounds(), (Box{300, 300, 200, 90}));
    grip = w.ClientToScreen({w.imgGrip.Left() + w.imgGrip.Width() / 2, w.imgGrip.Top() + w.imgGrip.Height() / 2});
    Drag(w.Handle(), {grip.x, grip.y}, {grip.x - 400, grip.y - 400});
    EXPECT_EQ(w.Bounds(), (Box{300, 300, floating::kMinWidth, floating::kMinHeight}));
    EXPECT_TRUE(program.commands.empty());
    // Leaving hides the grip after a moment.
    MouseTo(900, 700);
    EXPECT_TRUE(fwtest::PumpUntil([&] { return !HasStyle(w.imgGrip); }, 1000));
}

TEST_F(Floating, FullScreenCoversTheMonitorAndEscLeavesIt_AltF4DoesNothing) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 200, 65})));
    program.list.Add(Line(Placed(L"BBBBBBBB2", {100, 400, 200, 65})));
    program.RebuildFloatingWindows();
    TFloatingForm& w = Window(0);
    w.SetFullScreen(true);
    fwtest::PumpPosted();
    HMONITOR monitor = MonitorFromWindow(w.Handle(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(monitor, &mi);
    const RECT m = mi.rcMonitor;
    EXPECT_EQ(w.Bounds(), (Box{m.left, m.top, m.right - m.left, m.bottom - m.top}));
    EXPECT_TRUE(HasStyle(w.btnExitFullscreen));
    EXPECT_TRUE(program.windows.AnyFloatingFullScreen());

    // A refresh meanwhile moves no window to its stored place.
    program.list.SetLine(1, Line(Placed(L"BBBBBBBB2", {700, 600, 200, 65})));
    program.RebuildFloatingWindows();
    EXPECT_EQ(Window(1).Bounds(), (Box{100, 400, 200, 65}));
    // Nothing is saved in full screen.
    EXPECT_EQ(floating::ReadDescriptor(DescriptorOf(program.list, 0), {}).bounds, (Box{100, 100, 200, 65}));

    fwtest::SetModifiers(false, false, true);
    fwtest::PostKey(w.Handle(), VK_F4);
    fwtest::PumpPosted(); // the key is handled: a negative needs no more
    fwtest::SetModifiers(false, false, false);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.FullScreen());

    fwtest::PostKey(w.Handle(), VK_ESCAPE);
    fwtest::PumpUntil([&] { return !w.FullScreen(); });
    EXPECT_FALSE(w.FullScreen());
    EXPECT_EQ(w.Bounds(), (Box{100, 100, 200, 65}));
    EXPECT_FALSE(HasStyle(w.btnExitFullscreen));
    EXPECT_TRUE(GetWindowLongPtrW(w.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Outside full screen Alt+F4 still does nothing.
    fwtest::SetModifiers(false, false, true);
    fwtest::PostKey(w.Handle(), VK_F4);
    fwtest::PumpPosted(); // the key is handled: a negative needs no more
    fwtest::SetModifiers(false, false, false);
    EXPECT_TRUE(w.Visible());
}

TEST_F(Floating, CloseFromTheMenuKeepsTheGeometryForTheNextRequest) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {150, 250, 260, 90}, false)));
    program.RebuildFloatingWindows();
    EXPECT_FALSE(GetWindowLongPtrW(Window(0).Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The menu's toggle goes into the line at once, and back.
    Window(0).pmiStayOnTop->Click();
    EXPECT_TRUE(GetWindowLongPtrW(Window(0).Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(DescriptorOf(program.list, 0).back(), L'1');
    Window(0).pmiStayOnTop->Click();
    EXPECT_FALSE(Window(0).pmiStayOnTop->Checked());
    EXPECT_EQ(DescriptorOf(program.list, 0).back(), L'0');
    Window(0).pmiClose->Click();
    fwtest::PumpUntil([&] { return program.windows.Count() == 0; });
    EXPECT_EQ(program.windows.Count(), 0u);
    const std::wstring closed = DescriptorOf(program.list, 0);
    EXPECT_TRUE(Trim(closed.substr(0, 9)).empty());
    // The edit dialog gives a new id: the window comes back where it was.
    TTimerRecord r = ParseTimerLine(program.list.Line(0));
    r.Window = L"CCCCCCCC3" + closed.substr(9);
    program.list.SetLine(0, FormatTimerLine(r));
    program.RebuildFloatingWindows();
    ASSERT_EQ(program.windows.Count(), 1u);
    EXPECT_EQ(Window(0).Bounds(), (Box{150, 250, 260, 90}));
    EXPECT_FALSE(Window(0).AlwaysOnTop());
    EXPECT_FALSE(Window(0).Highlighted());
}

TEST_F(Floating, AnAlarmBlinksTheWindowAndAClickEndsIt) {
    program.list.Add(Line(Placed(L"AAAAAAAA1", {200, 200, 200, 65})));
    program.RebuildFloatingWindows();
    EXPECT_EQ(program.windows.HighlightWindow(L"ZZZZZZZZZ"), std::nullopt);
    EXPECT_EQ(program.windows.HighlightWindow(L"AAAAAAAA1"), std::optional<bool>(true));
    program.alarmActive = true;
    // A negative: the blinking goes on past its second.
    fwtest::Pump(1200);
    EXPECT_TRUE(Window(0).Highlighted()); // until dismissed
    MouseTo(250, 230);
    MouseButton(true);
    MouseButton(false);
    fwtest::PumpUntil([&] { return program.dismissals == 1; });
    EXPECT_EQ(program.dismissals, 1);
    EXPECT_FALSE(Window(0).Highlighted());
    EXPECT_TRUE(program.commands.empty());
    // Without an alarm a click on a blinking window only stops the blinking.
    program.windows.HighlightWindow(L"AAAAAAAA1");
    fwtest::Pump(GetDoubleClickTime() + 100); // no double click
    MouseButton(true);
    MouseButton(false);
    fwtest::PumpUntil([&] { return !Window(0).Highlighted(); });
    EXPECT_FALSE(Window(0).Highlighted());
    EXPECT_TRUE(program.commands.empty());
}

// The program's digit font, as the start-up installs it.
void InstallDigitFont() {
    if (const char* bin = std::getenv("QUORVANT_BINARY_DIR")) {
        std::wstring font = L"Z:";
        for (const char* p = bin; *p; ++p) font += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        AddFontResourceExW((font + L"\\resources\\a_Digits.ttf").c_str(), FR_PRIVATE, nullptr);
    }
}

// The text of every digit label fits its label, at every size from the smallest to full screen.
TEST_F(Floating, DigitsFitTheirLabelsAtEverySize) {
    InstallDigitFont();
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 200, 65})));
    program.RebuildFloatingWindows();
    TFloatingForm& w = Window(0);
    w.ShowMoment(NowWithMilliseconds().AddSeconds(26 * 3600 + 38 * 60 + 48));
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    const Box sizes[] = {{100, 100, 100, 50}, {100, 100, 200, 65}, {100, 100, 420, 160}, {100, 100, 900, 400}};
    int shot = 0;
    auto check = [&](const std::string& name) {
        fwtest::PumpPosted();
        for (fw::Label* l : {&w.lblDigit1, &w.lblDigit2, &w.lblDigit3, &w.lblDigit4}) {
            HDC dc = GetDC(l->Handle());
            HGDIOBJ old = SelectObject(dc, l->FontHandle());
            SIZE s{};
            const std::wstring text = l->Caption();
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
            SelectObject(dc, old);
            ReleaseDC(l->Handle(), dc);
            EXPECT_LE(s.cx, l->Width()) << name;
            EXPECT_LE(s.cy, l->Height()) << name;
            EXPECT_TRUE(s.cx > l->Width() / 2 || s.cy > l->Height() / 2) << name; // and uses the room
        }
        if (dir) {
            std::string path = std::string(dir) + "/floating-" + std::to_string(ScreenDpi()) + "-" + name + ".bmp";
            std::wstring wide(path.begin(), path.end());
            for (auto& c : wide)
                if (c == L'/') c = L'\\';
            fwtest::SaveWindowBitmap(w.Handle(), L"Z:" + wide);
        }
        ++shot;
    };
    for (const Box& b : sizes) {
        w.SetBounds(b.left, b.top, b.width, b.height);
        check(std::to_string(b.width) + "x" + std::to_string(b.height));
    }
    w.SetFullScreen(true);
    check("fullscreen");
    w.SetFullScreen(false);
    EXPECT_EQ(shot, 5);
}

int FontHeight(const fw::Label& label) {
    LOGFONTW lf{};
    GetObjectW(label.FontHandle(), sizeof(lf), &lf);
    return lf.lfHeight;
}

// A window made at the system's dpi and moved to monitors of 144, 192 and 96 dpi lays out as the
// window made on each at the same place and size: the labels' bounds and fitted fonts, the grip,
// and the buttons with the play pictures of that scale. Its stored descriptor keeps its pixels.
TEST_F(Floating, ADpiChangeLaysTheWindowOutAsTheWindowMadeAtThatDpi) {
    InstallDigitFont();
    const Box box{100, 100, 300, 120};
    program.list.Add(Line(Placed(L"AAAAAAAA1", box)));
    program.RebuildFloatingWindows();
    TFloatingForm& w = Window(0);
    w.ShowMoment(NowWithMilliseconds().AddSeconds(4 * 86400 + 5 * 3600 + 600));
    for (int dpi : {144, 192, 96}) {
        FakeProgram other;
        {
            fwtest::ScopedMonitorDpi monitors(dpi);
            other.list.Add(Line(Placed(L"AAAAAAAA1", box)));
            other.RebuildFloatingWindows();
        }
        ASSERT_EQ(other.windows.Count(), 1u);
        TFloatingForm& made = other.windows.At(0);
        made.ShowMoment(NowWithMilliseconds().AddSeconds(4 * 86400 + 5 * 3600 + 600));
        ASSERT_EQ(made.Dpi(), dpi);
        fwtest::SendDpiChange(w.Handle(), dpi, {box.left, box.top}, {box.width, box.height});
        EXPECT_EQ(fwtest::LayoutOf(w.Handle()), fwtest::LayoutOf(made.Handle())) << dpi << " dpi";
        EXPECT_EQ(w.btnStart.Images()->Size(), made.btnStart.Images()->Size()) << dpi << " dpi";
        EXPECT_EQ(w.imgGrip.Width(), ScaleValueAt(16, dpi));
        w.SaveWindowState();
        EXPECT_EQ(DescriptorOf(program.list, 0), Placed(L"AAAAAAAA1", box));
    }
}

// A date 150 or 1000 years away shows three or four digits under YEAR: on screen every glyph lies
// wholly inside the first group's label (its ink off the label's edges, one run of ink per digit),
// at the smallest size, a middle one and full screen; the two-digit groups keep their size.
TEST_F(Floating, WideYearsShowEveryDigitInsideTheirLabel) {
    InstallDigitFont();
    program.list.Add(Line(Placed(L"AAAAAAAA1", {100, 100, 200, 65}), kDateTimeTimer, true));
    program.RebuildFloatingWindows();
    TFloatingForm& w = Window(0);
    // Sizes at 96 dpi, scaled to the rig's: the same window on each screen. The empty box: full screen.
    const Box sizes[] = {{100, 100, ScaleValue(100), ScaleValue(50)}, {100, 100, ScaleValue(250), ScaleValue(110)}, {}};
    const char* dir = std::getenv("QUORVANT_BINARY_DIR");
    for (const Box& b : sizes)
        for (const int years : {150, 1000}) {
            const std::string name =
                (b.width ? std::to_string(b.width) + "x" + std::to_string(b.height) : std::string("fullscreen")) + "-" +
                std::to_string(years) + "y";
            SCOPED_TRACE(name);
            if (b.width) {
                w.SetFullScreen(false);
                w.SetBounds(b.left, b.top, b.width, b.height);
            } else {
                w.SetFullScreen(true);
            }
            // Two-digit years first: the sizes every group has without the wide one.
            w.ShowMoment(NowWithMilliseconds().AddMonths(12 * 12 + 3).AddSeconds(4 * 86400 + 5 * 3600 + 600));
            const std::array<int, 4> before{FontHeight(w.lblDigit1), FontHeight(w.lblDigit2), FontHeight(w.lblDigit3),
                                            FontHeight(w.lblDigit4)};
            const int separator = FontHeight(w.lblSepr1);
            w.ShowMoment(NowWithMilliseconds().AddMonths(years * 12 + 3).AddSeconds(4 * 86400 + 5 * 3600 + 600));
            ASSERT_EQ(w.lblDigit1.Caption(), std::to_wstring(years));
            EXPECT_EQ(FontHeight(w.lblDigit2), before[1]);
            EXPECT_EQ(FontHeight(w.lblDigit3), before[2]);
            EXPECT_EQ(FontHeight(w.lblDigit4), before[3]);
            EXPECT_EQ(FontHeight(w.lblSepr1), separator);
            EXPECT_LE(std::abs(FontHeight(w.lblDigit1)), std::abs(before[0]));

            RedrawWindow(w.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            EXPECT_TRUE(fwtest::PumpUntilSteady(w.Handle()));
            const fwtest::ScreenPixels shot = fwtest::CaptureClient(w.Handle());
            if (dir) {
                std::string path =
                    std::string(dir) + "/floating-years-" + std::to_string(ScreenDpi()) + "-" + name + ".bmp";
                std::wstring wide(path.begin(), path.end());
                for (auto& c : wide)
                    if (c == L'/') c = L'\\';
                shot.SaveBmp(L"Z:" + wide);
            }
            const RECT r = fwtest::ChildRect(w.lblDigit1.Handle(), w.Handle());
            const COLORREF ground = shot.Dominant(r);
            // Columns of the label with ink, left to right; a digit is a run of them.
            int runs = 0, first = -1, last = -1, top = r.bottom, bottom = r.top - 1;
            bool inRun = false;
            for (int x = r.left; x < r.right; ++x) {
                bool ink = false;
                for (int y = r.top; y < r.bottom; ++y)
                    if (fwtest::Contrast(shot.At(x, y), ground) >= 1.5) { // grey edges of thin strokes too
                        ink = true;
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                if (ink && !inRun) ++runs;
                if (ink) {
                    if (first < 0) first = x;
                    last = x;
                }
                inRun = ink;
            }
            ASSERT_GE(first, 0) << "no ink";
            EXPECT_GT(first, r.left);
            EXPECT_LT(last, r.right - 1);
            EXPECT_GT(top, r.top);
            EXPECT_LT(bottom, r.bottom - 1);
            // In a font under 8 pixels high the digits touch one another (four digits in 100 x 50).
            if (std::abs(FontHeight(w.lblDigit1)) >= 8) {
                EXPECT_EQ(runs, static_cast<int>(std::to_string(years).size()));
            }
            // Fitted to the label, not merely shrunk: the digits take a fair part of its width.
            EXPECT_GE(last - first + 1, (r.right - r.left) / 2);
        }
    w.SetFullScreen(false);
}

// Figures for the benchmark: the main thread's time per second with 20 windows counting, and the
// memory each window takes. Printed, never asserted.
TEST_F(Floating, TwentyWindowsCostPerSecond) {
    PROCESS_MEMORY_COUNTERS_EX before{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before), sizeof(before));
    for (int i = 0; i < 20; ++i) {
        wchar_t id[16];
        swprintf(id, 16, L"W%08d", i);
        program.list.Add(Line(Placed(id, {20 + (i % 5) * 210, 20 + (i / 5) * 80, 200, 65})));
    }
    program.RebuildFloatingWindows();
    fwtest::PumpPosted();
    PROCESS_MEMORY_COUNTERS_EX after{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&after), sizeof(after));

    auto threadMs = [] {
        FILETIME c, e, k, u;
        GetThreadTimes(GetCurrentThread(), &c, &e, &k, &u);
        auto ms = [](FILETIME f) {
            return ((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
        };
        return ms(k) + ms(u);
    };
    const DateTime base = NowWithMilliseconds().AddSeconds(26 * 3600 + 500);
    for (size_t i = 0; i < program.windows.Count(); ++i)
        program.windows.ShowMoment(i, base); // the first moment sets every text once
    std::vector<int> layouts;
    for (size_t i = 0; i < program.windows.Count(); ++i) layouts.push_back(program.windows.At(i).LayoutCount());
    // Simulated seconds, one after the other: every window's moment one second on (the engine's
    // tick), then the paints that causes.
    const int seconds = 300;
    double texts = 0, paints = 0;
    for (int s = 1; s <= seconds; ++s) {
        const double t0 = threadMs();
        for (size_t i = 0; i < program.windows.Count(); ++i) program.windows.ShowMoment(i, base.AddSeconds(-s));
        const double t1 = threadMs();
        for (size_t i = 0; i < program.windows.Count(); ++i) UpdateWindow(program.windows.At(i).Handle());
        fwtest::Pump(0); // what the updates queued, with no wait
        texts += t1 - t0;
        paints += threadMs() - t1;
    }
    std::printf("floating: 20 windows, main thread %.2f ms per second (texts %.2f, paints %.2f); %.1f KB committed "
                "memory per window\n",
                (texts + paints) / seconds, texts / seconds, paints / seconds,
                (static_cast<double>(after.PagefileUsage) - before.PagefileUsage) / 20.0 / 1024.0);
    // Counting runs no layout.
    for (size_t i = 0; i < program.windows.Count(); ++i) EXPECT_EQ(program.windows.At(i).LayoutCount(), layouts[i]);
}

} // namespace
