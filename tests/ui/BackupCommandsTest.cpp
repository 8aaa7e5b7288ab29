/*
 * Checks how qv::LoadBackupLines replaces the list of a TimerListStore with the lines of a backup.
 * The fixture fills the list with two old lines and then records the changes it reports. The tests
 * load a line as FormatTimerLine writes it, a line in the legacy format and no lines at all. They
 * look at the list, the recorded changes and what reached the in-memory settings.
 */
#include "ui/BackupCommands.h"

#include "core/TimeMath.h"
#include "core/TimerList.h"
#include "core/TimerRecord.h"
#include "settings/MemorySettings.h"
#include "support/KxLib.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BackupLoad : public ::testing::Test {
protected:
    // Owned by settings through its unique_ptr; this pointer only looks in. The store refers to
    // lazy and settings, so both stay declared before it.
    MemorySettingsBackend* backend = new MemorySettingsBackend;
    TAppIni settings{std::unique_ptr<SettingsBackend>(backend)};
    ManualIntervalTimer lazy;
    TimerListStore store{lazy, &settings};
    std::vector<TimerList::Change> changes;

    void SetUp() override {
        store.LoadTimerList(); // as at start-up: saves only go to the store the list came from
        store.List().Assign({L"old one", L"old two"});
        // Hooked up after Assign, so the fixture's own filling is not counted.
        store.List().SetOnChange([this](const TimerList::Change& c) { changes.push_back(c); });
    }
    void TearDown() override { SetLineFormat(kLineFormat2); }
};

// A line of the fixed-column legacy format.
std::wstring LegacyLine(DateTime alarm, int32_t count, const std::wstring& label, const std::wstring& sound) {
    // Blanks fill each field to its width: 300 becomes "300" and three blanks, and the label
    // starts at index 32.
    return PadRight(std::to_wstring(SecondsSince1950(alarm)), 10) + PadRight(std::to_wstring(count), 6) +
           L"110111 80010" + L"    " + PadRight(label, 300) + PadRight(sound, 500) + PadRight(L"", 100);
}

TEST_F(BackupLoad, ReplacesTheWholeListInOneChange) {
    TTimerRecord r;
    r.CountdownSeconds = 60;
    r.Label = L"new";
    const std::wstring line = FormatTimerLine(r);
    qv::LoadBackupLines(store, {line});
    EXPECT_EQ(store.List().Lines(), std::vector<std::wstring>{line});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, TimerList::ChangeKind::Reset);
    EXPECT_FALSE(backend->ValueExists(L"AlarmsListCount")); // saving is the refresh's
}

TEST_F(BackupLoad, AFormat1BackupIsConvertedRenamedAndStored) {
    const DateTime alarm = *DateTime::FromParts(2010, 3, 4, 5, 6, 7);
    qv::LoadBackupLines(store, {LegacyLine(alarm, 300, L"Tea||time", L"Phone")});
    ASSERT_EQ(store.List().Count(), 1);
    TTimerRecord tea = ParseTimerLine(store.List().Line(0));
    EXPECT_EQ(tea.AlarmTime, alarm);
    EXPECT_EQ(tea.CountdownSeconds, 300);
    EXPECT_EQ(tea.Label, L"Tea\r\ntime");
    EXPECT_EQ(tea.Sound, L"PhoneCall");
    // The test never fires lazy, so the load itself has to store a converted list.
    EXPECT_EQ(settings.ReadList(L"Alarms"), store.List().Lines());
    EXPECT_EQ(LineFormat(), kLineFormat2);
}

TEST_F(BackupLoad, AnEmptyBackupEmptiesTheList) {
    qv::LoadBackupLines(store, {});
    EXPECT_TRUE(store.List().Empty());
    EXPECT_EQ(changes.size(), 1u);
}

} // namespace
