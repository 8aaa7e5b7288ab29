// The themes on Windows: what the theme asks the system (with the high-contrast query behind a
// seam: Wine cannot switch high contrast on), the two menu painters mipMain and mipDark, and the
// host steps every program window shares (looks, skins, menu painters, common dialogs).
#pragma once

#include "framework/Form_win.h"
#include "framework/Menu_win.h"
#include "framework/ThemedMenu_win.h"
#include "ui/Themes.h"

#include <windows.h>

#include <vector>

// Tests answer the high-contrast question themselves by overriding HighContrastOn (Wine cannot
// switch high contrast on).
class WinThemeSystem : public ThemeSystem {
public:
    bool IsLightSystemTheme() override;
    bool HighContrastOn() override;
    fw::Color MainWindowColor() override;
    double ScaleFactor() override;
    int ScaleValue(int n) override;

    // The main window: its designed colour (button face without it) and the dpi of the scale
    // factor (the screen's without it). Null when it goes.
    void SetMainWindow(const fw::Form* form) { mainWindow_ = form; }

private:
    const fw::Form* mainWindow_ = nullptr;
};

WinThemeSystem& DefaultThemeSystem();

// The light painter mipMain and the night painter mipDark.
fw::ThemedMenuPainter& MainMenuPainter();
fw::ThemedMenuPainter& DarkMenuPainter();
fw::MenuPainter* PainterFor(MenuPainterChoice choice);
// The painter the program's menus take now (plain system menus in high-contrast mode).
fw::MenuPainter* CurrentMenuPainter();

// The steps of the theme that belong to no single window.
class WinThemeHost : public ThemeHost {
public:
    void SelectVisualStyle(const std::wstring& name) override;
    void SelectSkin(const std::wstring& name) override;
    void SetMenuPainter(MenuPainterChoice painter) override;
    void SetCommonDialogsStyled(bool styled) override;
    // The thread's regional formats read again.
    void RefreshLocaleFormats() override;
    // The menus that take the painter: the menu bar, the list's context menu and the tray menu.
    std::vector<fw::Menu*> themedMenus;
};
