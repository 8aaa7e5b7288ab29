// The looks' colours: chosen by name, readable in every look, system colours mapped; the themed
// menu painter's colours for both states of the flag.
#include "framework/Look.h"

#include <gtest/gtest.h>

namespace {

using namespace fw;

TEST(Look, ChosenByNameWithThePlainSystemLookForAnyOther) {
    struct Case {
        std::wstring name;
        bool native, dark;
    } cases[] = {{looks::Windows, true, false},
                 {looks::Windows10, false, false},
                 {looks::Windows10Dark, false, true},
                 {looks::Office2019Colorful, false, false},
                 {looks::Office2019Black, false, true},
                 {L"Carbon", true, false},
                 {L"", true, false}};
    for (const auto& c : cases) {
        const LookInfo& l = LookByName(c.name);
        EXPECT_EQ(l.native, c.native) << c.name.size();
        EXPECT_EQ(l.dark, c.dark);
        // An unknown name yields the plain look's own entry, so asking for "Carbon" returns a look
        // whose name is looks::Windows, not "Carbon". The else belongs to this if because the
        // gtest macros guard against a dangling else.
        if (c.native) EXPECT_EQ(l.name, looks::Windows);
        else EXPECT_EQ(l.name, c.name);
    }
    // The plain look paints in the system colours, so a high-contrast scheme shows through.
    const LookColors& n = LookByName(looks::Windows).colors;
    // The stored value itself is tested, so a fixed RGB value in any of these fields fails even if
    // it happens to equal the current system colour.
    for (Color c : {n.face, n.text, n.content, n.contentText, n.disabledText, n.buttonFace, n.buttonText, n.tooltip,
                    n.tooltipText, n.highlight, n.highlightText})
        EXPECT_TRUE(IsSystemColor(c)) << std::hex << c;
}

// The plain look is left out because its colours are references to the system scheme, which no
// fixed ratio can be asked of. Text on the form and in content areas must reach 7, buttons,
// selection, tooltip and tool bar 4.5, and disabled text and the check mark 3. A palette change
// has to keep each pair above its own limit.
TEST(Look, EveryTextReadsOnItsGroundInEveryLook) {
    for (const auto& name : {looks::Windows10, looks::Windows10Dark, looks::Office2019Colorful, looks::Office2019Black}) {
        const LookInfo& l = LookByName(name);
        const LookColors& c = l.colors;
        struct Pair {
            const char* what;
            Color text, ground;
            double least;
        } pairs[] = {
            {"text", c.text, c.face, 7},
            {"content", c.contentText, c.content, 7},
            {"button", c.buttonText, c.buttonFace, 4.5},
            {"hot button", c.buttonText, c.buttonHot, 4.5},
            {"pressed button", c.buttonText, c.buttonPressed, 4.5},
            {"selection", c.highlightText, c.highlight, 4.5},
            {"tooltip", c.tooltipText, c.tooltip, 4.5},
            {"tool bar", c.toolBarText, c.toolBar, 4.5},
            {"hot tool bar", c.toolBarText, c.toolBarHot, 4.5},
            {"disabled on face", c.disabledText, c.face, 3},
            {"disabled on content", c.disabledText, c.content, 3},
            {"check mark", c.accent, c.content, 3},
        };
        for (const auto& p : pairs)
            EXPECT_GE(ContrastRatio(p.text, p.ground), p.least) << std::string(name.begin(), name.end()) << " " << p.what;
        // The dark flag is stored beside the colours, so it could drift from them. Both main
        // grounds must agree with it.
        EXPECT_EQ(IsLightColor(c.face), !l.dark);
        EXPECT_EQ(IsLightColor(c.content), !l.dark);
    }
}

// Designed system colours are translated by role: BtnFace becomes the form's face and Window the
// content ground of edits and lists. BtnText maps to the general text colour, not to buttonText.
// Whatever has no role in the look must come back unchanged.
TEST(Look, SystemColoursOfFormsAndControlsBecomeTheLooks) {
    const LookInfo& dark = LookByName(looks::Office2019Black);
    EXPECT_EQ(MapLookColor(dark, colors::BtnFace), dark.colors.face);
    EXPECT_EQ(MapLookColor(dark, colors::Window), dark.colors.content);
    EXPECT_EQ(MapLookColor(dark, colors::WindowText), dark.colors.contentText);
    EXPECT_EQ(MapLookColor(dark, colors::BtnText), dark.colors.text);
    EXPECT_EQ(MapLookColor(dark, colors::GrayText), dark.colors.disabledText);
    EXPECT_EQ(MapLookColor(dark, colors::HighlightText), dark.colors.highlightText);
    EXPECT_EQ(MapLookColor(dark, RgbHex(0x123456)), RgbHex(0x123456)); // a colour of the program's own
    EXPECT_EQ(MapLookColor(dark, SystemColor(1)), SystemColor(1));      // the desktop: no look colour
    // The plain look hands the system colour back as the same symbolic value, not resolved to RGB,
    // so it keeps following the user's scheme.
    EXPECT_EQ(MapLookColor(LookByName(looks::Windows), colors::Window), colors::Window);
}

// The boundary for greys lies between 128 (dark) and 129 (light). The channels do not count alike:
// full red alone is light, full blue alone is dark.
TEST(Look, LightnessByTheWeightsOfTheContrastTextColour) {
    struct Case {
        Color c;
        bool light;
    } cases[] = {{colors::White, true},         {colors::Black, false},      {Rgb(128, 128, 128), false},
                 {Rgb(129, 129, 129), true},    {Rgb(255, 0, 0), true},      {Rgb(0, 0, 255), false},
                 {RgbHex(0x2B2B2B), false},     {RgbHex(0xF0F0F0), true}};
    for (const auto& c : cases) EXPECT_EQ(IsLightColor(c.c), c.light) << std::hex << c.c;
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21 for
    // white on black, the largest possible, and 1 for two equal colours.
    EXPECT_NEAR(ContrastRatio(colors::White, colors::Black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(RgbHex(0x777777), RgbHex(0x777777)), 1.0, 1e-9);
}

// Shared input of the two colour tests below. selectionFill, selectionFrame and checkedBack all
// differ, so a result shows which field it was taken from. Designated initializers must keep the
// order in which the struct declares its members.
const MenuPainterColors kPainter{.pictureColumn = RgbHex(0x3A3A3A),
                                 .popupBorder = RgbHex(0xA0A0A0),
                                 .selectionFill = RgbHex(0x4D4D4D),
                                 .selectionFrame = RgbHex(0x7DA2CE),
                                 .separator = colors::Gray,
                                 .shadow = RgbHex(0x3A3A3A),
                                 .checkedBack = RgbHex(0x9A9A9A),
                                 .checkedBackSelected = colors::Silver,
                                 .disabledText = colors::GrayText,
                                 .raisedDisabledText = true};

TEST(MenuLook, LightFlagPaintsSystemColoursAndWhiteFrames) {
    MenuElementColors m = MenuColorsFor(kPainter, true, true);
    EXPECT_EQ(m.canvas, colors::Menu);
    EXPECT_EQ(m.canvasText, colors::MenuText);
    EXPECT_EQ(m.disabledText, colors::GrayText);
    // The painter asks for raised disabled text, and the light flag honours it. The clear flag
    // turns the copy off for the same painter.
    EXPECT_TRUE(m.disabledHighlightCopy);
    EXPECT_EQ(m.frameRows, colors::White);
    EXPECT_EQ(m.frameColumns, colors::White);
    EXPECT_EQ(m.popupItem, colors::White);
    EXPECT_EQ(m.popupText, colors::MenuText);
    EXPECT_EQ(m.barItem, colors::MenuBar);
    // The last argument chooses the ground of the menu bar: MenuBar when it is true, BtnFace when
    // it is false.
    EXPECT_EQ(MenuColorsFor(kPainter, true, false).barItem, colors::BtnFace);
    EXPECT_EQ(m.barOpen, colors::Silver);
    EXPECT_EQ(m.barOpenFrame, colors::Gray);
    EXPECT_EQ(m.barHotFill, kPainter.selectionFill);
    EXPECT_EQ(m.barHotFrame, kPainter.selectionFrame);
    // The strip marks the selected submenu item here, in the selection's frame colour. With the
    // flag clear it moves to the unselected ones and takes checkedBack.
    EXPECT_EQ(m.strip, SubmenuStrip::Selected);
    EXPECT_EQ(m.stripColor, kPainter.selectionFrame);
}

TEST(MenuLook, ClearFlagPaintsDarkWithTheStripOnUnselectedSubmenus) {
    // Unlike in the light case, the flat argument must make no difference to any colour checked
    // here, the bar item included.
    for (bool flat : {true, false}) {
        MenuElementColors m = MenuColorsFor(kPainter, false, flat);
        EXPECT_EQ(m.canvas, RgbHex(0x2B2B2B));
        EXPECT_EQ(m.canvasText, colors::White);
        EXPECT_EQ(m.disabledText, RgbHex(0xAAAAAA));
        EXPECT_FALSE(m.disabledHighlightCopy);
        EXPECT_EQ(m.frameRows, RgbHex(0x2B2B2B));
        EXPECT_EQ(m.frameColumns, RgbHex(0x2B2B2B));
        EXPECT_EQ(m.popupItem, RgbHex(0x2B2B2B));
        EXPECT_EQ(m.popupText, colors::White);
        EXPECT_EQ(m.barItem, RgbHex(0x2B2B2B));
        EXPECT_EQ(m.barOpen, RgbHex(0x2B2B2B));
        EXPECT_EQ(m.barOpenFrame, colors::Gray);
        EXPECT_EQ(m.strip, SubmenuStrip::Unselected);
        EXPECT_EQ(m.stripColor, kPainter.checkedBack);
    }
}

// "To even" is about halves only: 6 gives 4.5 and becomes 4, 10 gives 7.5 and becomes 8, 22 gives
// 16.5 and becomes 16. Exact results may stay odd, as 20 gives 15.
TEST(MenuLook, StripIsThreeQuartersOfTheItemHeightRoundedToEven) {
    struct Case {
        int height, width;
    } cases[] = {{0, 0}, {2, 2}, {4, 3}, {6, 4}, {10, 8}, {20, 15}, {22, 16}, {24, 18}};
    for (const auto& c : cases) EXPECT_EQ(SubmenuStripWidth(c.height), c.width) << c.height;
}

TEST(MenuLook, FlagIsProcessWideAndStartsLight) {
    // Holds only while no earlier test in the process leaves the flag cleared. The colour tests
    // above pass the flag as an argument and so do not touch it.
    EXPECT_TRUE(MenuLightFlag());
    SetMenuLightFlag(false);
    EXPECT_FALSE(MenuLightFlag());
    // Put back for the tests that run later in the same process.
    SetMenuLightFlag(true);
}

} // namespace
