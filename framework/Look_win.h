// The looks on screen: a form that takes a look has its background, its controls' colours and
// (where the system paints in its own colours) its controls painted in the look; a dark window on
// Windows 10 and later also asks for a dark title bar and dark scroll bars. Two looks are current
// at a time: the visual style (the main window, LookScope::Full) and the skin (the dialogs' client
// areas, LookScope::Client). The plain look "Windows" leaves all painting to the system.
#pragma once

#include "framework/Gdi_win.h"
#include "framework/Look.h"

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>

namespace fw {

class Form;
class Window;

// None: the form keeps the system look (floating windows). Client: the client area and its
// controls, the system border stays (dialogs, message boxes). Full: the frame as well (title bar).
enum class LookScope { None, Client, Full };

class Look {
public:
    explicit Look(const LookInfo& info) : info_(&info) {}
    const LookInfo& Info() const { return *info_; }
    const std::wstring& Name() const { return info_->name; }
    bool Native() const { return info_->native; }
    bool Dark() const { return info_->dark; }
    const LookColors& Colors() const { return info_->colors; }

    // A designed colour in this look (system colours mapped), resolved to RGB.
    COLORREF Resolve(Color designed) const;
    COLORREF ContentBackground() const { return Resolve(info_->colors.content); }
    COLORREF Face() const { return Resolve(info_->colors.face); }
    COLORREF Text() const { return Resolve(info_->colors.text); }
    // A solid brush of the resolved colour, kept for the look's life (so painting makes none).
    HBRUSH BrushOf(COLORREF rgb) const;

private:
    const LookInfo* info_;
    mutable std::map<COLORREF, Brush> brushes_;
};

// The skin: what the dialogs' client areas take.
const Look& CurrentLook();
// The visual style: what the main window takes.
const Look& CurrentStyle();
const Look& LookFor(LookScope scope);

// Switch the skin or the style by name and repaint every form that takes it.
void SelectSkin(const std::wstring& name);
void SelectVisualStyle(const std::wstring& name);

// From now on the form (and every control it has now or gets before it is shown) follows the
// look of the scope. Its designed colours are remembered, so switching back restores them.
void TakeLook(Form& form, LookScope scope);
// The same for a window of another's (a system dialog): its controls and background.
void TakeLook(HWND window, LookScope scope);
LookScope LookScopeOf(HWND window); // of the form the window belongs to

// Re-applies the current looks to every form that takes one (after a switch or a change of the
// system colours).
void RefreshLooks();

// A tooltip shown for owner takes the look of owner's form.
void StyleTooltip(HWND tip, HWND owner);

// NM_CUSTOMDRAW of a tool bar in the look (its colours, hot and checked buttons); false for the
// plain look, which the system paints.
bool PaintToolBarInLook(const Look& look, NMTBCUSTOMDRAW& draw, LRESULT& result);

// Open and save boxes: painted dark (true) or in the system look.
void SetCommonDialogsStyled(bool styled);
bool CommonDialogsStyled();
// Styled boxes that the framework paints itself (where the system does not follow the program).
bool PaintsCommonDialogs();

} // namespace fw
