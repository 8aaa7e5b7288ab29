#include "ui/Themes.h"

#include "settings/ProgramOptions.h"

namespace {

using fw::RgbHex;

// Within each state Top, Bottom and Brush get one value, so a fill running from top to bottom
// comes out flat.
TKxTheme MakeLight() {
    TKxTheme t;
    t.SpareColor1 = RgbHex(0xD5E4F3);
    t.SpareColor2 = RgbHex(0x3B5A82);
    t.NormalTop = t.NormalBottom = t.NormalBrush = fw::colors::Window;
    t.NormalLine = RgbHex(0xB0B0B0);
    t.NormalText = RgbHex(0x282828);
    t.DimText = RgbHex(0x686868);
    t.SelectedTop = t.SelectedBottom = t.SelectedBrush = RgbHex(0xCCE8FF);
    t.SelectedLine = RgbHex(0x7DA2CE);
    t.SelectedText = RgbHex(0x282828);
    t.SelectedDimText = RgbHex(0x000000);
    t.HotTop = t.HotBottom = t.HotBrush = RgbHex(0xE5F3FF);
    t.HotLine = RgbHex(0x7DA2CE);
    t.HotText = RgbHex(0x282828);
    t.HotDimText = RgbHex(0x000000);
    t.AccentTop = t.AccentBottom = t.AccentBrush = RgbHex(0xFFEABF);
    t.AccentLine = RgbHex(0xFFB780);
    return t;
}

TKxTheme MakeNight() {
    TKxTheme t;
    t.SpareColor1 = RgbHex(0x191919);
    t.SpareColor2 = RgbHex(0x2B2B2B);
    t.NormalTop = t.NormalBottom = t.NormalBrush = RgbHex(0x191919);
    t.NormalLine = RgbHex(0x2B2B2B);
    t.NormalText = RgbHex(0xFFFFFF);
    t.DimText = RgbHex(0xA0A0A0);
    t.SelectedTop = t.SelectedBottom = t.SelectedBrush = RgbHex(0x333333);
    t.SelectedLine = RgbHex(0x2B2B2B);
    t.SelectedText = RgbHex(0xFFFFFF);
    t.SelectedDimText = RgbHex(0xA0A0A0);
    t.HotTop = t.HotBottom = t.HotBrush = RgbHex(0x4D4D4D);
    t.HotLine = RgbHex(0x2B2B2B);
    t.HotText = RgbHex(0xFFFFFF);
    t.HotDimText = RgbHex(0xA0A0A0);
    t.AccentTop = t.AccentBottom = t.AccentBrush = RgbHex(0x1470BE);
    t.AccentLine = RgbHex(0x2B2B2B);
    return t;
}

// A system without Windows: light apps, no high contrast, a light main window, 96 dpi.
class NoSystem : public ThemeSystem {
public:
    bool IsLightSystemTheme() override { return true; }
    bool HighContrastOn() override { return false; }
    fw::Color MainWindowColor() override { return RgbHex(0xF0F0F0); }
    double ScaleFactor() override { return 1.0; }
    int ScaleValue(int n) override { return n; }
};

NoSystem& DefaultSystem() {
    static NoSystem system;
    return system;
}

ThemeHost& NoHost() {
    static ThemeHost host;
    return host;
}

} // namespace

const TKxTheme& LightThemeColours() {
    static const TKxTheme t = MakeLight();
    return t;
}

const TKxTheme& NightThemeColours() {
    static const TKxTheme t = MakeNight();
    return t;
}

ThemeController& Themes() {
    static ThemeController controller;
    return controller;
}

const TKxTheme& Theme() {
    return Themes().Record();
}

bool IsLightTheme() {
    return Themes().IsLightTheme();
}

// Both bounds are exclusive on the upper size: 1.0 gives 16, 1.25 and 1.5 give 24, and 1.75 gives
// 32.
int MainPictureSize(double scaleFactor) {
    if (scaleFactor > 1.5) return 32;
    if (scaleFactor <= 1.0) return 16;
    return 24;
}

void ThemeController::Attach(ThemeHost* host, ThemeSystem* system) {
    host_ = host;
    system_ = system;
}

ThemeHost& ThemeController::H() {
    return host_ ? *host_ : NoHost();
}

// Puts the state back without telling the host, and leaves the attached host and system in place.
void ThemeController::Reset() {
    lightTheme_ = true;
    highContrastMode_ = false;
    startupDone_ = false;
    visualStyle_ = fw::looks::Windows;
    skin_ = fw::looks::Office2019Colorful;
    record_ = LightThemeColours();
    fw::SetMenuLightFlag(true);
}

// In high contrast the stored choice is ignored: the brightness of the system's main window colour
// decides.
bool ThemeController::IsLightTheme() {
    if (!highContrastMode_) return lightTheme_;
    ThemeSystem& s = system_ ? *system_ : DefaultSystem();
    return fw::IsLightColor(s.MainWindowColor());
}

// The name is remembered as well as passed on, because ApplyThemeColours later decides by it
// whether the list takes its background from the style.
void ThemeController::SelectStyle(const std::wstring& name) {
    visualStyle_ = name;
    H().SelectVisualStyle(name);
}

void ThemeController::SelectSkinNamed(const std::wstring& name) {
    skin_ = name;
    H().SelectSkin(name);
}

void ThemeController::Startup(const ThemeOptions* options) {
    ThemeSystem& s = system_ ? *system_ : DefaultSystem();
    H().ExcludeControlsFromStyle();
    const bool fallback = s.IsLightSystemTheme();
    SetLightTheme(options ? options->LightTheme(fallback) : fallback);
    ApplySystemSettings();
    // With the flag already light, SetLightTheme returned early and chose no style, so it is
    // chosen here, once ApplySystemSettings has settled whether high contrast is on.
    if (IsLightTheme() && !highContrastMode_) SelectStyle(fw::looks::Windows10);
}

void ThemeController::SetLightTheme(bool light) {
    // High contrast blocks any switch, and an unchanged value costs no restyling.
    if (highContrastMode_ || light == lightTheme_) return;
    lightTheme_ = light;
    fw::SetMenuLightFlag(light);
    ThemeHost& h = H();
    h.SetToolBarStyled(!light);
    SelectStyle(light ? fw::looks::Windows10 : fw::looks::Windows10Dark);
    SelectSkinNamed(light ? fw::looks::Office2019Colorful : fw::looks::Office2019Black);
    h.SetMenuPainter(light ? MenuPainterChoice::Main : MenuPainterChoice::Dark);
    h.RecreateEditDialog();
    // Relies on lightTheme_ having been set above, since the colours are picked through
    // IsLightTheme.
    ApplyThemeColours();
    h.ShowNightModeState(!light);
}

void ThemeController::ApplyThemeColours() {
    ThemeSystem& s = system_ ? *system_ : DefaultSystem();
    ThemeHost& h = H();
    bool light = IsLightTheme();
    // Replaced before the host calls below, so that windows rebuilt by them find the new colours.
    record_ = light ? LightThemeColours() : NightThemeColours();
    h.SetListFrameColor(record_.SelectedLine);
    if (!visualStyle_.empty() && visualStyle_ != fw::looks::Windows) h.UseStyleListBackground(visualStyle_);
    h.RebuildFloatingWindows();
    // True only when the program and the system differ, for example a night look on a light
    // system.
    h.SetCommonDialogsStyled(light != s.IsLightSystemTheme());
}

void ThemeController::ApplySystemSettings() {
    ThemeSystem& s = system_ ? *system_ : DefaultSystem();
    ThemeHost& h = H();
    h.RefreshLocaleFormats();
    // Entered once: the flag is not cleared here when the contrast setting goes off again. It must
    // be set before ApplyThemeColours, which reads it through IsLightTheme.
    if (!highContrastMode_ && s.HighContrastOn()) {
        highContrastMode_ = true;
        SelectStyle(fw::looks::Windows);
        SelectSkinNamed(fw::looks::Windows);
        fw::SetMenuLightFlag(true);
        h.SetMenuPainter(MenuPainterChoice::None);
        h.EnterHighContrastMode();
    }
    ApplyThemeColours();
    h.SetMainPictures(MainPictureSize(s.ScaleFactor()));
    // Skipped until SetStartupDone has been called, as this also runs from Startup.
    if (startupDone_) h.RefreshTrayIcon();
    h.SetToolBarBorderWidth(s.ScaleValue(1));
    h.RefreshEditDialogPictures();
    h.RefreshFloatingWindows();
    h.LayoutTimerList();
    h.RepaintTimerList();
    h.LayoutToolBar();
}

void ThemeController::ChangeTheme(ThemeOptions* options) {
    if (highContrastMode_) return;
    SetLightTheme(!IsLightTheme());
    // Saves the value after the flip; with null options the switch still happens but is not
    // stored.
    if (options) options->SetLightTheme(lightTheme_);
}
