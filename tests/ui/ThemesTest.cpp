// The themes without windows: both colour columns, the start-up choice, the Night Mode command,
// high-contrast mode, and the order of the steps against a host that records them.
#include "ui/Themes.h"

#include "settings/AppIni.h"
#include "settings/MemorySettings.h"
#include "settings/ProgramOptions.h"
#include "support/KxLibWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::RgbHex;

// The answers are plain fields, so a test can change Windows' state between two calls. Untouched,
// they describe a light Windows without high contrast at scale 1.
class FakeSystem : public ThemeSystem {
public:
    bool lightApps = true, highContrast = false;
    fw::Color mainColor = RgbHex(0xF0F0F0);
    double scale = 1.0;
    bool IsLightSystemTheme() override { return lightApps; }
    bool HighContrastOn() override { return highContrast; }
    fw::Color MainWindowColor() override { return mainColor; }
    double ScaleFactor() override { return scale; }
    // Adding 0.5 before the cut to int rounds to the nearest whole number for positive values: 1
    // at scale 1.5 gives 2.0 and so 2, while 1 at scale 1.0 gives 1.5 and so 1.
    int ScaleValue(int n) override { return static_cast<int>(n * scale + 0.5); }
};

// Any choice other than Main and Dark reads as "none", the text the high-contrast tests look for.
std::wstring PainterName(MenuPainterChoice p) {
    return p == MenuPainterChoice::Main ? L"mipMain" : p == MenuPainterChoice::Dark ? L"mipDark" : L"none";
}

// Writes every call as one line, so a test compares the whole sequence.
class RecordingHost : public ThemeHost {
public:
    // Grows over the whole test. A test that wants only the calls of its next step clears it
    // first.
    std::vector<std::wstring> calls;
    void Add(const std::wstring& s) { calls.push_back(s); }
    void ExcludeControlsFromStyle() override { Add(L"exclude"); }
    void SetToolBarStyled(bool styled) override { Add(styled ? L"toolbar styled" : L"toolbar plain"); }
    void SelectVisualStyle(const std::wstring& name) override { Add(L"style " + name); }
    void SelectSkin(const std::wstring& name) override { Add(L"skin " + name); }
    void SetMenuPainter(MenuPainterChoice p) override { Add(L"painter " + PainterName(p)); }
    void RecreateEditDialog() override { Add(L"recreate edit dialog"); }
    void ShowNightModeState(bool night) override { Add(night ? L"night shown" : L"light shown"); }
    // The colour is written as its decimal number, so expected lines must be built from the same
    // conversion, as the two frame constants are.
    void SetListFrameColor(fw::Color c) override { Add(L"frame " + std::to_wstring(c)); }
    void UseStyleListBackground(const std::wstring& style) override { Add(L"list background " + style); }
    void RebuildFloatingWindows() override { Add(L"rebuild floating"); }
    void SetCommonDialogsStyled(bool styled) override { Add(styled ? L"dialogs styled" : L"dialogs system"); }
    void RefreshLocaleFormats() override { Add(L"locale"); }
    void EnterHighContrastMode() override { Add(L"high contrast"); }
    void SetMainPictures(int size) override { Add(L"pictures " + std::to_wstring(size)); }
    void RefreshTrayIcon() override { Add(L"tray"); }
    void SetToolBarBorderWidth(int w) override { Add(L"border " + std::to_wstring(w)); }
    void RefreshEditDialogPictures() override { Add(L"edit pictures"); }
    void RefreshFloatingWindows() override { Add(L"refresh floating"); }
    void LayoutTimerList() override { Add(L"layout list"); }
    void RepaintTimerList() override { Add(L"repaint list"); }
    void LayoutToolBar() override { Add(L"layout toolbar"); }
};

// The light and the night frame colour as the recording host writes them. They equal SelectedLine
// in the light and the night column of the table test, so a change of that colour has to be made
// in both places.
const std::wstring kLightFrame = std::to_wstring(RgbHex(0x7DA2CE));
const std::wstring kNightFrame = std::to_wstring(RgbHex(0x2B2B2B));

// Themes() hands out one object that outlives a single test, so the fixture resets it before and
// after each one. Every test gets its own fake system, recorder and settings, and sets the
// system's answers before it calls Startup.
class Themes_ : public ::testing::Test {
protected:
    void SetUp() override {
        Themes().Reset();
        Themes().Attach(&host, &system);
        // The options work on the settings through a plain pointer, so the settings are created
        // first. As members they are also declared first, which means they are destroyed after the
        // options.
        settings = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>());
        options = std::make_unique<ProgramOptions>(settings.get());
    }
    void TearDown() override {
        // The host and the system are members of the fixture and die with it. Detaching them here
        // keeps the longer-lived Themes() object from holding pointers to them.
        Themes().Attach(nullptr, nullptr);
        Themes().Reset();
    }
    // The calls that end the applying of system settings during start-up. Only the picture size
    // can be passed in; the border stays 1, so the list fits scale 1. The tray call is not in it:
    // the test that calls SetStartupDone expects that one between pictures and border, and writes
    // its list out in full.
    std::vector<std::wstring> SystemSettingsTail(const std::wstring& size = L"16") {
        return {L"pictures " + size, L"border 1",    L"edit pictures", L"refresh floating",
                L"layout list",      L"repaint list", L"layout toolbar"};
    }
    FakeSystem system;
    RecordingHost host;
    std::unique_ptr<TAppIni> settings;
    std::unique_ptr<ProgramOptions> options;
};

TEST(ThemeColours, BothColumnsAsDesigned) {
    const TKxTheme& l = LightThemeColours();
    const TKxTheme& n = NightThemeColours();
    // Rows and expected values are paired by position. A new or moved field needs the same change
    // at the same place in both arrays.
    struct Row {
        const char* field;
        fw::Color light, night;
    } rows[] = {
        {"SpareColor1", l.SpareColor1, n.SpareColor1},
        {"SpareColor2", l.SpareColor2, n.SpareColor2},
        {"NormalTop", l.NormalTop, n.NormalTop},
        {"NormalBottom", l.NormalBottom, n.NormalBottom},
        {"NormalBrush", l.NormalBrush, n.NormalBrush},
        {"NormalLine", l.NormalLine, n.NormalLine},
        {"NormalText", l.NormalText, n.NormalText},
        {"DimText", l.DimText, n.DimText},
        {"SelectedTop", l.SelectedTop, n.SelectedTop},
        {"SelectedBottom", l.SelectedBottom, n.SelectedBottom},
        {"SelectedBrush", l.SelectedBrush, n.SelectedBrush},
        {"SelectedLine", l.SelectedLine, n.SelectedLine},
        {"SelectedText", l.SelectedText, n.SelectedText},
        {"SelectedDimText", l.SelectedDimText, n.SelectedDimText},
        {"HotTop", l.HotTop, n.HotTop},
        {"HotBottom", l.HotBottom, n.HotBottom},
        {"HotBrush", l.HotBrush, n.HotBrush},
        {"HotLine", l.HotLine, n.HotLine},
        {"HotText", l.HotText, n.HotText},
        {"HotDimText", l.HotDimText, n.HotDimText},
        {"AccentTop", l.AccentTop, n.AccentTop},
        {"AccentBottom", l.AccentBottom, n.AccentBottom},
        {"AccentBrush", l.AccentBrush, n.AccentBrush},
        {"AccentLine", l.AccentLine, n.AccentLine},
    };
    struct Expected {
        fw::Color light, night;
    } expected[] = {
        {RgbHex(0xD5E4F3), RgbHex(0x191919)}, {RgbHex(0x3B5A82), RgbHex(0x2B2B2B)},
        {fw::colors::Window, RgbHex(0x191919)}, {fw::colors::Window, RgbHex(0x191919)},
        {fw::colors::Window, RgbHex(0x191919)}, {RgbHex(0xB0B0B0), RgbHex(0x2B2B2B)},
        {RgbHex(0x282828), RgbHex(0xFFFFFF)}, {RgbHex(0x686868), RgbHex(0xA0A0A0)},
        {RgbHex(0xCCE8FF), RgbHex(0x333333)}, {RgbHex(0xCCE8FF), RgbHex(0x333333)},
        {RgbHex(0xCCE8FF), RgbHex(0x333333)}, {RgbHex(0x7DA2CE), RgbHex(0x2B2B2B)},
        {RgbHex(0x282828), RgbHex(0xFFFFFF)}, {RgbHex(0x000000), RgbHex(0xA0A0A0)},
        {RgbHex(0xE5F3FF), RgbHex(0x4D4D4D)}, {RgbHex(0xE5F3FF), RgbHex(0x4D4D4D)},
        {RgbHex(0xE5F3FF), RgbHex(0x4D4D4D)}, {RgbHex(0x7DA2CE), RgbHex(0x2B2B2B)},
        {RgbHex(0x282828), RgbHex(0xFFFFFF)}, {RgbHex(0x000000), RgbHex(0xA0A0A0)},
        {RgbHex(0xFFEABF), RgbHex(0x1470BE)}, {RgbHex(0xFFEABF), RgbHex(0x1470BE)},
        {RgbHex(0xFFEABF), RgbHex(0x1470BE)}, {RgbHex(0xFFB780), RgbHex(0x2B2B2B)},
    };
    // Catches an entry missing from one array, but not two entries that changed places; those show
    // up as a failure under the field's name.
    static_assert(std::size(rows) == std::size(expected));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i].light, expected[i].light) << rows[i].field;
        EXPECT_EQ(rows[i].night, expected[i].night) << rows[i].field;
    }
    for (const TKxTheme* t : {&l, &n}) {
        EXPECT_EQ(t->FontSize, 10);
        EXPECT_EQ(t->AltFontSize, 12);
        EXPECT_EQ(t->FontName, L"Tahoma");
        EXPECT_EQ(t->AltFontName, L"Tahoma");
        EXPECT_EQ(t->FontStyle, 0);
        EXPECT_EQ(t->AltFontStyle, 0);
    }
}

// At the common dpi values (96 to 168 are the thresholds 1, 1.25, 1.5 and 1.75) and just past the
// rule's two thresholds.
TEST(ThemeColours, MainPictureListFollowsTheScaleFactor) {
    // The rule has three ranges: up to 1 gives 16, above 1 up to 1.5 gives 24, and anything larger
    // gives 32. The upper ends belong to the smaller size, so 144 dpi, which is exactly 1.5, still
    // gets 24 while 1.51 gets 32.
    const struct {
        double scale;
        int size;
    } cases[] = {{ScaleFactorAt(96), 16},
                 {ScaleFactorAt(120), 24},
                 {ScaleFactorAt(144), 24},
                 {ScaleFactorAt(168), 32},
                 {ScaleFactorAt(192), 32},
                 {ScaleFactorAt(240), 32},
                 {ScaleFactorAt(288), 32},
                 {0.5, 16},
                 {1.01, 24},
                 {1.51, 32}};
    for (const auto& c : cases) EXPECT_EQ(MainPictureSize(c.scale), c.size) << c.scale;
}

TEST_F(Themes_, LightStartChangesNothingUntilTheLightStyleIsSelected) {
    Themes().Startup(options.get());
    // The whole sequence is compared, so an extra, missing or moved call fails. No list background
    // call follows the frame colour here, because no style has been selected at that point; the
    // style comes as the very last step.
    std::vector<std::wstring> expected{L"exclude", L"locale", L"frame " + kLightFrame, L"rebuild floating",
                                       L"dialogs system"};
    for (auto& s : SystemSettingsTail()) expected.push_back(s);
    expected.push_back(L"style Windows10");
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(Themes().LightTheme());
    EXPECT_TRUE(IsLightTheme());
    EXPECT_TRUE(fw::MenuLightFlag());
    EXPECT_EQ(Theme(), LightThemeColours());
    // Asks for the entry itself, since reading it with a default could not tell a missing value
    // from a stored one.
    EXPECT_FALSE(settings->ValueExists(L"LightTheme")); // the start reads, never writes
}

TEST_F(Themes_, DarkAppsWithoutStoredSettingStartInNightMode) {
    // Must be set before Startup, which asks the system for its theme when nothing is stored.
    system.lightApps = false;
    Themes().Startup(options.get());
    // The colour steps from frame to dialogs appear twice: once as part of the switch to night
    // mode, and again after "locale", when the system settings are applied. A light start makes no
    // switch and has them once.
    std::vector<std::wstring> expected{
        L"exclude", L"toolbar styled", L"style Windows10 Dark", L"skin Office2019Black", L"painter mipDark",
        L"recreate edit dialog",
        // SetLightTheme's colours: the style is active and not "Windows", so the list takes its colour
        L"frame " + kNightFrame, L"list background Windows10 Dark", L"rebuild floating",
        L"dialogs system", // night mode on a dark Windows: the system look already is dark
        L"night shown", L"locale", L"frame " + kNightFrame, L"list background Windows10 Dark",
        L"rebuild floating", L"dialogs system"};
    for (auto& s : SystemSettingsTail()) expected.push_back(s);
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(IsLightTheme());
    EXPECT_FALSE(fw::MenuLightFlag());
    EXPECT_EQ(Theme(), NightThemeColours());
    // Fixed values as well, so the comparison with the night column does not stand alone.
    EXPECT_EQ(Theme().NormalBrush, RgbHex(0x191919));
    EXPECT_EQ(Theme().NormalText, RgbHex(0xFFFFFF));
    EXPECT_EQ(Themes().VisualStyle(), fw::looks::Windows10Dark);
}

TEST_F(Themes_, StoredSettingWinsAndADamagedOneFallsBackToTheSystemTheme) {
    // The fake system still reports light apps, so a dark result can only come from the stored
    // value.
    settings->WriteBool(L"LightTheme", false);
    Themes().Startup(options.get());
    EXPECT_FALSE(IsLightTheme());

    Themes().Reset();
    // The fallback has to be told apart from a fixed light default: with dark apps, only asking
    // the system leads to night mode.
    system.lightApps = false;
    settings->WriteString(L"LightTheme", L"dark?");
    Themes().Startup(options.get());
    EXPECT_FALSE(IsLightTheme());
    EXPECT_EQ(settings->ReadString(L"LightTheme", L""), L"dark?"); // not overwritten
}

TEST_F(Themes_, NightModeTwiceReturnsExactlyTheLightState) {
    Themes().Startup(options.get());
    // Drops the start-up calls, so the next comparison covers the Night Mode command alone.
    host.calls.clear();
    Themes().ChangeTheme(options.get());
    EXPECT_FALSE(IsLightTheme());
    // The default is the opposite of the expected value, so the check passes only if false was
    // really stored. The check after the second switch does the same with the default false.
    EXPECT_FALSE(settings->ReadBool(L"LightTheme", true));
    EXPECT_EQ(host.calls,
              (std::vector<std::wstring>{L"toolbar styled", L"style Windows10 Dark", L"skin Office2019Black",
                                         L"painter mipDark", L"recreate edit dialog", L"frame " + kNightFrame,
                                         L"list background Windows10 Dark", L"rebuild floating",
                                         L"dialogs styled", // dark program on a light Windows
                                         L"night shown"}));
    host.calls.clear();
    Themes().ChangeTheme(options.get());
    // The way back runs the same steps in the same order with the light names. Unlike the light
    // start, it includes a list background call, because a style is active by now.
    EXPECT_EQ(host.calls,
              (std::vector<std::wstring>{L"toolbar plain", L"style Windows10", L"skin Office2019Colorful",
                                         L"painter mipMain", L"recreate edit dialog", L"frame " + kLightFrame,
                                         L"list background Windows10", L"rebuild floating", L"dialogs system",
                                         L"light shown"}));
    EXPECT_TRUE(settings->ReadBool(L"LightTheme", false));
    EXPECT_EQ(Theme(), LightThemeColours());
    EXPECT_TRUE(fw::MenuLightFlag());
    EXPECT_EQ(Themes().Skin(), fw::looks::Office2019Colorful);
}

TEST_F(Themes_, HighContrastUsesTheSystemLookAndIgnoresNightMode) {
    system.highContrast = true;
    // In high contrast the main window's colour decides between light and dark, so black must give
    // the night colours whatever the stored setting says.
    system.mainColor = RgbHex(0x000000); // a black high-contrast scheme
    settings->WriteBool(L"LightTheme", false);
    Themes().Startup(options.get());
    EXPECT_TRUE(Themes().HighContrastMode());
    EXPECT_EQ(Themes().VisualStyle(), fw::looks::Windows);
    EXPECT_EQ(Themes().Skin(), fw::looks::Windows);
    // The menu flag and IsLightTheme differ here: menus count as light although the colours are
    // the night ones.
    EXPECT_TRUE(fw::MenuLightFlag());
    EXPECT_FALSE(IsLightTheme()); // the main window's colour decides
    EXPECT_EQ(Theme(), NightThemeColours());
    // After the night-mode switch of the stored setting: plain menus, then the high-contrast steps.
    auto at = std::find(host.calls.begin(), host.calls.end(), L"painter none");
    // Stops the test if the call is absent, because the lines below step back and forth from this
    // position and read what they find there.
    ASSERT_NE(at, host.calls.end());
    EXPECT_EQ(*(at - 2), L"style Windows");
    EXPECT_EQ(*(at - 1), L"skin Windows");
    EXPECT_EQ(*(at + 1), L"high contrast");
    // Whole lines are compared, so "style Windows10 Dark" from the stored night setting is not
    // counted; only the light style is ruled out.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), L"style Windows10"), 0);

    host.calls.clear();
    Themes().ChangeTheme(options.get());
    Themes().SetLightTheme(true);
    // Neither the command nor a direct switch may reach the host while high contrast is on.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(settings->ReadBool(L"LightTheme", true)); // unchanged

    // A white scheme counts as light; high contrast turned off stays until the restart.
    system.mainColor = RgbHex(0xFFFFFF);
    // The system now says high contrast is off, yet the mode must hold. The colours still follow
    // the main window, which is why white brings back the light column.
    system.highContrast = false;
    Themes().ApplySystemSettings();
    EXPECT_TRUE(Themes().HighContrastMode());
    EXPECT_TRUE(IsLightTheme());
    EXPECT_EQ(Theme(), LightThemeColours());
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), L"high contrast"), 0);
}

TEST_F(Themes_, HighContrastTurnedOnLaterIsFoundAtTheSettingChange) {
    Themes().Startup(options.get());
    // From here on, applying the system settings includes the tray icon, which the start-up
    // sequences lack.
    Themes().SetStartupDone();
    host.calls.clear();
    system.highContrast = true;
    // The scale changes together with high contrast, so one call has to handle both: 1.5 leads to
    // pictures of 24 and a border of 2.
    system.scale = 1.5;
    Themes().ApplySystemSettings();
    // The frame is light because the fake main window colour is still the default light grey.
    // There is no list background call, since the style is now "Windows".
    std::vector<std::wstring> expected{L"locale",       L"style Windows",         L"skin Windows",
                                       L"painter none", L"high contrast",         L"frame " + kLightFrame,
                                       L"rebuild floating", L"dialogs system",    L"pictures 24",
                                       L"tray",         L"border 2",              L"edit pictures",
                                       L"refresh floating", L"layout list",       L"repaint list",
                                       L"layout toolbar"};
    EXPECT_EQ(host.calls, expected);
    host.calls.clear();
    Themes().ApplySystemSettings(); // already in high contrast: asked no more
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), L"high contrast"), 0);
}

} // namespace
