#include "settings/ProgramOptions.h"

#include "settings/MemorySettings.h"

#include <gtest/gtest.h>

namespace {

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
             for (const wchar_t* name : {L"SnoozeTime", L"PlaySoundDuration", L"ArrangeBy", L"IsSingleLine",
                                         L"StayOnTop", L"Language", L"LightTheme"})
                 b.WriteString(name, L"x");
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
        EXPECT_TRUE(options.LightTheme(true));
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
    EXPECT_EQ(store.ReadInteger(L"SnoozeTime", 0), 180);
    EXPECT_TRUE(store.ReadBool(L"IsSingleLine", false));

    ProgramOptions next(&store);
    next.Load();
    EXPECT_EQ(next.SnoozeTime(), 180);
    EXPECT_EQ(next.PlaySoundDuration(), 5);
    EXPECT_EQ(next.ArrangeBy(), 3);
    EXPECT_TRUE(next.SingleLine());
    EXPECT_TRUE(next.StayOnTop());
    EXPECT_EQ(next.Language(9), 7);
    EXPECT_FALSE(next.LightTheme(true));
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
