// Looks: the colours every control kind is painted in, chosen by name in one place. "Windows" is
// the plain system look in the system colours (high contrast); "Windows10" and "Windows10 Dark"
// are the styles of the main window; "Office2019Colorful" and "Office2019Black" the skins of the
// dialogs. The Win32 painting that uses them is Look_win.h. Also the colour tables of the themed
// menu painter and the flag that makes it paint light or dark.
#pragma once

#include "framework/Types.h"

#include <optional>
#include <string>

namespace fw {

namespace looks {
inline const std::wstring Windows = L"Windows";
inline const std::wstring Windows10 = L"Windows10";
inline const std::wstring Windows10Dark = L"Windows10 Dark";
inline const std::wstring Office2019Colorful = L"Office2019Colorful";
inline const std::wstring Office2019Black = L"Office2019Black";
} // namespace looks

struct LookColors {
    Color face;         // form and panel background
    Color text;         // text on the face
    Color content;      // edits, lists, the content of dialogs
    Color contentText;  // text on the content background
    Color disabledText; // disabled text on either
    Color border;       // frames of edits, lists and combo boxes
    Color buttonFace, buttonHot, buttonPressed, buttonBorder, buttonText;
    Color accent; // focus and default frames, check marks, the track bar's thumb
    Color highlight, highlightText; // selected items
    Color groupLine;
    Color tooltip, tooltipText;
    Color toolBar, toolBarHot, toolBarText;
    friend bool operator==(const LookColors&, const LookColors&) = default;
};

struct LookInfo {
    std::wstring name;
    bool native = true; // the system paints everything in the system colours
    bool dark = false;
    LookColors colors;
};

// The look of that name; an unknown name gives the plain system look.
const LookInfo& LookByName(const std::wstring& name);

// The look's colour for a designed colour: system colours of forms and controls (button face,
// window, window text, ...) become the look's; any other colour stays as it is.
Color MapLookColor(const LookInfo& look, Color designed);

// Black or white text on rgb, by the weights 0.56 / 0.33 / 0.11 of red, green and blue.
bool IsLightColor(Color rgb);
// How far apart two resolved colours are in lightness, 1 to 21 (WCAG contrast ratio).
double ContrastRatio(Color a, Color b);

// ---- The themed menu painter

// One painter's colours (XP look).
struct MenuPainterColors {
    Color pictureColumn;
    Color popupBorder;
    Color selectionFill, selectionFrame;
    Color separator;
    Color shadow;
    Color checkedBack, checkedBackSelected;
    Color disabledText = SystemColor(17); // grey text
    bool raisedDisabledText = false;
};

// The process-wide flag the themed menu painting reads: set paints light menus, clear dark ones.
bool MenuLightFlag();
void SetMenuLightFlag(bool light);

enum class SubmenuStrip { None, Unselected, Selected };

// What the themed painter paints for the flag; flatMenus: Windows draws flat menus.
struct MenuElementColors {
    Color canvas, canvasText;      // the item canvas before painting
    Color disabledText;
    bool disabledHighlightCopy;    // a one-pixel highlight copy beneath disabled text
    Color frameRows, frameColumns; // the pop-up frame's two inner rows and columns
    Color popupItem, popupText;
    Color barItem;
    Color barOpen, barOpenFrame;
    Color barHotFill, barHotFrame;
    SubmenuStrip strip;  // which submenu items get the strip at their right end
    Color stripColor;
};
MenuElementColors MenuColorsFor(const MenuPainterColors& painter, bool lightFlag, bool flatMenus);
// The strip's width for an item of that height: 0.75 of it, rounded.
int SubmenuStripWidth(int itemHeight);

} // namespace fw
