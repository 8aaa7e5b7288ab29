// The program's two themes (light and night mode) and the high-contrast mode: the colour record
// TKxTheme that the program's own painters read, the start-up choice, the Night Mode command, and
// the refresh after Windows setting changes. The parts that touch windows are calls on a ThemeHost
// (the main window), what the theme asks Windows goes through a ThemeSystem, so the order of the
// steps is tested without windows.
#pragma once

#include "framework/Look.h"
#include "framework/Types.h"

#include <cstdint>
#include <string>

class ThemeOptions;

struct TKxTheme {
    fw::Color SpareColor1, SpareColor2;
    fw::Color NormalTop, NormalBottom, NormalBrush, NormalLine, NormalText, DimText;
    fw::Color SelectedTop, SelectedBottom, SelectedBrush, SelectedLine, SelectedText, SelectedDimText;
    fw::Color HotTop, HotBottom, HotBrush, HotLine, HotText, HotDimText;
    fw::Color AccentTop, AccentBottom, AccentBrush, AccentLine;
    int16_t FontSize = 10, AltFontSize = 12;
    std::wstring FontName = L"Tahoma", AltFontName = L"Tahoma";
    uint8_t FontStyle = fw::Regular, AltFontStyle = fw::Regular; // fw::FontStyle bits
    friend bool operator==(const TKxTheme&, const TKxTheme&) = default;
};

// The two columns of the record.
const TKxTheme& LightThemeColours();
const TKxTheme& NightThemeColours();

// The process-wide record, refilled by ApplyThemeColours.
const TKxTheme& Theme();
// In high-contrast mode whether the main window's colour is light, otherwise LightTheme.
bool IsLightTheme();

// The painter the three menus (and the floating windows' menus) take.
enum class MenuPainterChoice { None, Main, Dark }; // None: plain system menus

// The main picture list for a scale factor: 32 above 1.5, 16 at 1 or less, else 24.
int MainPictureSize(double scaleFactor);

// What the theme asks Windows.
class ThemeSystem {
public:
    virtual ~ThemeSystem() = default;
    virtual bool IsLightSystemTheme() = 0;
    virtual bool HighContrastOn() = 0;
    virtual fw::Color MainWindowColor() = 0; // resolved to RGB
    virtual double ScaleFactor() = 0;
    virtual int ScaleValue(int n) = 0;
};

// The edit dialog's side of a theme switch or a dpi change.
class EditDialogLook {
public:
    virtual ~EditDialogLook() = default;
    // Destroys the dialog and creates it anew, then refreshes its pictures.
    virtual void Recreate() = 0;
    virtual void RefreshPictures() = 0;
};

// The windows' side of the theme steps, in the order the steps call them. Everything does nothing
// by default, so a window that does not exist yet simply leaves its step out.
class ThemeHost {
public:
    virtual ~ThemeHost() = default;
    // Start-up: buttons, check boxes, radio buttons and the tool bar keep the plain system look;
    // the visual style does not paint menus.
    virtual void ExcludeControlsFromStyle() {}
    virtual void SetToolBarStyled(bool /*styled*/) {}
    virtual void SelectVisualStyle(const std::wstring& /*name*/) {}
    virtual void SelectSkin(const std::wstring& /*name*/) {}
    // The menu bar, the list's context menu and the tray menu.
    virtual void SetMenuPainter(MenuPainterChoice) {}
    // Destroys the edit dialog and creates it anew, then refreshes its pictures.
    virtual void RecreateEditDialog() {}
    // The tool bar's night mode button pressed and the "Night Mode" item checked.
    virtual void ShowNightModeState(bool /*night*/) {}
    // ApplyThemeColours: the frame around the list and the line under the tool bar.
    virtual void SetListFrameColor(fw::Color) {}
    // The list's background takes the visual style's colour for list views.
    virtual void UseStyleListBackground(const std::wstring& /*style*/) {}
    virtual void RebuildFloatingWindows() {}
    // Open and save boxes are painted by the visual style (true) or keep the system look.
    virtual void SetCommonDialogsStyled(bool /*styled*/) {}
    // ApplySystemSettings.
    virtual void RefreshLocaleFormats() {}
    // Hides actChangeTheme and tbSepr2, draws every floating window's menu without painter and
    // the tool bar without gradient.
    virtual void EnterHighContrastMode() {}
    // The main picture list (MainPictureSize) for the actions, tool bar, menus and the
    // notification window's pop-up.
    virtual void SetMainPictures(int /*size*/) {}
    virtual void RefreshTrayIcon() {}
    virtual void SetToolBarBorderWidth(int /*pixels*/) {}
    virtual void RefreshEditDialogPictures() {}
    virtual void RefreshFloatingWindows() {}
    virtual void LayoutTimerList() {}
    virtual void RepaintTimerList() {}
    virtual void LayoutToolBar() {}
};

class ThemeController {
public:
    // host may be null (no window takes part); system must outlive the controller's use.
    void Attach(ThemeHost* host, ThemeSystem* system);
    ThemeHost* Host() const { return host_; }

    // The main window's start-up steps: exclusions, SetLightTheme with "LightTheme" (default
    // IsLightSystemTheme), ApplySystemSettings, and the light style when light and not high contrast.
    void Startup(const ThemeOptions* options);
    // The start-up of the main window has finished (the tray icon is refreshed from now on).
    void SetStartupDone() { startupDone_ = true; }

    void SetLightTheme(bool light);
    void ApplyThemeColours();
    void ApplySystemSettings();
    // The Night Mode command: unless in high-contrast mode, the other theme, kept in "LightTheme".
    void ChangeTheme(ThemeOptions* options);

    bool IsLightTheme();
    bool LightTheme() const { return lightTheme_; }
    bool HighContrastMode() const { return highContrastMode_; }
    const std::wstring& VisualStyle() const { return visualStyle_; }
    const std::wstring& Skin() const { return skin_; }
    const TKxTheme& Record() const { return record_; }

    // Back to the state of a fresh start (tests).
    void Reset();

private:
    ThemeHost& H();
    void SelectStyle(const std::wstring& name);
    void SelectSkinNamed(const std::wstring& name);

    ThemeHost* host_ = nullptr;
    ThemeSystem* system_ = nullptr;
    bool lightTheme_ = true;
    bool highContrastMode_ = false;
    bool startupDone_ = false;
    // Before the start-up picks one, no style is active; the dialogs start in the light skin.
    std::wstring visualStyle_ = fw::looks::Windows, skin_ = fw::looks::Office2019Colorful;
    TKxTheme record_ = LightThemeColours();
};

// The process-wide controller behind Theme() and IsLightTheme().
ThemeController& Themes();
