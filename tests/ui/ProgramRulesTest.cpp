/*
 * Checks the rules for a first start, for a new timer's defaults and for restarting countdowns,
 * without windows or the registry. The settings cases seed a memory backend, move it into a
 * TAppIni and pass that store to the rule, so seeding has to come before the move. Sound lookups
 * are replaced by small functions that return an empty name for an absent file. Times are fixed
 * and passed in, so the expected alarm times can be written out.
 */
#include "ui/ProgramRules.h"

#include "settings/MemorySettings.h"
#include "support/AppError.h"
#include "tests/TestUtil.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

const DateTime kTick = At(2024, 3, 1, 10, 0, 0);

// A registry stand-in that can refuse every write or hold the flag with another type.
class FlagStore : public MemorySettingsBackend {
public:
    bool refuseWrites = false;
    void WriteBool(const std::wstring& name, bool value) override {
        // Just WriteBool refuses; WriteString stays open, and the test uses it to put a string
        // where the flag belongs.
        if (refuseWrites) throw AppError(L" refused");
        MemorySettingsBackend::WriteBool(name, value);
    }
};

TEST(FirstRun, StepsComeOnceAndOnlyFromAStoreThatKeepsTheFlag) {
    struct Case {
        const char* what;
        bool ini, listEmpty, packaged, refuseWrites, damagedFlag;
        // Samples depend on an empty list, autostart on a store that is not an ini file and help
        // on the packaged edition; all four steps need a flag that can be kept.
        bool samples, autostart, help, wake;
    } cases[] = {
        {"fresh profile", false, true, false, false, false, true, true, false, true},
        {"a list from an earlier version", false, false, false, false, false, false, true, false, true},
        {"portable: autostart belongs to the registry", true, true, false, false, false, true, false, false, true},
        {"store edition", false, true, true, false, false, true, true, true, true},
        {"a store that cannot keep the flag", false, true, false, true, false, false, false, false, false},
        // A flag of another type reads as false, is written over and then counts.
        {"a damaged flag", false, true, false, false, true, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the store and so destroyed after it, which keeps the ini file's folder
        // in place while the store exists.
        ScratchFolder folder;
        auto backend = std::make_unique<FlagStore>();
        backend->refuseWrites = c.refuseWrites;
        if (c.damagedFlag) backend->WriteString(L"FirstStarted", L"yes");
        TAppIni store(std::move(backend));
        if (c.ini) store.UseIniFile(folder.File(L"Data.ini"));
        // Swallows errors reported through this handler during the two calls, since one case
        // provokes a refused write; the handler is taken off again at the end of the pass.
        SetApplicationExceptionHandler([](const std::exception&) {});
        FirstRunSteps steps = TakeFirstRun(c.listEmpty, c.packaged, &store);
        EXPECT_EQ(steps.addSamples, c.samples);
        EXPECT_EQ(steps.enableAutostart, c.autostart);
        EXPECT_EQ(steps.runHelp, c.help);
        EXPECT_EQ(steps.startWakeSequence, c.wake);
        // The second start of the same profile does none of it.
        FirstRunSteps again = TakeFirstRun(c.listEmpty, c.packaged, &store);
        // This holds for the refusing store too: had it granted the steps without keeping the
        // flag, the next start would add the samples again.
        EXPECT_FALSE(again.addSamples || again.enableAutostart || again.runHelp || again.startWakeSequence);
        SetApplicationExceptionHandler(nullptr);
    }
    EXPECT_FALSE(TakeFirstRun(true, false, nullptr).addSamples); // no store at all
}

TEST(FirstRun, SamplesAreTheNewYearAndAStoppedTenSecondCountdown) {
    TKxLang lang;
    lang.Refresh();
    auto onlyChristmas = [](const std::wstring& name) { return name == L"Christmas" ? name : std::wstring(); };
    // Five seconds before midnight makes both samples cross the year: the first is set for
    // 00:00:00 and the second for 23:59:55 + 10 s = 00:00:05 on 1 January 2025.
    std::vector<TTimerRecord> samples = FirstRunSamples(At(2024, 12, 31, 23, 59, 55), 35, lang, onlyChristmas);
    ASSERT_EQ(samples.size(), 2u);
    const TTimerRecord& newYear = samples[0];
    EXPECT_TRUE(newYear.IsDateTimeTimer());
    EXPECT_EQ(newYear.AlarmTime, At(2025, 1, 1));
    EXPECT_EQ(newYear.OnZeroOccurs, Recurrence::Yearly);
    EXPECT_TRUE(newYear.Enabled && newYear.Snooze && newYear.SoundLoop && newYear.ShowMessage);
    EXPECT_EQ(newYear.Label, L"Happy New Year!");
    EXPECT_EQ(newYear.Sound, L"Christmas");
    EXPECT_EQ(newYear.VolumeLevel, 35);
    const TTimerRecord& ten = samples[1];
    EXPECT_EQ(ten.CountdownSeconds, 10);
    EXPECT_EQ(ten.RemainingSeconds, 10);
    EXPECT_EQ(ten.AlarmTime, At(2025, 1, 1, 0, 0, 5));
    EXPECT_FALSE(ten.Enabled || ten.Snooze || ten.SoundLoop);
    EXPECT_EQ(ten.Label, L"10 seconds");
    EXPECT_EQ(ten.Sound, L""); // no Guitar file
    EXPECT_TRUE(ten.WakeUp && ten.MonitorOn && ten.VolumeOn);
}

TEST(NewTimerDefaults, ComeFromTheSettingsAndADamagedOneIsItsDefault) {
    auto present = [](const std::wstring& name) { return name == L"Missing" ? std::wstring() : name; };
    struct Case {
        const char* what;
        std::function<void(MemorySettingsBackend&)> seed;
        std::wstring sound;
        bool volumeOn;
        int level;
    } cases[] = {
        {"nothing stored", [](MemorySettingsBackend&) {}, L"Glow", true, 60},
        {"stored",
         [](MemorySettingsBackend& b) {
             b.WriteString(L"DefaultSoundName", L"Bell");
             b.WriteBool(L"DefaultVolumeOn", false);
             b.WriteInteger(L"DefaultVolumeLevel", 80);
         },
         L"Bell", false, 80},
        {"a sound whose file is gone", [](MemorySettingsBackend& b) { b.WriteString(L"DefaultSoundName", L"Missing"); },
         L"", true, 60},
        {"values of another type",
         [](MemorySettingsBackend& b) {
             b.WriteInteger(L"DefaultSoundName", 3);
             b.WriteString(L"DefaultVolumeOn", L"x");
             b.WriteString(L"DefaultVolumeLevel", L"x");
         },
         L"Glow", true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto backend = std::make_unique<MemorySettingsBackend>();
        c.seed(*backend);
        TAppIni store(std::move(backend));
        // 60 is the fallback level, so it shows up in the rows without a usable stored level. A
        // stored sound whose file is gone gives no sound and does not fall back to Glow.
        NewTimerDefaults d = ReadNewTimerDefaults(60, present, &store);
        EXPECT_EQ(d.sound, c.sound);
        EXPECT_EQ(d.volumeOn, c.volumeOn);
        EXPECT_EQ(d.volumeLevel, c.level);
    }
}

TEST(Restart, EveryEnabledCountdownStartsAgainFromItsFullLength) {
    auto timer = [](int32_t seconds, bool enabled, DateTime at) {
        TTimerRecord r;
        r.CountdownSeconds = seconds;
        r.RemainingSeconds = 180;
        r.Enabled = enabled;
        r.AlarmTime = at;
        return FormatTimerLine(r);
    };
    TimerList list;
    list.Add(timer(600, true, kTick.AddSeconds(180)));   // 3 of 10 minutes left
    list.Add(timer(600, false, kTick.AddSeconds(180)));  // stopped: stays
    list.Add(timer(kDateTimeTimer, true, At(2025, 1, 1))); // a date-time timer: stays
    int resets = 0;
    // Set after the three Adds, so their changes are not counted.
    list.SetOnChange([&](const TimerList::Change&) { ++resets; });
    RestartCountdowns(list, kTick);
    EXPECT_EQ(resets, 1); // one change for the whole pass
    // A fresh 600 seconds from 10:00:00 gives 10:10:00 in place of 10:03:00; the 180 seconds left
    // are not added.
    EXPECT_EQ(ParseTimerLine(list.Line(0)).AlarmTime, kTick.AddSeconds(600));
    EXPECT_EQ(ParseTimerLine(list.Line(1)).AlarmTime, kTick.AddSeconds(180));
    EXPECT_EQ(ParseTimerLine(list.Line(2)).AlarmTime, At(2025, 1, 1));
}

} // namespace
