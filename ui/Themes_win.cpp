/*
 * Answers the theme's questions about Windows and carries out the theme steps that belong to no
 * single window. Most methods forward to the framework or the support library. The menu painter is
 * the one choice kept here: SetMenuPainter stores it and hands it to the listed menus, and
 * CurrentMenuPainter reads it back for menus made in between.
 */
#include "ui/Themes_win.h"

#include "core/LocaleFormats.h"
#include "framework/Gdi_win.h"
#include "framework/Look_win.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

namespace {

MenuPainterChoice currentPainter = MenuPainterChoice::Main;

} // namespace

bool WinThemeSystem::IsLightSystemTheme() {
    // The leading :: picks the free function; without it the method would call itself until the
    // stack ran out.
    return ::IsLightSystemTheme();
}

bool WinThemeSystem::HighContrastOn() {
    HIGHCONTRASTW hc{};
    // Windows checks cbSize to recognise the structure, so it is set before the call. A failed
    // query counts as high contrast off.
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

fw::Color WinThemeSystem::MainWindowColor() {
    return fw::ToColorRef(mainWindow_ ? mainWindow_->GetColor() : fw::colors::BtnFace);
}

double WinThemeSystem::ScaleFactor() {
    return ScaleFactorAt(mainWindow_ ? WindowDpi(mainWindow_->Handle()) : ScreenDpi());
}

// Picks the dpi the same way as ScaleFactor, so picture sizes and scaled lengths agree whether or
// not a main window is set.
int WinThemeSystem::ScaleValue(int n) {
    return ScaleValueAt(n, mainWindow_ ? WindowDpi(mainWindow_->Handle()) : ScreenDpi());
}

WinThemeSystem& DefaultThemeSystem() {
    static WinThemeSystem system;
    return system;
}

fw::ThemedMenuPainter& MainMenuPainter() {
    // Built on the first call and kept until the program ends, so menus can hold its address.
    static fw::ThemedMenuPainter mipMain({.pictureColumn = fw::RgbHex(0xE9E9E9),
                                          .popupBorder = fw::colors::BtnShadow, // the painter's default
                                          .selectionFill = fw::RgbHex(0xE5F3FF),
                                          .selectionFrame = fw::RgbHex(0x7DA2CE),
                                          .separator = fw::RgbHex(0xE0E0E0),
                                          .shadow = fw::RgbHex(0xB0B0B0),
                                          .checkedBack = fw::RgbHex(0xE5E5E5),
                                          .checkedBackSelected = fw::RgbHex(0xD0D0D0)});
    return mipMain;
}

fw::ThemedMenuPainter& DarkMenuPainter() {
    static fw::ThemedMenuPainter mipDark({.pictureColumn = fw::RgbHex(0x3A3A3A),
                                          .popupBorder = fw::RgbHex(0xA0A0A0),
                                          .selectionFill = fw::RgbHex(0x4D4D4D),
                                          .selectionFrame = fw::RgbHex(0x4D4D4D),
                                          .separator = fw::colors::Gray,
                                          .shadow = fw::RgbHex(0x3A3A3A),
                                          .checkedBack = fw::RgbHex(0x9A9A9A),
                                          .checkedBackSelected = fw::colors::Silver});
    return mipDark;
}

fw::MenuPainter* PainterFor(MenuPainterChoice choice) {
    switch (choice) {
    case MenuPainterChoice::Main:
        return &MainMenuPainter();
    case MenuPainterChoice::Dark:
        return &DarkMenuPainter();
    case MenuPainterChoice::None:
        break;
    }
    return nullptr;
}

fw::MenuPainter* CurrentMenuPainter() {
    return PainterFor(currentPainter);
}

void WinThemeHost::SelectVisualStyle(const std::wstring& name) {
    fw::SelectVisualStyle(name);
}

void WinThemeHost::SelectSkin(const std::wstring& name) {
    fw::SelectSkin(name);
}

void WinThemeHost::SetMenuPainter(MenuPainterChoice painter) {
    // Stored even when the list is empty, so that CurrentMenuPainter is right for a menu that asks
    // later. The list holds plain pointers: a menu that is destroyed has to be taken out or set to
    // null first.
    currentPainter = painter;
    for (fw::Menu* menu : themedMenus)
        if (menu) menu->SetPainter(PainterFor(painter));
}

void WinThemeHost::SetCommonDialogsStyled(bool styled) {
    fw::SetCommonDialogsStyled(styled);
}

void WinThemeHost::RefreshLocaleFormats() {
    ::RefreshLocaleFormats();
}
