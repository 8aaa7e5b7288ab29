/*
 * Holds the colour tables of the looks and picks among them by name, then translates the system
 * colours a form was designed with into those of the chosen look. Beside that it measures
 * lightness and contrast and builds the colour set of the menu painter. Look and menu colours may
 * be system colour references, while the lightness and contrast functions read plain RGB bytes, so
 * a reference has to be resolved before it is passed to them.
 */
#include "framework/Look.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
// System colour indices (GetSysColor) the looks map.
enum : int {
    // The values are Windows' own GetSysColor indices and must keep their numbers, since
    // MapLookColor compares them with the low byte of a system colour.
    kMenu = 4,
    kWindow = 5,
    kMenuText = 7,
    kWindowText = 8,
    kHighlight = 13,
    kHighlightText = 14,
    kBtnFace = 15,
    kBtnShadow = 16,
    kGrayText = 17,
    kBtnText = 18,
    kBtnHighlight = 20,
    k3dDkShadow = 21,
    k3dLight = 22,
    kInfoText = 23,
    kInfoBk = 24,
    kMenuHilight = 29,
    kMenuBar = 30,
};

// The entries stay system colour references instead of RGB values, so the look follows the user's
// Windows colours even though LookByName builds it once.
LookInfo NativeLook() {
    LookInfo l;
    l.name = looks::Windows;
    l.native = true;
    l.dark = false;
    auto s = [](int i) { return SystemColor(i); };
    l.colors = LookColors{
        .face = s(kBtnFace),
        .text = s(kBtnText),
        .content = s(kWindow),
        .contentText = s(kWindowText),
        .disabledText = s(kGrayText),
        .border = s(kBtnShadow),
        .buttonFace = s(kBtnFace),
        .buttonHot = s(kBtnFace),
        .buttonPressed = s(kBtnFace),
        .buttonBorder = s(k3dDkShadow),
        .buttonText = s(kBtnText),
        .accent = s(kHighlight),
        .highlight = s(kHighlight),
        .highlightText = s(kHighlightText),
        .groupLine = s(kBtnShadow),
        .tooltip = s(kInfoBk),
        .tooltipText = s(kInfoText),
        .toolBar = s(kBtnFace),
        .toolBarHot = s(kBtnHighlight),
        .toolBarText = s(kBtnText),
    };
    return l;
}

LookInfo FixedLook(const std::wstring& name, bool dark, const LookColors& colors) {
    LookInfo l;
    l.name = name;
    l.native = false;
    l.dark = dark;
    l.colors = colors;
    return l;
}

// The light style: the system's own light look of Windows 10, in fixed colours.
const LookColors kWindows10{
    .face = RgbHex(0xF0F0F0),
    .text = RgbHex(0x000000),
    .content = RgbHex(0xFFFFFF),
    .contentText = RgbHex(0x000000),
    .disabledText = RgbHex(0x6D6D6D),
    .border = RgbHex(0x7A7A7A),
    .buttonFace = RgbHex(0xE1E1E1),
    .buttonHot = RgbHex(0xE5F1FB),
    .buttonPressed = RgbHex(0xCCE4F7),
    .buttonBorder = RgbHex(0xADADAD),
    .buttonText = RgbHex(0x000000),
    .accent = RgbHex(0x0078D7),
    .highlight = RgbHex(0x0067C0),
    .highlightText = RgbHex(0xFFFFFF),
    .groupLine = RgbHex(0xDCDCDC),
    .tooltip = RgbHex(0xFFFFFF),
    .tooltipText = RgbHex(0x575757),
    .toolBar = RgbHex(0xFFFFFF),
    .toolBarHot = RgbHex(0xEFF5FE),
    .toolBarText = RgbHex(0x000000),
};

// The selection colour is dark enough to carry white text, while the accent is a lighter blue that
// shows up against the dark backgrounds.
const LookColors kWindows10Dark{
    .face = RgbHex(0x202020),
    .text = RgbHex(0xFFFFFF),
    .content = RgbHex(0x2B2B2B),
    .contentText = RgbHex(0xFFFFFF),
    .disabledText = RgbHex(0x8C8C8C),
    .border = RgbHex(0x6E6E6E),
    .buttonFace = RgbHex(0x333333),
    .buttonHot = RgbHex(0x454545),
    .buttonPressed = RgbHex(0x5A5A5A),
    .buttonBorder = RgbHex(0x7A7A7A),
    .buttonText = RgbHex(0xFFFFFF),
    .accent = RgbHex(0x4CC2FF),
    .highlight = RgbHex(0x115EA3),
    .highlightText = RgbHex(0xFFFFFF),
    .groupLine = RgbHex(0x5A5A5A),
    .tooltip = RgbHex(0x2B2B2B),
    .tooltipText = RgbHex(0xFFFFFF),
    .toolBar = RgbHex(0x2B2B2B),
    .toolBarHot = RgbHex(0x4D4D4D),
    .toolBarText = RgbHex(0xFFFFFF),
};

// Selected items are pale here, so highlightText is the dark text colour, unlike the white used by
// the other fixed looks.
const LookColors kOffice2019Colorful{
    .face = RgbHex(0xFFFFFF),
    .text = RgbHex(0x262626),
    .content = RgbHex(0xFFFFFF),
    .contentText = RgbHex(0x262626),
    .disabledText = RgbHex(0x767676),
    .border = RgbHex(0xABABAB),
    .buttonFace = RgbHex(0xF3F3F3),
    .buttonHot = RgbHex(0xD5E1F2),
    .buttonPressed = RgbHex(0xA3BDE3),
    .buttonBorder = RgbHex(0xABABAB),
    .buttonText = RgbHex(0x262626),
    .accent = RgbHex(0x2B579A),
    .highlight = RgbHex(0xC5D9F1),
    .highlightText = RgbHex(0x262626),
    .groupLine = RgbHex(0xD4D4D4),
    .tooltip = RgbHex(0xFFFFFF),
    .tooltipText = RgbHex(0x262626),
    .toolBar = RgbHex(0xF3F3F3),
    .toolBarHot = RgbHex(0xD5E1F2),
    .toolBarText = RgbHex(0x262626),
};

const LookColors kOffice2019Black{
    .face = RgbHex(0x262626),
    .text = RgbHex(0xF0F0F0),
    .content = RgbHex(0x1F1F1F),
    .contentText = RgbHex(0xF0F0F0),
    .disabledText = RgbHex(0x9A9A9A),
    .border = RgbHex(0x6A6A6A),
    .buttonFace = RgbHex(0x444444),
    .buttonHot = RgbHex(0x555555),
    .buttonPressed = RgbHex(0x6A6A6A),
    .buttonBorder = RgbHex(0x6A6A6A),
    .buttonText = RgbHex(0xF0F0F0),
    .accent = RgbHex(0x5EA9F0),
    .highlight = RgbHex(0x2B579A),
    .highlightText = RgbHex(0xFFFFFF),
    .groupLine = RgbHex(0x4A4A4A),
    .tooltip = RgbHex(0x363636),
    .tooltipText = RgbHex(0xF0F0F0),
    .toolBar = RgbHex(0x363636),
    .toolBarHot = RgbHex(0x555555),
    .toolBarText = RgbHex(0xF0F0F0),
};

// Undoes the sRGB gamma of a channel from 0 to 255, giving linear light from 0 to 1. Channels up
// to 10 take the straight segment (10 / 255 is about 0.0392), higher ones the power curve.
double Linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Red is in the low byte, as in a COLORREF. The weights add up to 1, so white gives 1 and black 0.
double Luminance(Color c) {
    return 0.2126 * Linear(c & 0xFF) + 0.7152 * Linear((c >> 8) & 0xFF) + 0.0722 * Linear((c >> 16) & 0xFF);
}

// Menus count as light until SetMenuLightFlag says otherwise.
bool menuLightFlag = true;
} // namespace

// The looks are built on the first call and live until the program ends, so callers may keep the
// reference. The name must match exactly, case included. "Windows" is not in the loop: it reaches
// native by the same fallthrough as an unknown name.
const LookInfo& LookByName(const std::wstring& name) {
    static const LookInfo native = NativeLook();
    static const LookInfo windows10 = FixedLook(looks::Windows10, false, kWindows10);
    static const LookInfo windows10Dark = FixedLook(looks::Windows10Dark, true, kWindows10Dark);
    static const LookInfo colorful = FixedLook(looks::Office2019Colorful, false, kOffice2019Colorful);
    static const LookInfo black = FixedLook(looks::Office2019Black, true, kOffice2019Black);
    for (const LookInfo* l : {&windows10, &windows10Dark, &colorful, &black})
        if (l->name == name) return *l;
    return native;
}

Color MapLookColor(const LookInfo& look, Color designed) {
    // The native look needs no translation, as its colours are the system's already. A literal RGB
    // colour must leave here too, or its red byte would be taken for an index below.
    if (look.native || !IsSystemColor(designed)) return designed;
    const LookColors& c = look.colors;
    switch (static_cast<int>(designed & 0xFF)) {
    case kBtnFace:
    case kMenu:
    case kMenuBar:
        return c.face;
    case kBtnText:
    case kMenuText:
        return c.text;
    case kWindow:
        return c.content;
    case kWindowText:
        return c.contentText;
    case kGrayText:
        return c.disabledText;
    case kBtnShadow:
        return c.border;
    // The light edges of a bevel take the button's own face colour.
    case kBtnHighlight:
    case k3dLight:
        return c.buttonFace;
    case k3dDkShadow:
        return c.buttonBorder;
    case kHighlight:
    case kMenuHilight:
        return c.highlight;
    case kHighlightText:
        return c.highlightText;
    case kInfoBk:
        return c.tooltip;
    case kInfoText:
        return c.tooltipText;
    // An index without a counterpart in the look stays a system colour reference, which still has
    // to be resolved for painting.
    default:
        return designed;
    }
}

bool IsLightColor(Color rgb) {
    int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    // The weights add up to 1, so darkness runs from 0 for white to 255 for black. Pure red gives
    // 112 and counts as light, pure green gives 171 and does not. Grey 128 rounds to exactly 127
    // and is not light; grey 129 is.
    double darkness = std::nearbyint((255 - r) * 0.56 + (255 - g) * 0.33 + (255 - b) * 0.11);
    return darkness < 127;
}

double ContrastRatio(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the argument order does not matter and the result is at
    // least 1. The 0.05 terms keep black from dividing by zero: white against black is 1.05 / 0.05
    // = 21.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

bool MenuLightFlag() {
    return menuLightFlag;
}

void SetMenuLightFlag(bool light) {
    menuLightFlag = light;
}

// The caller passes the flag in; it is not read from MenuLightFlag here. The hot bar item and the
// frame of the open one are the same in both modes, the remaining fields are set in both branches.
MenuElementColors MenuColorsFor(const MenuPainterColors& p, bool light, bool flatMenus) {
    const Color night = RgbHex(0x2B2B2B);
    MenuElementColors m{};
    m.barHotFill = p.selectionFill;
    m.barHotFrame = p.selectionFrame;
    m.barOpenFrame = colors::Gray;
    if (light) {
        m.canvas = colors::Menu;
        m.canvasText = colors::MenuText;
        m.disabledText = p.disabledText;
        m.disabledHighlightCopy = p.raisedDisabledText;
        m.frameRows = m.frameColumns = colors::White;
        m.popupItem = colors::White;
        m.popupText = colors::MenuText;
        // flatMenus matters only in light mode; the dark bar has one colour either way.
        m.barItem = flatMenus ? colors::MenuBar : colors::BtnFace;
        m.barOpen = colors::Silver;
        // The modes mark opposite items: light puts the strip on the selected submenu item, in the
        // selection frame's colour, dark on the unselected ones, in the checked background.
        m.strip = SubmenuStrip::Selected;
        m.stripColor = p.selectionFrame;
    } else {
        m.canvas = night;
        m.canvasText = colors::White;
        m.disabledText = RgbHex(0xAAAAAA);
        m.disabledHighlightCopy = false;
        m.frameRows = m.frameColumns = night;
        m.popupItem = night;
        m.popupText = colors::White;
        m.barItem = night;
        // The open item has the same fill as the rest of the dark bar, so only its grey frame sets
        // it apart.
        m.barOpen = night;
        m.strip = SubmenuStrip::Unselected;
        m.stripColor = p.checkedBack;
    }
    return m;
}

int SubmenuStripWidth(int itemHeight) {
    // Height 22 gives 16.5 and so 16, height 26 gives 19.5 and so 20. This relies on the default
    // floating-point rounding mode.
    return static_cast<int>(std::nearbyint(itemHeight * 0.75)); // halves to even
}

} // namespace fw
