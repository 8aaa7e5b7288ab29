/*
 * Checks how a backup replaces the live timer list, first from lines already decoded and then from
 * whole files, where the replaced list is also kept in a second file. The fixtures share one store
 * over settings held in memory and record the list's change notifications, which lets a test tell
 * a single reset, a refused load and an immediate write to the settings apart. The file tests
 * build on the line tests' set-up and swap in properly formatted old lines, because the kept copy
 * has to load again.
 */
#include "ui/BackupCommands.h"

#include "core/TimeMath.h"
#include "core/TimerList.h"
#include "core/TimerRecord.h"
#include "settings/Backup.h"
#include "settings/MemorySettings.h"
#include "support/AppError.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "support/KxLib.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BackupLoad : public ::testing::Test {
protected:
    // Owned by settings through the unique_ptr built from it below; this raw pointer only lets the
    // tests look into the backend. It must stay declared before settings, whose initialiser uses
    // it.
    MemorySettingsBackend* backend = new MemorySettingsBackend;
    TAppIni settings{std::unique_ptr<SettingsBackend>(backend)};
    ManualIntervalTimer lazy;
    // Declared after lazy and settings, which it is given, so it is destroyed before them.
    TimerListStore store{lazy, &settings};
    std::vector<TimerList::Change> changes;

    void SetUp() override {
        store.LoadTimerList(); // as at start-up: saves only go to the store the list came from
        // Assigned before the callback is set, so filling the list does not count as a change.
        store.List().Assign({L"old one", L"old two"});
        store.List().SetOnChange([this](const TimerList::Change& c) { changes.push_back(c); });
    }
    // The line format is not part of the store and would outlive the test, so it is put back for
    // the next one.
    void TearDown() override { SetLineFormat(kLineFormat2); }
};

// A line of the fixed-column legacy format.
std::wstring LegacyLine(DateTime alarm, int32_t count, const std::wstring& label, const std::wstring& sound) {
    // The label starts at column 32 (10 + 6 + 12 + 4), the sound at 332, and the line is 932
    // characters long.
    return PadRight(std::to_wstring(SecondsSince1950(alarm)), 10) + PadRight(std::to_wstring(count), 6) +
           L"110111 80010" + L"    " + PadRight(label, 300) + PadRight(sound, 500) + PadRight(L"", 100);
}

// Exactly one Reset rules out a clear followed by separate adds, which would show listeners a
// half-filled list.
TEST_F(BackupLoad, ReplacesTheWholeListInOneChange) {
    TTimerRecord r;
    r.CountdownSeconds = 60;
    r.Label = L"new";
    const std::wstring line = FormatTimerLine(r);
    quorvant::LoadBackupLines(store, {line});
    EXPECT_EQ(store.List().Lines(), std::vector<std::wstring>{line});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, TimerList::ChangeKind::Reset);
    EXPECT_FALSE(backend->ValueExists(L"AlarmsListCount")); // saving is the refresh's
}

// Unlike a backup in the current format, a converted one is expected in the settings at once. The
// conversion also turns "||" into a line break and the sound Phone into PhoneCall.
TEST_F(BackupLoad, AFormat1BackupIsConvertedRenamedAndStored) {
    const DateTime alarm = *DateTime::FromParts(2010, 3, 4, 5, 6, 7);
    quorvant::LoadBackupLines(store, {LegacyLine(alarm, 300, L"Tea||time", L"Phone")});
    ASSERT_EQ(store.List().Count(), 1);
    TTimerRecord tea = ParseTimerLine(store.List().Line(0));
    EXPECT_EQ(tea.AlarmTime, alarm);
    EXPECT_EQ(tea.CountdownSeconds, 300);
    EXPECT_EQ(tea.Label, L"Tea\r\ntime");
    EXPECT_EQ(tea.Sound, L"PhoneCall");
    EXPECT_EQ(settings.ReadList(L"Alarms"), store.List().Lines());
    EXPECT_EQ(LineFormat(), kLineFormat2);
}

TEST_F(BackupLoad, AnEmptyBackupEmptiesTheList) {
    quorvant::LoadBackupLines(store, {});
    EXPECT_TRUE(store.List().Empty());
    EXPECT_EQ(changes.size(), 1u);
}

using Lines = std::vector<std::wstring>;

std::string Bytes(const std::wstring& ascii) {
    return std::string(ascii.begin(), ascii.end());
}

// The braces append both characters, zero byte included, so "A" becomes 41 00; a C string would
// end at the zero.
std::string Utf16LeWithoutMark(const std::wstring& ascii) {
    std::string out;
    for (wchar_t c : ascii) out += {static_cast<char>(c), '\0'};
    return out;
}

class BackupFileLoad : public BackupLoad {
protected:
    // Must come before file and keep, whose initialisers call it.
    ScratchFolder dir;
    const std::wstring file = dir.File(L"chosen.tmr");
    // In a folder that does not exist yet, as the data folder before its first use.
    const std::wstring keep = dir.File(L"Quorvant\\Before last load.tmr");
    const Lines old = {Timer(L"old one"), Timer(L"old two")};

    void SetUp() override {
        // The base installs the recorder, so the second Assign is recorded and has to be cleared.
        BackupLoad::SetUp();
        store.List().Assign(old);
        changes.clear();
    }
    static std::wstring Timer(const std::wstring& label) {
        TTimerRecord r;
        r.CountdownSeconds = 60;
        r.Label = label;
        return FormatTimerLine(r);
    }
    void Write(const std::wstring& path, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)); }
};

TEST_F(BackupFileLoad, FilesThatAreNoTimerListAreRefusedAndLeaveEverythingAsItWas) {
    const std::wstring timer = Timer(L"tea");
    std::string binary = "\x89PNG\r\n\x1a\n";
    // 37 is odd, so each run of 256 steps gives every byte value once, four times over in all.
    for (int i = 0; i < 1024; ++i) binary += static_cast<char>(i * 37 % 256);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary data", binary},
        {"NUL bytes", std::string(4096, '\0')},
        {"a timer list in UTF-16 without its mark", Utf16LeWithoutMark(timer + L"\r\n")},
        {"text that does not decode", "\xEF\xBB\xBF\xC3\x28\xA0\xA1\xFF\xFE\xF8\x88\x80\r\n\xE2\x82"},
        {"another text", "[Settings]\r\nName=value\r\n\r\n"},
        {"one 20 MB line", std::string(20u << 20, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(file, c.bytes);
        try {
            quorvant::LoadBackupFile(store, file, keep);
            // Not fatal, so the checks below still show what a wrongly accepted file changed.
            ADD_FAILURE() << "loaded";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Message().substr(0, 1), L" "); // meant for the user
            EXPECT_NE(e.Message().find(file), std::wstring::npos);
        }
        EXPECT_EQ(store.List().Lines(), old);
        EXPECT_TRUE(changes.empty());
        EXPECT_FALSE(backend->ValueExists(L"AlarmsListCount"));
        EXPECT_FALSE(FileExists(keep));
    }
}

TEST_F(BackupFileLoad, TimerListsLoadAndTheReplacedListIsKept) {
    const std::wstring timer = Timer(L"tea");
    const DateTime alarm = *DateTime::FromParts(2010, 3, 4, 5, 6, 7);
    const struct {
        const char* what;
        std::string bytes;
        // The legacy case expects the line with PhoneCall already in place, parsed as format 1 and
        // written in the current format.
        Lines lines;
    } cases[] = {
        {"a saved list", quorvant::EncodeBackup({timer, timer}), {timer, timer}},
        // A damaged line among timer lines is loaded with the readers' fallbacks.
        {"a damaged line", "\xEF\xBB\xBF" + Bytes(timer) + "\r\n\x01\x02 junk\r\n", {timer, L"\x01\x02 junk"}},
        {"a legacy backup",
         Bytes(LegacyLine(alarm, 300, L"Tea", L"Phone")) + "\r\n",
         {FormatTimerLine(ParseTimerLine(LegacyLine(alarm, 300, L"Tea", L"PhoneCall"), kLineFormat1))}},
        {"an empty file", "", {}},
        {"an empty saved list", quorvant::EncodeBackup({}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.List().Assign(old);
        // Removed each round, so the copy read back below can only come from this load.
        RemoveFile(keep);
        Write(file, c.bytes);
        quorvant::LoadBackupFile(store, file, keep);
        EXPECT_EQ(store.List().Lines(), c.lines);
        EXPECT_EQ(quorvant::ReadBackupFile(keep), old);
    }
}

// The second load uses one path as source and as kept copy: the old list returns and the new one
// takes its place in the file.
TEST_F(BackupFileLoad, LoadingTheKeptListUndoesTheLoad) {
    const Lines loaded = {Timer(L"new")};
    quorvant::WriteBackupFile(file, loaded);
    quorvant::LoadBackupFile(store, file, keep);
    ASSERT_EQ(store.List().Lines(), loaded);
    quorvant::LoadBackupFile(store, keep, keep); // read before it is replaced
    EXPECT_EQ(store.List().Lines(), old);
    EXPECT_EQ(quorvant::ReadBackupFile(keep), loaded);
}

TEST_F(BackupFileLoad, NothingIsLoadedWhenTheReplacedListCannotBeKept) {
    quorvant::WriteBackupFile(file, {Timer(L"new")});
    // Two folder levels are missing here, where keep lacks only one. The kept copy has to be
    // written before the list is replaced, or this failure would lose the old timers.
    EXPECT_THROW(quorvant::LoadBackupFile(store, file, dir.File(L"no\\such\\Before last load.tmr")), AppError);
    EXPECT_EQ(store.List().Lines(), old);
    EXPECT_TRUE(changes.empty());
}

} // namespace
