// The themes on Windows: what the theme asks the system (with the high-contrast query behind a
// seam: Wine cannot switch high contrast on), the two menu painters mipMain and mipDark, and the
// host steps every program window shares (looks, skins, menu painters, common dialogs).
#pragma once

#include "framework/Menu_win.h"
#include "framework/ThemedMenu_win.h"
#include "ui/Themes.h"

#include <windows.h>

#include <functional>
#include <vector>

class WinThemeSystem : public ThemeSystem {
public:
    bool IsLightSystemTheme() override;
    bool HighContrastOn() override;
    fw::Color MainWindowColor() override;
    double ScaleFactor() override;
    int ScaleValue(int n) override;

    // Tests answer the high-contrast question themselves; empty: SPI_GETHIGHCONTRAST.
    std::function<bool()> highContrastQuery;
    // The main window's colour (designed); button face until the main window says otherwise.
    std::function<fw::Color()> mainWindowColor;
    // The main window, whose dpi the scale factor is; none: the screen's.
    std::function<HWND()> mainWindow;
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
