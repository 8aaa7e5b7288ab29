/*
 * Checks the window library's arithmetic and decisions on plain values, without opening a window:
 * dpi scaling, placing rectangles in a work area, choosing text colours, theme and font names. The
 * steps that bring a window to the front run against FakeForeground, which answers questions from
 * a World and records the calls that change something, so the test compares the exact sequence.
 * The font choice is process-wide state, which its test sets and then puts back. Rectangles are
 * stored by their edges, while At lets the cases be written as position and size.
 */
#include "support/KxLibWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 96 dpi is the unscaled base, so 13 at 144 dpi is 13 * 144 / 96 = 19.5. A tie goes to the even
// neighbour: 19.5 becomes 20 but 22.5 becomes 22, where rounding halves up would give 23.
TEST(KxLibWindows, ScaleValueRoundsHalvesToEven) {
    EXPECT_EQ(ScaleValueAt(13, 96), 13);
    EXPECT_EQ(ScaleValueAt(13, 144), 20); // 19.5
    EXPECT_EQ(ScaleValueAt(15, 144), 22); // 22.5
    EXPECT_EQ(ScaleValueAt(13, 120), 16); // 16.25
    // A dpi of zero counts as unscaled; a factor of 0 would collapse sizes to nothing.
    EXPECT_DOUBLE_EQ(ScaleFactorAt(0), 1.0);
}

// A work area with a taskbar at the top, on a second monitor right of the first.
constexpr Rect kWork{1920, 40, 1920 + 1280, 1024};

// Cases read as left, top, width, height.
constexpr Rect At(int left, int top, int width, int height) {
    return Rect{left, top, left + width, top + height};
}

// Left and top are corrected last, so they win when a form does not fit. For the form 1500 wide at
// 3000, the right edge 4500 is pulled to 3200, which puts left at 1700; that is before 1920, so
// left ends at 1920 and the form hangs over on the right.
TEST(KxLibWindows, KeepInWorkAreaMovesRightAndBottomEdgesFirst) {
    struct Case {
        Rect form, expected;
    } cases[] = {
        {At(2000, 100, 400, 300), At(2000, 100, 400, 300)},   // inside: unchanged
        {At(3000, 100, 400, 300), At(2800, 100, 400, 300)},   // beyond the right edge
        {At(2000, 900, 400, 300), At(2000, 724, 400, 300)},   // below the bottom
        {At(1800, 0, 400, 300), At(1920, 40, 400, 300)},      // left of and above the work area
        {At(3000, 500, 1500, 300), At(1920, 500, 1500, 300)}, // wider: left edge on the work area's left
        {At(0, 0, 1500, 1200), At(1920, 40, 1500, 1200)},     // larger both ways: the top-left corner
    };
    for (const auto& c : cases) EXPECT_EQ(KeptInWorkArea(c.form, kWork), c.expected) << c.form.left;
}

// The position stays as it is, even though (5, 6) lies outside kWork; moving is left to
// KeptInWorkArea. The limits are 3200 - 1920 = 1280 wide and 1024 - 40 = 984 high, and width and
// height are cut independently.
TEST(KxLibWindows, FitToWorkAreaShrinksOnlyWhatIsTooLarge) {
    EXPECT_EQ(FittedToWorkArea(At(0, 0, 400, 300), kWork), At(0, 0, 400, 300));
    EXPECT_EQ(FittedToWorkArea(At(5, 6, 400, 2000), kWork), At(5, 6, 400, 984));
    EXPECT_EQ(FittedToWorkArea(At(5, 6, 2000, 300), kWork), At(5, 6, 1280, 300));
    EXPECT_EQ(FittedToWorkArea(At(5, 6, 2000, 2000), kWork), At(5, 6, 1280, 984));
}

TEST(KxLibWindows, CentringTruncatesTowardZero) {
    EXPECT_EQ(CentredRect(kWork, Size{400, 300}), At(1920 + 440, 40 + 342, 400, 300));
    // Larger than the work area: offsets before its corner; -3 / 2 is -1, not -2.
    EXPECT_EQ(CentredRect(kWork, Size{1283, 1000}), At(1919, 32, 1283, 1000));
    // An odd remainder leaves the extra pixel on the right and at the bottom: (1280 - 401) / 2 =
    // 439 gives left 2359, and (984 - 301) / 2 = 341 gives top 381.
    EXPECT_EQ(CentredRect(kWork, Size{401, 301}), At(2359, 381, 401, 301));
    EXPECT_EQ(CentredRect(Rect{0, 0, 1024, 738}, Size{301, 200}), (Rect{361, 269, 662, 469}));
    EXPECT_EQ(CentredRect(Rect{10, 20, 110, 120}, Size{301, 201}), (Rect{-90, -30, 211, 171}));
}

// The switch to white text lies between darkness 126 and 127: grey 129 gives 255 - 129 = 126 and
// black text, grey 128 gives 127 and white.
TEST(KxLibWindows, ContrastAndAlertColours) {
    struct Case {
        uint32_t background, text;
    } cases[] = {
        {kWhite, kBlack},
        {kBlack, kWhite},
        {RgbColor(128, 128, 128), kWhite}, // darkness exactly 127
        {RgbColor(129, 129, 129), kBlack},
        {RgbColor(255, 0, 0), kBlack},   // darkness 112
        {RgbColor(0, 0, 255), kWhite},   // darkness 227
        {RgbColor(0, 255, 0), kWhite},   // darkness 171: red weighs most
        {RgbColor(255, 255, 0), kBlack}, // darkness 28
    };
    for (const auto& c : cases) EXPECT_EQ(ContrastTextColorFor(c.background), c.text) << std::hex << c.background;
    EXPECT_EQ(AlertTextColorFor(kWhite), RgbColor(234, 51, 35));
    EXPECT_EQ(AlertTextColorFor(RgbColor(30, 30, 30)), RgbColor(248, 166, 166));
}

TEST(KxLibWindows, LightThemeUnlessWindows10SaysOtherwise) {
    EXPECT_TRUE(IsLightThemeFrom(false, 0u)); // Windows 7 whatever the registry holds
    EXPECT_TRUE(IsLightThemeFrom(true, std::nullopt));
    EXPECT_FALSE(IsLightThemeFrom(true, 0u));
    EXPECT_TRUE(IsLightThemeFrom(true, 1u));
}

TEST(KxLibWindows, FontNames) {
    EXPECT_EQ(UiFontName(), L"Tahoma");
    SetUseSegoeUi(true);
    EXPECT_EQ(UiFontName(), L"Segoe UI");
    // The first check relies on this starting state, so it is put back for tests that run later in
    // the same process.
    SetUseSegoeUi(false);
    EXPECT_EQ(DigitFontName(), L"a_Digits");
}

// What the foreground steps find on the system.
struct World {
    // The defaults describe the plain case: an existing, visible window that is not minimized,
    // while window 1 is in front. The cases bring window 7 forward and name just what differs.
    WindowHandle foreground = 1;
    bool exists = true, visible = true, minimized = false, helperExists = false;
    bool firstSetFails = false, becomesForegroundOnTimeout = false, helperStarts = true;
};

// Windows as the foreground steps see it, recording every call that changes something.
class FakeForeground : public ForegroundSystem {
public:
    explicit FakeForeground(World world) : w(world) {}
    World w;
    // Differs from 0, so putting the old value back shows up in the record as "timeout 200000".
    uint32_t lockTimeout = 200000;
    std::vector<std::string> calls;

    bool IsWindow(WindowHandle) override { return w.exists; }
    WindowHandle ForegroundWindow() override { return w.foreground; }
    bool IsMinimized(WindowHandle) override { return w.minimized; }
    bool IsVisible(WindowHandle) override { return w.visible; }
    void RestoreWithoutWaiting(WindowHandle) override { calls.push_back("restore"); }
    bool FileExists(const std::wstring&) override { return w.helperExists; }
    bool StartHidden(const std::wstring& program, const std::wstring& parameter) override {
        // Copies the wide text character by character, which is enough for the ASCII paths and
        // digits used here.
        calls.push_back("start " + std::string(program.begin(), program.end()) + " " +
                        std::string(parameter.begin(), parameter.end()));
        return w.helperStarts;
    }
    uint32_t ForegroundLockTimeout() override { return lockTimeout; }
    void SetForegroundLockTimeout(uint32_t ms) override {
        calls.push_back("timeout " + std::to_string(ms));
        lockTimeout = ms;
        // Models the window reaching the front by itself after the timeout is lowered and before
        // the first attempt.
        if (w.becomesForegroundOnTimeout && ms == 0) w.foreground = 7;
    }
    bool SetForegroundWindow(WindowHandle window) override {
        // Recorded before the refusal below, so a failed attempt appears in the sequence too.
        calls.push_back("set " + std::to_string(window));
        if (w.firstSetFails) {
            w.firstSetFails = false;
            return false;
        }
        w.foreground = window;
        return true;
    }
    void SendEmptyMouseInput() override { calls.push_back("input"); }
};

using Calls = std::vector<std::string>;

TEST(KxLibWindows, BringWindowToFrontTakesTheRightPath) {
    const std::wstring helper = L"C:\\Q\\KxBringWindow.exe";
    // A second attempt follows even when the first succeeds, and the saved timeout comes back
    // after both.
    const Calls lockPath = {"timeout 0", "set 7", "set 7", "timeout 200000"};
    struct Case {
        const char* name;
        World world;
        WindowHandle window;
        bool useHelper;
        Calls expected;
    } cases[] = {
        {"zero handle", {}, 0, true, {}},
        {"closed window", {.exists = false}, 7, true, {}},
        {"hidden window, even minimized", {.visible = false, .minimized = true}, 7, true, {}},
        {"foreground already", {.foreground = 7}, 7, true, {}},
        {"minimized foreground: only restored", {.foreground = 7, .minimized = true}, 7, true, {"restore"}},
        {"helper beside the program", {.helperExists = true}, 7, true, {"start C:\\Q\\KxBringWindow.exe 7"}},
        {"helper missing", {}, 7, true, lockPath},
        {"helper refused by Windows (unsigned, unprotected folder): the steps here",
         {.helperExists = true, .helperStarts = false},
         7,
         true,
         {"start C:\\Q\\KxBringWindow.exe 7", "timeout 0", "set 7", "set 7", "timeout 200000"}},
        {"before Windows 8 the helper is not used", {.helperExists = true}, 7, false, lockPath},
        {"refused once: synthetic input, then again",
         {.firstSetFails = true},
         7,
         false,
         {"timeout 0", "set 7", "input", "set 7", "timeout 200000"}},
        {"minimized background window restored at the end",
         {.minimized = true},
         7,
         false,
         {"timeout 0", "set 7", "set 7", "timeout 200000", "restore"}},
        {"foreground meanwhile", {.becomesForegroundOnTimeout = true}, 7, false, {"timeout 0", "timeout 200000"}},
    };
    for (const auto& c : cases) {
        // A new fake for each case, because a run changes the foreground window, the timeout and
        // firstSetFails.
        FakeForeground fake(c.world);
        BringWindowToFrontWith(c.window, fake, c.useHelper, helper);
        EXPECT_EQ(fake.calls, c.expected) << c.name;
    }
}

// The helper gets the low 32 bits as an unsigned number. 0x80001234 must read 2147488308 and not a
// negative value, and the upper half of 0xFFFFFFFF00000010 is dropped, leaving 16.
TEST(KxLibWindows, HelperParameterIsTheUnsignedDecimalOfTheHandlesLowBits) {
    EXPECT_EQ(WindowHandleParameter(0x1234), L"4660");
    EXPECT_EQ(WindowHandleParameter(0x80001234), L"2147488308");
    EXPECT_EQ(WindowHandleParameter(WindowHandle(0xFFFFFFFF00000010ull)), L"16");
}

} // namespace
