/*
 * Tests the program's options against an in-memory settings store. One object loads, its setters
 * write through to the store at once, and a second object on the same store stands for the next
 * program start. Some getters take the fallback from the caller and return it when nothing usable
 * is stored, so the tests pass fallbacks that differ from the stored value. The main window's
 * place goes by its own pair of calls, where saving has no effect until a restore has run.
 */
#include "settings/ProgramOptions.h"

#include "settings/MemorySettings.h"

#include <gtest/gtest.h>

namespace {

// The backend is filled before the move, since the store owns it afterwards. A plain function
// pointer suffices because the lambdas in the table capture nothing.
TAppIni StoreWith(void (*fill)(MemorySettingsBackend&)) {
    auto backend = std::make_unique<MemorySettingsBackend>();
    fill(*backend);
    return TAppIni(std::move(backend));
}

TEST(ProgramOptions, MissingAndDamagedValuesReadAsTheirDefaults) {
    struct Case {
        const char* what;
        void (*fill)(MemorySettingsBackend&);
    } cases[] = {
        {"missing", [](MemorySettingsBackend&) {}},
        {"damaged",
         [](MemorySettingsBackend& b) {
             // Texts where numbers and switches belong.
             for (const wchar_t* name :
                  {L"SnoozeTime", L"PlaySoundDuration", L"ArrangeBy", L"IsSingleLine", L"StayOnTop", L"Language",
                   L"LightTheme", L"DefaultVolumeOn", L"DefaultVolumeLevel", L"TMainFormVisible"})
                 b.WriteString(name, L"x");
             // The reverse case: a number where a text belongs, which must read as the default
             // name.
             b.WriteInteger(L"DefaultSoundName", 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAppIni store = StoreWith(c.fill);
        ProgramOptions options(&store);
        options.Load();
        EXPECT_EQ(options.SnoozeTime(), 540);
        EXPECT_EQ(options.PlaySoundDuration(), 0);
        EXPECT_EQ(options.ArrangeBy(), 0);
        EXPECT_FALSE(options.SingleLine());
        EXPECT_FALSE(options.StayOnTop());
        EXPECT_EQ(options.Language(7), 7);
        EXPECT_FALSE(options.LightTheme(false));
        // Asking with both fallbacks shows that the result is the argument and not a fixed
        // default.
        EXPECT_TRUE(options.LightTheme(true));
        EXPECT_EQ(options.NewTimerSound(), L"Glow");
        EXPECT_TRUE(options.NewTimerVolumeOn());
        EXPECT_EQ(options.NewTimerVolumeLevel(60), 60);
        EXPECT_TRUE(options.MainWindowVisible());
    }
}

TEST(ProgramOptions, AChangeIsWrittenAndReadBackByTheNextStart) {
    TAppIni store(std::make_unique<MemorySettingsBackend>());
    ProgramOptions options(&store);
    options.Load();
    options.SetSnoozeTime(180);
    options.SetPlaySoundDuration(5);
    options.SetArrangeBy(3);
    options.SetSingleLine(true);
    options.SetStayOnTop(true);
    options.SetLanguage(7);
    options.SetLightTheme(false);
    options.SetNewTimerSound(L"Harp");
    options.SetNewTimerVolumeOn(false);
    options.SetNewTimerVolumeLevel(30);
    options.SetMainWindowVisible(false);
    // Read straight from the store, before a second object exists, to show that the setters
    // themselves write.
    EXPECT_EQ(store.ReadInteger(L"SnoozeTime", 0), 180);
    EXPECT_TRUE(store.ReadBool(L"IsSingleLine", false));

    ProgramOptions next(&store);
    next.Load();
    EXPECT_EQ(next.SnoozeTime(), 180);
    EXPECT_EQ(next.PlaySoundDuration(), 5);
    EXPECT_EQ(next.ArrangeBy(), 3);
    EXPECT_TRUE(next.SingleLine());
    EXPECT_TRUE(next.StayOnTop());
    // The fallback 9 differs from the stored 7, so a lost value would show; the theme and volume
    // level below work alike.
    EXPECT_EQ(next.Language(9), 7);
    EXPECT_FALSE(next.LightTheme(true));
    EXPECT_EQ(next.NewTimerSound(), L"Harp");
    EXPECT_FALSE(next.NewTimerVolumeOn());
    EXPECT_EQ(next.NewTimerVolumeLevel(60), 30);
    EXPECT_FALSE(next.MainWindowVisible());
}

// The main window as the store sees it: its normal bounds, never maximized.
class PlacedWindow : public FormPlacement {
public:
    // Left, top, width and height. Both bounds getters return this field and SetBounds overwrites
    // it, so a test can read a restored place from here.
    PlacementRect bounds{112, 84, 650, 575};
    std::wstring PlacementClassName() const override { return L"PlacedWindow"; }
    bool IsMaximized() const override { return false; }
    PlacementRect CurrentBounds() const override { return bounds; }
    PlacementRect NormalBounds() const override { return bounds; }
    void SetBounds(const PlacementRect& r) override { bounds = r; }
    bool IsScreenCentred() const override { return false; }
    void UseDesignedPositionCentredInWorkArea() override {}
    bool HasMaximizeButton() const override { return true; }
    void SetMaximized(bool) override {}
};

TEST(ProgramOptions, TheMainWindowsPlaceIsKeptUnderItsPrefixOnceItWasRestored) {
    TAppIni store(std::make_unique<MemorySettingsBackend>());
    ProgramOptions options(&store);
    PlacedWindow window;
    // A move before the start-up restored the place would store the design's bounds.
    options.SaveMainPlacement(window);
    EXPECT_FALSE(store.ValueExists(L"TMainFormLeft"));

    options.RestoreMainPlacement(window);
    window.bounds = {40, 30, 700, 500};
    options.SaveMainPlacement(window);
    EXPECT_EQ(store.ReadInteger(L"TMainFormLeft", 0), 40);
    EXPECT_EQ(store.ReadInteger(L"TMainFormWidth", 0), 700);
    // The keys take the prefix TMainForm, not the name that PlacementClassName returns.
    EXPECT_FALSE(store.ValueExists(L"PlacedWindowLeft"));

    ProgramOptions next(&store);
    // A fresh window starts at top 84 and height 575, so 30 and 500 can come from the store alone.
    PlacedWindow restored;
    next.RestoreMainPlacement(restored);
    EXPECT_EQ(restored.bounds.top, 30);
    EXPECT_EQ(restored.bounds.height, 500);
}

TEST(ProgramOptions, ASnoozeTimeThatWouldNeverComeBackSnoozesForTheDefault) {
    TAppIni store(std::make_unique<MemorySettingsBackend>());
    store.WriteInteger(L"SnoozeTime", 0);
    ProgramOptions options(&store);
    options.Load();
    EXPECT_EQ(options.SnoozeTime(), 0); // the menu shows what is stored
    EXPECT_EQ(options.SnoozeSeconds(), 540);
}

TEST(ProgramOptions, WithoutAStoreTheOptionsChangeInMemoryOnly) {
    ProgramOptions options;
    options.Load();
    options.SetSnoozeTime(60);
    EXPECT_EQ(options.SnoozeTime(), 60);
    EXPECT_EQ(options.Language(9), 9);
}

} // namespace
