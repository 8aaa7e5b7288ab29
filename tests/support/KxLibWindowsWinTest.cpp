// The window and screen utilities on real windows.
#include "support/KxLibWindows_win.h"

#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLibWindows.h"
#include "support/KxLib_win.h"
#include "tests/support/WinTestWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// RECT has no equality operator, so the bounds are turned into the library's Rect, which the
// checks can compare and which CentredRect accepts.
Rect BoundsOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// ---- Placement

TEST(KxLibWindowsWin, PlacementUsesTheWorkAreaOfTheWindowsMonitor) {
    TestWindow window;
    const RECT work = WorkAreaOf(window.hwnd);
    // The windows below are 300 wide, so they must fit before the expected positions make sense.
    ASSERT_GT(work.right - work.left, 400);

    // Hangs over by 200 on the right and 150 at the bottom: the window starts 100 and 50 before
    // those edges and measures 300 by 200.
    SetWindowPos(window.hwnd, nullptr, work.right - 100, work.bottom - 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    KeepInWorkArea(window.hwnd);
    EXPECT_EQ(BoundsOf(window.Rect()), (Rect{work.right - 300, work.bottom - 200, work.right, work.bottom}));

    // Now 40 too far left and 30 too high, which exercises the two opposite edges with the size
    // unchanged.
    SetWindowPos(window.hwnd, nullptr, work.left - 40, work.top - 30, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    KeepInWorkArea(window.hwnd);
    EXPECT_EQ(BoundsOf(window.Rect()), (Rect{work.left, work.top, work.left + 300, work.top + 200}));

    CenterInWorkArea(window.hwnd);
    // The expected place comes from the pure function, so this checks that the real window is
    // given the monitor's work area and its own size of 300 by 200.
    EXPECT_EQ(BoundsOf(window.Rect()), CentredRect(BoundsOf(work), Size{300, 200}));

    // Taller than the work area: only the height shrinks.
    SetWindowPos(window.hwnd, nullptr, 0, 0, 300, work.bottom - work.top + 10, SWP_NOZORDER | SWP_NOACTIVATE);
    // Windows can limit a window's size by itself. Without this check, the fit below could pass on
    // a window that was never too tall.
    ASSERT_GT(window.Rect().bottom - window.Rect().top, work.bottom - work.top);
    FitToWorkArea(window.hwnd);
    EXPECT_EQ(window.Rect().bottom - window.Rect().top, work.bottom - work.top);
    EXPECT_EQ(window.Rect().right - window.Rect().left, 300);
}

// A minimized window is parked far off screen and a maximized one may reach past the work area, so
// correcting their rectangles would move windows whose place Windows manages.
TEST(KxLibWindowsWin, KeepInWorkAreaLeavesMinimizedAndMaximizedWindowsAlone) {
    for (int state : {SW_MAXIMIZE, SW_MINIMIZE}) {
        TestWindow window;
        ShowWindow(window.hwnd, state);
        // Taken after the state change, since the rectangle of the shown state is the one that
        // must not move.
        const RECT before = window.Rect();
        KeepInWorkArea(window.hwnd);
        EXPECT_EQ(BoundsOf(window.Rect()), BoundsOf(before)) << state;
    }
}

// ---- Stay-on-top around the system error box

TEST(KxLibWindowsWin, SuspendAndRestoreGiveEveryFormItsStyleBack) {
    TestWindow onTop, normal, activeOnTop;
    SetWindowPos(onTop.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(activeOnTop.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const std::vector<HWND> forms{onTop.hwnd, normal.hwnd, activeOnTop.hwnd};

    // The active form may be a normal one, a topmost one or none at all. The rounds share the same
    // three windows, so each relies on the previous one having given all styles back.
    for (HWND active : {normal.hwnd, activeOnTop.hwnd, HWND(nullptr)}) {
        SuspendStayOnTop(forms, active);
        EXPECT_FALSE(onTop.IsTopmost());
        EXPECT_FALSE(normal.IsTopmost());
        EXPECT_FALSE(activeOnTop.IsTopmost());
        // Gets the list alone, without the styles, so which forms were topmost has to be
        // remembered from the suspending call before it.
        RestoreStayOnTop(forms);
        EXPECT_TRUE(onTop.IsTopmost());
        EXPECT_FALSE(normal.IsTopmost()) << "a normal active form is normal again";
        EXPECT_TRUE(activeOnTop.IsTopmost());
    }
}

// Shared through a global because a timer callback has no parameter for the test's own data.
// formWasTopmost starts as true, so the test fails if the callback never gets to look at the form.
struct BoxWatch {
    std::wstring caption;
    bool found = false, formWasTopmost = true;
    HWND form = nullptr;
} boxWatch;

// Runs from the error box's own message loop while the test is blocked in it. #32770 is the window
// class of dialogs, and the caption tells this box from others. Until the box exists the callback
// returns and the next tick tries again.
void CALLBACK CloseErrorBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowW(L"#32770", boxWatch.caption.c_str());
    if (!box) return;
    boxWatch.found = true;
    // Must be read before the box is dismissed, because the form becomes topmost again once the
    // box has closed.
    boxWatch.formWasTopmost = (GetWindowLongPtrW(boxWatch.form, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    KillTimer(nullptr, timer);
    // Posted and not sent, so the callback returns to the box's message loop before the box
    // handles its OK button.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(KxLibWindowsWin, SystemErrorBoxShowsWhileTheFormsAreNotOnTop) {
    SetProgramCaption(CaptionForVersion(GetProductVersionText()));
    TestWindow onTop;
    SetWindowPos(onTop.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    boxWatch = {ProgramCaption(), false, true, onTop.hwnd};
    // Started before the box opens, because the next call does not return until the box is closed.
    // With no window given, the callback is run by whichever loop dispatches this thread's
    // messages.
    SetTimer(nullptr, 0, 50, CloseErrorBox);
    ShowSystemErrorBox(L"Timer is not created!", nullptr, {onTop.hwnd}, onTop.hwnd);
    EXPECT_TRUE(boxWatch.found) << "a box captioned " << WideToUtf8(ProgramCaption());
    EXPECT_FALSE(boxWatch.formWasTopmost);
    EXPECT_TRUE(onTop.IsTopmost());
}

// ---- Foreground

class KxLibForeground : public ::testing::Test {
protected:
    // Saves the user's lock timeout and sets an unusual one, so a test can tell whether exactly
    // this value was put back. The new value travels in the pointer argument itself, and the final
    // 0 keeps it out of the user profile. front_ then has to hold the foreground, or the tests
    // would start from an unknown state.
    void SetUp() override {
        SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &savedTimeout_, 0);
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(uintptr_t(123456)), 0);
        SetForegroundWindow(front_.hwnd);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front_.hwnd; }));
    }
    // Runs even when the assertion in SetUp fails, by which time savedTimeout_ has already been
    // read.
    void TearDown() override {
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(uintptr_t(savedTimeout_)), 0);
    }
    static DWORD LockTimeout() {
        DWORD value = 0;
        SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &value, 0);
        return value;
    }

    // Stands in as the program folder, so a helper is found there only if a test copies one in.
    ScratchProgramFolder program_;
    TestWindow back_{150, 150}, front_{200, 200};
    DWORD savedTimeout_ = 0;
};

TEST_F(KxLibForeground, WithoutTheHelperTheWindowIsBroughtHereAndTheLockTimeoutRestored) {
    for (const auto& flags : {Windows7Flags(), Windows10Flags()}) { // Windows 10: no helper beside us
        CapabilitiesScope caps(flags);
        // The previous round left back_ in front, so front_ has to take the foreground again.
        SetForegroundWindow(front_.hwnd);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front_.hwnd; }));
        BringWindowToFront(back_.hwnd);
        // The foreground changes asynchronously, hence the wait instead of a single look.
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == back_.hwnd; })) << flags.win8OrLater;
        EXPECT_EQ(LockTimeout(), 123456u);
    }
}

TEST_F(KxLibForeground, AMinimizedBackgroundWindowIsRestoredToo) {
    CapabilitiesScope caps(Windows7Flags());
    // Minimizes without activating, so front_ keeps the foreground and back_ is a true background
    // window.
    ShowWindow(back_.hwnd, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(back_.hwnd));
    BringWindowToFront(back_.hwnd);
    // Both conditions are awaited together, since coming to the front and being restored need not
    // finish at the same moment.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == back_.hwnd && !IsIconic(back_.hwnd); }));
}

TEST_F(KxLibForeground, HiddenAndClosedWindowsAreLeftAlone) {
    CapabilitiesScope caps(Windows7Flags());
    TestWindow hidden(10, 10, 100, 100, false);
    BringWindowToFront(hidden.hwnd);
    HWND closed;
    {
        TestWindow gone;
        // Keeps the handle value past the end of the scope, where its window is gone.
        closed = gone.hwnd;
    }
    BringWindowToFront(closed);
    BringWindowToFront(nullptr);
    // Gives a wrongly brought window time to appear; checking at once could pass too early.
    WaitProcessingMessages(100);
    EXPECT_EQ(GetForegroundWindow(), front_.hwnd);
    EXPECT_FALSE(IsWindowVisible(hidden.hwnd));
}

TEST_F(KxLibForeground, OnWindows8TheHelperBesideTheProgramDoesTheWork) {
    CapabilitiesScope caps(Windows10Flags());
    const std::wstring self = RunningProgramFile();
    const std::wstring standIn = self.substr(0, self.find_last_of(L'\\') + 1) + L"bring_standin.exe";
    ASSERT_TRUE(CopyFileOver(standIn, JoinPath(ProgramFolder(), L"KxBringWindow.exe")));
    const std::wstring argsFile = JoinPath(ProgramFolder(), L"bring-args.txt");

    BringWindowToFront(back_.hwnd);
    // Ten seconds leave room for starting another process. The arguments file is awaited too, as
    // it may appear after the foreground has changed.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == back_.hwnd && FileExists(argsFile); }, 10000));
    // The same form as WindowHandleParameter: the low 32 bits as an unsigned decimal.
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(back_.hwnd));
    EXPECT_EQ(ReadFileBytes(argsFile), std::to_string(handle));
    EXPECT_EQ(LockTimeout(), 123456u) << "the helper path leaves the lock timeout to the helper";
    // The helper may still be ending; its folder goes away with the scratch folder.
    WaitUntil([&] { return RemoveFile(JoinPath(ProgramFolder(), L"KxBringWindow.exe")); }, 5000);
}

// ---- Theme, colours and fonts

class PersonalizeValue {
public:
    // Works on the current user's real setting, so the old value is saved first. A value that is
    // missing or not a DWORD counts as not saved.
    PersonalizeValue() {
        DWORD value = 0, size = sizeof(value);
        saved_ =
            RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
        savedValue_ = value;
    }
    // A value that did not exist before is deleted and not written as 0, since a missing value
    // means light and 0 means dark.
    ~PersonalizeValue() {
        if (saved_)
            Set(savedValue_);
        else
            Delete();
    }
    // A copy would write the saved setting back a second time when it is destroyed.
    PersonalizeValue(const PersonalizeValue&) = delete;
    PersonalizeValue& operator=(const PersonalizeValue&) = delete;
    void Set(DWORD value) { RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value, sizeof(value)); }
    void Delete() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue); }

private:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    static constexpr const wchar_t* kValue = L"AppsUseLightTheme";
    bool saved_ = false;
    DWORD savedValue_ = 0;
};

// On Windows 10, 0 means dark, while 1 and a missing value mean light. The inner block ends the
// Windows 10 flags before the Windows 7 ones take effect, under which even 0 gives light.
TEST(KxLibWindowsWin, LightSystemThemeFollowsTheRegistryOnWindows10Only) {
    PersonalizeValue registry;
    CapabilityFlags win10 = Windows10Flags();
    {
        CapabilitiesScope caps(win10);
        registry.Set(0);
        EXPECT_FALSE(IsLightSystemTheme());
        registry.Set(1);
        EXPECT_TRUE(IsLightSystemTheme());
        registry.Delete();
        EXPECT_TRUE(IsLightSystemTheme());
    }
    CapabilitiesScope caps(Windows7Flags());
    registry.Set(0);
    EXPECT_TRUE(IsLightSystemTheme());
}

// A system colour names an entry of the user's colour scheme, so its darkness is unknown until it
// is looked up. A plain RGB value passes through unchanged.
TEST(KxLibWindowsWin, SystemColoursAreResolvedBeforeTheContrastIsChosen) {
    EXPECT_EQ(ResolveColor(SystemColor(COLOR_WINDOW)), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ResolveColor(RgbColor(1, 2, 3)), RgbColor(1, 2, 3));
    EXPECT_EQ(ContrastTextColor(SystemColor(COLOR_WINDOW)), ContrastTextColorFor(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(AlertTextColor(kBlack), RgbColor(248, 166, 166));
}

TEST(KxLibWindowsWin, UiFontIsSegoeUiOnlyFromWindows8WhenInstalled) {
    EXPECT_FALSE(ScreenFontExists(L"No Such Font Anywhere"));
    {
        CapabilitiesScope caps(Windows7Flags());
        DetectUiFont();
        EXPECT_EQ(UiFontName(), L"Tahoma");
    }
    CapabilitiesScope caps(Windows10Flags());
    DetectUiFont();
    // The expectation depends on the machine, because Segoe UI may not be installed there.
    EXPECT_EQ(UiFontName(), ScreenFontExists(L"Segoe UI") ? L"Segoe UI" : L"Tahoma");
    // The detected font is process-wide, so Tahoma is put back for later tests.
    SetUseSegoeUi(false);
}

// ---- Foreign windows

TEST(KxLibWindowsWin, WindowClassAndProcessPath) {
    TestWindow window;
    EXPECT_EQ(GetWindowClassText(window.hwnd), TestWindow::kClassName);
    EXPECT_EQ(GetWindowClassText(nullptr), L"");
    EXPECT_EQ(GetWindowProcessPath(window.hwnd), RunningProgramFile());
    // A window of another process: the shell's taskbar of the rig's desktop.
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) {
        std::wstring path = GetWindowProcessPath(taskbar);
        // "explorer.exe" has 12 characters. The size test keeps the subtraction from wrapping
        // around when the path is shorter or empty.
        EXPECT_TRUE(SameText(path.substr(path.size() >= 12 ? path.size() - 12 : 0), L"explorer.exe"))
            << WideToUtf8(path);
    }
    // The handle is kept to show that a window that no longer exists gives an empty path.
    HWND closed = window.hwnd;
    DestroyWindow(window.hwnd);
    EXPECT_EQ(GetWindowProcessPath(closed), L"");
}

// ---- Messages, text and screenshots

TEST(KxLibWindowsWin, WaitProcessingMessagesDispatchesAndHandsQuitBack) {
    TestWindow window;
    PostMessageW(window.hwnd, WM_APP, 0, 0);
    WaitProcessingMessages(30);
    EXPECT_EQ(window.appMessages, 1);

    PostQuitMessage(7);
    // The wait meets the quit message but must leave it for the main loop, with its exit code 7,
    // or the program would not end.
    WaitProcessingMessages(30);
    MSG msg;
    // Takes the quit message off the queue, so it cannot disturb the waits below.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);

    int calls = 0;
    // While a processor is installed, the wait calls it instead of dispatching, so the posted
    // WM_APP stays in the queue and the counter remains 1.
    SetMessageProcessor([&] { ++calls; });
    PostMessageW(window.hwnd, WM_APP, 0, 0);
    WaitProcessingMessages(30);
    // The processor refers to the local counter, so it must be removed before the test ends.
    SetMessageProcessor(nullptr);
    // How often it runs within 30 ms depends on timing, so at least one call is all that can be
    // expected.
    EXPECT_GE(calls, 1);
    EXPECT_EQ(window.appMessages, 1) << "the installed processor decides what runs";
    // Dispatches the message that was left waiting, which brings the counter to 2.
    ProcessPendingMessages();
    EXPECT_EQ(window.appMessages, 2);
}

TEST(KxLibWindowsWin, DrawTextInRectPassesTheFlagsThrough) {
    HDC dc = GetDC(nullptr);
    RECT rect{0, 0, 1000, 0};
    SIZE size{};
    GetTextExtentPoint32W(dc, L"12:34", 5, &size);
    // DT_CALCRECT measures without drawing and writes the text's size into the rectangle, so right
    // shrinks from 1000 to the text width.
    int height = DrawTextInRect(dc, rect, L"12:34", DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(height, size.cy);
    EXPECT_EQ(rect.right, size.cx);
    RECT narrow{0, 0, 5, 100};
    const std::wstring text = L"a long text that does not fit";
    // With DT_MODIFYSTRING, Windows writes the shortened text back into the buffer it is given,
    // while the text here is const. Five pixels are far too narrow, so the ellipsis is needed.
    EXPECT_GT(DrawTextInRect(dc, narrow, text, DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE), 0);
    ReleaseDC(nullptr, dc);
}

TEST(KxLibWindowsWin, ScreenshotOfTheDigitFontIsAPngOfTheWholeWindow) {
    ScratchProgramFolder program;
    ASSERT_TRUE(InstallPrivateFont(L"A_DIGITS"));
    TestWindow window(60, 60, 520, 200);
    window.onPaint = [](HDC dc, const RECT& client) {
        // A negative height asks for the character height without the internal leading. The face
        // name a_Digits comes from the font installed above.
        HFONT font = CreateFontW(-56, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"a_Digits");
        HGDIOBJ old = SelectObject(dc, font);
        RECT r = client;
        DrawTextInRect(dc, r, L"12:34:56\n31.12.2025 07/08-9", DT_CENTER | DT_VCENTER);
        // A font must not be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(font);
    };
    // The window may have been painted before onPaint was set, so a repaint is requested and then
    // carried out at once.
    InvalidateRect(window.hwnd, nullptr, TRUE);
    UpdateWindow(window.hwnd);
    WaitProcessingMessages(100);

    const std::wstring file = program.Dir().File(L"shot.png");
    ASSERT_TRUE(SaveScreenshot(window.hwnd, file));
    auto png = ReadFileBytes(file);
    // 33 bytes are the 8-byte signature and the 25-byte header chunk, so the reads at 16 and 20
    // stay inside the data.
    ASSERT_TRUE(png && png->size() > 33);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores numbers with the highest byte first. The bytes 00 00 02 08 give 2 * 256 + 8 =
    // 520. The cast to unsigned char keeps bytes from 0x80 upwards from being sign-extended.
    auto be32 = [&](size_t at) {
        auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>((*png)[at + i])); };
        return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
    };
    const RECT r = window.Rect();
    // The header's data starts at 16, after the signature, a 4-byte length and a 4-byte type. The
    // sizes are compared with the outer rectangle, so borders and title belong to the picture.
    EXPECT_EQ(be32(16), uint32_t(r.right - r.left)); // IHDR width and height
    EXPECT_EQ(be32(20), uint32_t(r.bottom - r.top));
    // Setting this variable keeps a copy for viewing, because the scratch folder does not last.
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
        CopyFileOver(file, JoinPath(Utf8ToWide(keep), L"digit-font.png"));

    // A missing window and a missing target folder are both reported by false.
    EXPECT_FALSE(SaveScreenshot(nullptr, program.Dir().File(L"none.png")));
    EXPECT_FALSE(SaveScreenshot(window.hwnd, program.Dir().File(L"missing\\shot.png")));
    RemovePrivateFonts();
}

} // namespace
