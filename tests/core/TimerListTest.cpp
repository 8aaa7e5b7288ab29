/*
 * Checks that timer lines survive loading, converting, saving and sorting, using settings made for
 * the test in place of the user's. Lines are built by formatting records, written to the settings,
 * loaded through a TimerListStore and then compared both in the list and in what the settings
 * hold. A save only counts after a load, and several tests pin that order. A second store over the
 * same settings plays the next start of the program. Paths, the Settings pointer and the exception
 * handler are process-wide, so a test that changes one puts it back.
 */
#include "core/TimerList.h"

#include "core/TimeMath.h"
#include "core/TimerRecord.h"
#include "settings/MemorySettings.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"
#include "tests/settings/RecordingSettings.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Kind = TimerList::ChangeKind;

// One fixed moment serves as "now" for building lines and for sorting, so the results don't depend
// on when the tests run.
const DateTime kNow = At(2024, 6, 15, 12, 0, 0);

// The alarm time is derived from kNow, so a countdown of 300 gets the alarm 12:05:00. The order by
// next alarm compares such a line with a date line through that moment. Timers are disabled unless
// asked for, because enabled ones sort differently.
std::wstring CountdownLine(int32_t seconds, const std::wstring& label, bool enabled = false) {
    TTimerRecord r;
    r.CountdownSeconds = r.RemainingSeconds = seconds;
    r.AlarmTime = kNow.AddSeconds(seconds);
    r.Enabled = enabled;
    r.Label = label;
    return FormatTimerLine(r);
}

// kDateTimeTimer in the countdown field marks a timer that has a date and no countdown.
// RemainingSeconds keeps the record's default.
std::wstring DateLine(DateTime alarm, const std::wstring& label, bool enabled = false) {
    TTimerRecord r;
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = alarm;
    r.Enabled = enabled;
    r.Label = label;
    return FormatTimerLine(r);
}

// Comparing labels alone keeps the expectations short; it shows which lines are there and in what
// order, not whether their other columns are intact.
std::vector<std::wstring> Labels(const TimerList& list) {
    std::vector<std::wstring> labels;
    for (const std::wstring& line : list.Lines()) labels.push_back(ReadLabel(line));
    return labels;
}

// A legacy line: seconds since 1950, count, the twelve flag columns, then fixed-width texts.
std::wstring LegacyLine(DateTime alarm, int32_t count, const std::wstring& label, const std::wstring& sound) {
    // The columns add up to 10 + 6 + 12 + 4 + 300 + 500 + 100 = 932 characters. The flag group
    // "110111 80010" holds six switches, the volume " 80", then 0, 1 and 0 for OnZeroOccurs,
    // ShowMessage and Metronome. Dropping a blank here would shift the columns behind it.
    return PadRight(std::to_wstring(SecondsSince1950(alarm)), 10) + PadRight(std::to_wstring(count), 6) +
           L"110111 80010" + L"    " + PadRight(label, 300) + PadRight(sound, 500) + PadRight(L"", 100);
}

// Points DataFolder() at a folder for the scope (portable mode: the program folder).
class DataFolderAt {
public:
    // The current paths are copied in the initialiser, before the body replaces them; saving them
    // later would only remember the test's own folder.
    explicit DataFolderAt(const std::wstring& folder) : saved_(AppPaths()) {
        SetAppPaths(folder + L"\\Quorvant.exe", folder);
        SetPortablePaths(true);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT, so
    // later tests don't write into a scratch folder that is gone.
    ~DataFolderAt() {
        SetAppPaths(saved_.programFile, saved_.tempFolder, saved_.documentsFolder);
        SetPortablePaths(saved_.portable);
    }

private:
    // A copy rather than a reference, since the process-wide values change while this object
    // lives.
    AppPathValues saved_;
};

// Lowest byte first, the way a registry number is stored: 42 gives the bytes 2A 00 00 00. The
// masks keep each part within one byte before the cast.
std::string Dword(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}

// The list goes from a, c to a, b, c, then b, c, then B, c and finally B alone. The selection
// starts on c at 1, moves to 2 with the insertion and back to 1 with the deletion before it.
TEST(TimerList, ReportsEachChangeAndKeepsTheSelectionOnItsLine) {
    TimerList list;
    std::vector<TimerList::Change> changes;
    list.SetOnChange([&](const TimerList::Change& c) { changes.push_back(c); });

    list.Add(L"a");
    list.Add(L"c");
    list.SetItemIndex(1); // "c"
    list.Insert(1, L"b"); // the selection follows "c"
    EXPECT_EQ(list.ItemIndex(), 2);
    list.Delete(0);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.Line(1), L"c");
    list.SetLine(0, L"B");
    list.Delete(1); // the selected line goes: nothing selected
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(5);
    EXPECT_EQ(list.ItemIndex(), -1);

    std::vector<std::pair<Kind, int>> seen;
    for (const auto& c : changes) seen.push_back({c.kind, c.index});
    // Only SetItemIndex(1) reports a Selection change. An index that shifts because of an
    // insertion or deletion is covered by that change's own report, and so is the selection lost
    // with the deleted line. SetItemIndex(5) reports nothing, as the index was already -1.
    EXPECT_EQ(seen, (std::vector<std::pair<Kind, int>>{{Kind::Inserted, 0},
                                                       {Kind::Inserted, 1},
                                                       {Kind::Selection, -1},
                                                       {Kind::Inserted, 1},
                                                       {Kind::Deleted, 0},
                                                       {Kind::Changed, 0},
                                                       {Kind::Deleted, 1}}));
    // One line is left at this point, so index 3 is outside the list. Writing a line throws there,
    // while selecting an index out of range just clears the selection.
    EXPECT_THROW(list.SetLine(3, L"x"), std::out_of_range);
}

// TimerListUpdate objects nest: the end of the inner one stays silent and the end of the outer one
// sends the single report.
TEST(TimerList, SuspendedUpdatesReportOnceAtTheOuterEnd) {
    TimerList list;
    std::vector<Kind> kinds;
    list.SetOnChange([&](const TimerList::Change& c) { kinds.push_back(c.kind); });
    {
        TimerListUpdate outer(list);
        list.Add(L"a");
        {
            TimerListUpdate inner(list);
            list.Add(L"b");
            list.SetItemIndex(0);
        }
        EXPECT_TRUE(kinds.empty());
    }
    // Two additions and a selection change collapse into one Reset, so a listener must reread the
    // whole list and the selection on Reset.
    EXPECT_EQ(kinds, std::vector<Kind>{Kind::Reset});
    kinds.clear();
    {
        TimerListUpdate update(list);
        list.SetItemIndex(1);
    }
    // With no line touched, the delayed report stays a Selection and spares the listener a full
    // rebuild.
    EXPECT_EQ(kinds, std::vector<Kind>{Kind::Selection});
}

// Gives each test an empty in-memory store with a TimerListStore on top. The member order matters:
// members are destroyed in reverse, so store_ goes first, while the settings and the timer it was
// given still exist.
class TimerListStoreTest : public ::testing::Test {
protected:
    // The raw pointer has to be taken before the move, because the unique_ptr is empty afterwards.
    // From then on settings_ owns the backend, and backend_ is only a way to look at the values or
    // damage them behind the settings' back.
    TimerListStoreTest() {
        auto backend = std::make_unique<MemorySettingsBackend>();
        backend_ = backend.get();
        settings_ = std::make_unique<TAppIni>(std::move(backend));
        store_ = std::make_unique<TimerListStore>(lazySave_, settings_.get());
    }

    // Writes straight to the settings, past store_, as if an earlier run had left the list there.
    void Store(const std::vector<std::wstring>& lines) { settings_->WriteList(L"Alarms", lines); }
    std::vector<std::wstring> Stored() { return settings_->ReadList(L"Alarms"); }
    TimerList& List() { return store_->List(); }

    // Holds the current time at kNow for code that asks the clock itself.
    ManualClock clock_{kNow};
    ManualIntervalTimer lazySave_;
    MemorySettingsBackend* backend_;
    std::unique_ptr<TAppIni> settings_;
    std::unique_ptr<TimerListStore> store_;
};

// Loading an empty store must not leave traces such as a count of zero; the backend still holds no
// value at all afterwards.
TEST_F(TimerListStoreTest, EmptyListLoadsAsFormat2AndWritesNothing) {
    store_->LoadTimerList();
    EXPECT_TRUE(List().Empty());
    EXPECT_EQ(LineFormat(), kLineFormat2);
    EXPECT_TRUE(backend_->Values().empty());
}

TEST_F(TimerListStoreTest, LegacyListIsConvertedRenamedAndSavedOnce) {
    // Three cases of sound names: "Phone" is an old name and becomes "PhoneCall", "phone" differs
    // in case and stays, and "Bells1" becomes "Bells". The first label also carries "||", the
    // encoded line break.
    Store({LegacyLine(At(2010, 3, 4, 5, 6, 7), 300, L"Tea||time", L"Phone"),
           LegacyLine(At(2011, 1, 1), -1, L"New year", L"phone"), LegacyLine(At(2012, 1, 1), 60, L"Bells", L"Bells1")});
    store_->LoadTimerList();
    EXPECT_EQ(LineFormat(), kLineFormat2);

    ASSERT_EQ(List().Count(), 3);
    TTimerRecord tea = ParseTimerLine(List().Line(0));
    EXPECT_EQ(tea.AlarmTime, At(2010, 3, 4, 5, 6, 7));
    EXPECT_EQ(tea.CountdownSeconds, 300);
    // The legacy format has a single count column, so the remaining time starts out equal to the
    // countdown: 300 for both.
    EXPECT_EQ(tea.RemainingSeconds, 300);
    EXPECT_EQ(tea.Label, L"Tea\r\ntime");
    EXPECT_EQ(tea.Sound, L"PhoneCall");
    // Read from the flag columns "110111": the third one is 0, so WakeUp alone is off.
    EXPECT_EQ((std::vector<bool>{tea.Enabled, tea.Snooze, tea.WakeUp, tea.MonitorOn, tea.SoundLoop, tea.VolumeOn}),
              (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_EQ(tea.VolumeLevel, 80);
    EXPECT_EQ(ReadSound(List().Line(1)), L"phone"); // the old names match exactly, case and all
    EXPECT_EQ(ReadCountdownSeconds(List().Line(1)), -1);
    EXPECT_EQ(ReadSound(List().Line(2)), L"Bells");
    EXPECT_EQ(Stored(), List().Lines());
    // The conversion was saved during the load itself, so no delayed save may be left pending.
    EXPECT_FALSE(lazySave_.Enabled());

    // The next start finds format 2 and changes nothing.
    std::vector<std::wstring> saved = Stored();
    ManualIntervalTimer secondTimer;
    TimerListStore second(secondTimer, settings_.get());
    second.LoadTimerList();
    EXPECT_EQ(second.List().Lines(), saved);
    // Asking for the conversion again reports that there was nothing to do, so it can be repeated
    // without harm.
    EXPECT_FALSE(second.ConvertLegacyLines());
}

TEST_F(TimerListStoreTest, ALegacyLineAmongNewLinesIsConvertedOnItsOwn) {
    // New lines stay as they are (their "Phone" too); the legacy line keeps its label and sound. A
    // new line that lost its tags has columns that parse like the legacy ones, but its first 14
    // read as a moment: it is a damaged new line, not converted. A blank line decides nothing.
    TTimerRecord first;
    first.Label = L"First";
    first.Sound = L"Phone";
    const std::wstring newFirst = FormatTimerLine(first), newLast = CountdownLine(300, L"Last");
    // Cutting at the label tag leaves just the 46 fixed columns. They begin "20240615120500300",
    // so the legacy reading finds ten digits, 2024061512, and then the count 050030. The columns
    // alone would pass for a legacy line, and only the valid date in the first 14 characters tells
    // them apart.
    const std::wstring tagless = newLast.substr(0, newLast.find(kLabelTag));
    const std::wstring legacy = LegacyLine(At(2010, 1, 1, 8, 30, 0), 5, L"Old||one", L"Alarm1");
    Store({newFirst, L"", legacy, tagless, newLast});
    store_->LoadTimerList();
    EXPECT_EQ(LineFormat(), kLineFormat2);

    ASSERT_EQ(List().Count(), 5);
    EXPECT_EQ(List().Line(0), newFirst);
    EXPECT_EQ(List().Line(1), L"");
    // Kept letter for letter although it has no label any more; converting it would turn its date
    // digits into a count of seconds and lose the alarm time.
    EXPECT_EQ(List().Line(3), tagless);
    EXPECT_EQ(List().Line(4), newLast);
    TTimerRecord old = ParseTimerLine(List().Line(2));
    EXPECT_EQ(old.Label, L"Old\r\none");
    EXPECT_EQ(old.Sound, L"Classic");
    EXPECT_EQ(old.AlarmTime, At(2010, 1, 1, 8, 30, 0));
    EXPECT_EQ(old.CountdownSeconds, 5);
    EXPECT_EQ(old.VolumeLevel, 80);
    EXPECT_EQ(Stored(), List().Lines()) << "the conversion is saved at once";

    // Nothing of it is left to convert, so the next start writes nothing.
    auto before = backend_->Values();
    ManualIntervalTimer secondTimer;
    TimerListStore second(secondTimer, settings_.get());
    second.LoadTimerList();
    EXPECT_EQ(second.List().Lines(), Stored());
    // Compares the whole backend, not just the list, so a stray write of some other value would
    // show as well.
    EXPECT_EQ(backend_->Values(), before);
}

// Both loads check that reading goes on past the damage: first past an item that is no text, then
// past a count that is no number.
TEST_F(TimerListStoreTest, ADamagedStoredItemCostsOnlyItself) {
    Store({CountdownLine(60, L"one"), CountdownLine(120, L"two"), CountdownLine(180, L"three")});
    backend_->WriteInteger(L"AlarmsList1", 42); // not a text
    store_->LoadTimerList();
    EXPECT_EQ(Labels(List()), (std::vector<std::wstring>{L"one", L"three"}));

    backend_->WriteString(L"AlarmsListCount", L"3"); // the count damaged too: read up to the gap
    backend_->WriteString(L"AlarmsList1", CountdownLine(120, L"two"));
    store_->LoadTimerList();
    // Finding "three" here relies on the first load having left items 0 and 2 in their places. Had
    // it closed the gap, "three" would have moved to AlarmsList1 and been replaced by "two" above.
    EXPECT_EQ(Labels(List()), (std::vector<std::wstring>{L"one", L"two", L"three"}));
}

// The timer is a manual one, so no time passes: Starts() counts the restarts and Fire() stands for
// the moment the interval runs out.
TEST_F(TimerListStoreTest, LazySaveWritesOnceAfterTheLastChange) {
    store_->LoadTimerList();
    List().Add(CountdownLine(60, L"moved"));
    for (int move = 0; move < 5; ++move) store_->ScheduleLazySave();
    EXPECT_TRUE(lazySave_.Enabled());
    EXPECT_EQ(lazySave_.Interval(), 2000u);
    // Five calls make five starts, so adding the line did not start the timer by itself;
    // scheduling is up to the caller.
    EXPECT_EQ(lazySave_.Starts(), 5); // each move restarts the 2000 ms
    EXPECT_TRUE(Stored().empty());

    // The timer also switches itself off after the write, so one burst of changes leads to one
    // save.
    lazySave_.Fire();
    EXPECT_EQ(Stored(), List().Lines());
    EXPECT_FALSE(lazySave_.Enabled());

    // An immediate save cancels a pending lazy one.
    store_->ScheduleLazySave();
    store_->SaveTimerList();
    EXPECT_FALSE(lazySave_.Enabled());

    // The default store follows the process-wide Settings: nothing happens while there is none,
    // and a list that was loaded without one is never saved over a store it did not read.
    ManualIntervalTimer otherTimer;
    TimerListStore global(otherTimer);
    // The steps below depend on the pointer being null at first, so the test stops here if another
    // one left it set.
    ASSERT_EQ(Settings, nullptr);
    global.LoadTimerList();
    global.List().Add(CountdownLine(5, L"global"));
    global.SaveTimerList();
    Settings = settings_.get();
    global.SaveTimerList();
    // The settings exist now, but this store has not loaded from them, so the save is ignored and
    // the stored list is still the one with "moved". Without that rule a late save would wipe out
    // timers the list never saw.
    EXPECT_NE(Stored(), global.List().Lines());
    global.LoadTimerList();
    global.List().Add(CountdownLine(5, L"global"));
    global.SaveTimerList();
    // Reset before the test ends, because settings_ is destroyed with the fixture and the
    // process-wide pointer would dangle.
    Settings = nullptr;
    EXPECT_EQ(Stored(), global.List().Lines());
}

TEST(TimerListStoreSaves, StartUpWritesNothingAndASaveWritesTheLinesThatChanged) {
    auto recording = std::make_unique<RecordingSettingsBackend>();
    // The reference stays valid after the move, since only the ownership goes to settings and the
    // backend itself stays where it is.
    RecordingSettingsBackend& log = *recording;
    TAppIni settings(std::move(recording));
    std::vector<std::wstring> lines;
    for (int i = 0; i < 50; ++i) lines.push_back(CountdownLine(60 + i, L"t" + std::to_wstring(i)));
    settings.WriteList(L"Alarms", lines);
    // Forgets the writes that set up the list, so the log below holds only what the store does.
    log.log.clear();

    ManualIntervalTimer lazySave;
    TimerListStore store(lazySave, &settings);
    store.LoadTimerList();
    // The countdowns run from 60 to 109 seconds in list order, so sorting finds nothing to move
    // and must not make the list count as changed.
    SortTimerList(store.List(), ArrangeBy::TimeAscending, kNow); // already in order
    store.SaveTimerList();
    EXPECT_TRUE(log.log.empty());

    store.List().SetLine(7, CountdownLine(67, L"renamed"));
    store.SaveTimerList();
    EXPECT_EQ(log.log, std::vector<std::wstring>{L"write AlarmsList7"});
    log.log.clear();
    store.List().Delete(49);
    store.SaveTimerList();
    // Removing the last line moves no other item, so it takes two steps: the new count and the
    // removal of the item that is now beyond it.
    EXPECT_EQ(log.log, (std::vector<std::wstring>{L"write AlarmsListCount", L"delete AlarmsList49"}));
}

TEST(TimerListStoreIni, TheFileKeepsTheListsOwnLinesAndWritesWhatWasSavedUntilTheNextSave) {
    ScratchFolder dir;
    const std::wstring path = dir.File(L"Data.ini");
    // The file starts with a UTF-8 byte order mark, a comment and a foreign section, all of which
    // have to survive the rewrites; the last check compares this start again.
    ASSERT_TRUE(WriteFileAtomic(path, "\xEF\xBB\xBF; kept\r\n[Other]\r\nx=1\r\n[Main]\r\nSnoozeTime=300\r\n"));
    // Reads the file through settings of its own, so the answer comes from the disk and not from
    // what the settings under test hold in memory.
    auto stored = [&] {
        TAppIni fresh(std::make_unique<MemorySettingsBackend>());
        fresh.UseIniFile(path);
        return fresh.ReadList(L"Alarms");
    };
    TAppIni settings(std::make_unique<MemorySettingsBackend>());
    settings.UseIniFile(path);
    std::vector<std::wstring> lines;
    for (int i = 0; i < 6; ++i) lines.push_back(CountdownLine(60 + i, L"t" + std::to_wstring(i)));
    settings.WriteList(L"Alarms", lines);

    ManualIntervalTimer lazySave;
    TimerListStore store(lazySave, &settings);
    store.LoadTimerList();
    TimerList& list = store.List();
    // The list's lines, the file's and this one: no copy of them in the file's document.
    EXPECT_EQ(list.SharedLines().use_count(), 3);

    using Change = std::function<void(TimerList&)>;
    // The changes run one after the other on the same list, which goes from 6 lines to 6, 5, 6, 7,
    // 7 and finally 1. Their order matters for the index-based ones.
    struct Case {
        const char* what;
        Change change;
    } const cases[] = {
        {"a line changed", [](TimerList& l) { l.SetLine(2, CountdownLine(7, L"changed")); }},
        {"a line deleted", [](TimerList& l) { l.Delete(0); }},
        {"a line inserted", [](TimerList& l) { l.Insert(1, CountdownLine(8, L"inserted")); }},
        {"a line added", [](TimerList& l) { l.Add(CountdownLine(9, L"added")); }},
        {"sorted", [](TimerList& l) { SortTimerList(l, ArrangeBy::LabelDescending, kNow); }},
        {"replaced", [](TimerList& l) { l.Assign({CountdownLine(5, L"only")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::wstring> before = list.Lines();
        ASSERT_EQ(stored(), before);
        c.change(list);
        ASSERT_NE(list.Lines(), before);
        // Another value's write rewrites the file: with the list as it was saved, not as it is now.
        settings.WriteInteger(L"SnoozeTime", 60);
        EXPECT_EQ(stored(), before);
        store.SaveTimerList();
        EXPECT_EQ(stored(), list.Lines());
        // A count of 3 again means the saved lines are shared between the list and the file's
        // document. Until the save the two must differ, or the write above would have put unsaved
        // changes on disk.
        EXPECT_EQ(list.SharedLines().use_count(), 3) << "kept once again after the save";
    }
    const std::string file = ReadFileBytes(path).value_or("");
    // rfind with position 0 can match only at the very start, so a result of 0 means the file
    // begins with this text. SnoozeTime now reads 60.
    EXPECT_EQ(file.rfind("\xEF\xBB\xBF; kept\r\n[Other]\r\nx=1\r\n[Main]\r\nSnoozeTime=60\r\n", 0), 0u);
}

// ---- Damaged stores: every timer that reads survives a start, a save and a second start

enum class Back { Registry, Ini };

// One kind of damage and what a load should make of it. The negative numbers are markers: -1 in
// loads expects the line "x", and -1 in setAsideItem means nothing is set aside.
struct DamageCase {
    const char* what;
    std::optional<Back> only;             // the back end the damage exists in; none: both
    std::function<void(TAppIni&)> damage; // done to a store holding the timers t0-t4
    std::vector<int> loads;               // the timers that load, in order; -1 is the line "x"
    int setAsideItem = -1;                // an item that goes into a file and leaves the store
};

std::wstring Item(int i) {
    return L"AlarmsList" + std::to_wstring(i);
}

// The count is only a hint: 8, 2000000000, -1 or none at all still load the five stored timers. A
// missing item 2 under a good count costs just that timer, and items 3 and 4 are still found
// behind the gap. The line "x" is a text, so it is kept as it stands, while a number in an item's
// place cannot be a line and is set aside.
const DamageCase kDamageCases[] = {
    {"count of another type",
     Back::Registry,
     [](TAppIni& s) { s.WriteString(L"AlarmsListCount", L"5"); },
     {0, 1, 2, 3, 4}},
    {"count 0x80000000",
     Back::Registry,
     [](TAppIni& s) { s.WriteInteger(L"AlarmsListCount", INT32_MIN); },
     {0, 1, 2, 3, 4}},
    {"count -1 (0xFFFFFFFF)", {}, [](TAppIni& s) { s.WriteInteger(L"AlarmsListCount", -1); }, {0, 1, 2, 3, 4}},
    {"count abc", Back::Ini, [](TAppIni& s) { s.WriteString(L"AlarmsListCount", L"abc"); }, {0, 1, 2, 3, 4}},
    {"count 2147483648",
     Back::Ini,
     [](TAppIni& s) { s.WriteString(L"AlarmsListCount", L"2147483648"); },
     {0, 1, 2, 3, 4}},
    {"count with a trailing blank",
     Back::Ini,
     [](TAppIni& s) { s.WriteString(L"AlarmsListCount", L"5 "); },
     {0, 1, 2, 3, 4}},
    {"empty count", Back::Ini, [](TAppIni& s) { s.WriteString(L"AlarmsListCount", L""); }, {0, 1, 2, 3, 4}},
    {"absent count", {}, [](TAppIni& s) { s.DeleteValue(L"AlarmsListCount"); }, {0, 1, 2, 3, 4}},
    {"count above the stored items", {}, [](TAppIni& s) { s.WriteInteger(L"AlarmsListCount", 8); }, {0, 1, 2, 3, 4}},
    {"huge count", {}, [](TAppIni& s) { s.WriteInteger(L"AlarmsListCount", 2000000000); }, {0, 1, 2, 3, 4}},
    {"missing item", {}, [](TAppIni& s) { s.DeleteValue(Item(2)); }, {0, 1, 3, 4}},
    {"damaged first line", {}, [](TAppIni& s) { s.WriteString(Item(0), L"x"); }, {-1, 1, 2, 3, 4}},
    {"item of another type", Back::Registry, [](TAppIni& s) { s.WriteInteger(Item(1), 42); }, {0, 2, 3, 4}, 1},
    {"first item of another type", Back::Registry, [](TAppIni& s) { s.WriteInteger(Item(0), 7); }, {1, 2, 3, 4}, 0},
};

// Runs the same damage against both back ends. Start() and End() imitate the program's runs, and
// what one run leaves for the next passes through registry_ or through the INI file in dir_.
class DamagedStore : public ::testing::TestWithParam<Back> {
protected:
    // One start: the store as the program opens it, the INI file read afresh. In registry mode
    // the values live in registry_ between starts.
    std::unique_ptr<TAppIni> Start() {
        // The backend works on a copy of registry_, so changes reach the next start only through
        // End().
        auto backend = std::make_unique<MemorySettingsBackend>(registry_);
        backend_ = backend.get();
        auto settings = std::make_unique<TAppIni>(std::move(backend));
        if (GetParam() == Back::Ini) settings->UseIniFile(dir_.File(L"Data.ini"));
        return settings;
    }
    // Has to run while the settings from the latest Start() still exist, because backend_ points
    // into them.
    void End() { registry_ = *backend_; }

    // What the store holds.
    std::string Snapshot() {
        if (GetParam() == Back::Ini) return ReadFileBytes(dir_.File(L"Data.ini")).value_or("");
        std::string text;
        for (const auto& [name, value] : backend_->Values()) {
            text += WideToUtf8(name) + "=";
            if (auto* s = std::get_if<std::wstring>(&value))
                text += "text " + WideToUtf8(*s);
            else if (auto* i = std::get_if<int32_t>(&value))
                text += "number " + std::to_string(*i);
            text += "\n";
        }
        return text;
    }

    ScratchFolder dir_;
    MemorySettingsBackend registry_;
    MemorySettingsBackend* backend_ = nullptr;
};

TEST_P(DamagedStore, EveryTimerThatReadsSurvivesAStartASaveAndTheNextStart) {
    ScratchFolder data;
    DataFolderAt dataFolder(data.Path());
    std::vector<std::wstring> timers;
    for (int i = 0; i < 5; ++i) timers.push_back(CountdownLine(60 * (i + 1), L"t" + std::to_wstring(i)));
    const std::wstring added = CountdownLine(30, L"added");
    std::vector<std::wstring> shown;
    // Collects what would be shown to the user. The handler refers to the local vector, which is
    // why it is removed at the end of the test.
    SetApplicationExceptionHandler([&](const std::exception& e) { shown.push_back(ExceptionText(e)); });

    for (const DamageCase& c : kDamageCases) {
        if (c.only && *c.only != GetParam()) continue;
        SCOPED_TRACE(c.what);
        shown.clear();
        // Clears both back ends, so damage from the case before cannot leak into this one.
        registry_ = {};
        RemoveFile(dir_.File(L"Data.ini"));
        std::vector<std::wstring> expected;
        for (int i : c.loads) expected.push_back(i < 0 ? L"x" : timers[size_t(i)]);
        {
            auto settings = Start();
            // Other settings beside the list, as a real store holds them.
            for (int i = 0; i < 10; ++i) settings->WriteInteger(L"Other" + std::to_wstring(i), i);
            settings->WriteList(L"Alarms", timers);
            c.damage(*settings);
            settings->WriteInteger(L"Other0", 0); // an INI deletion reaches the file with the next write
            End();
        }

        // Start-up reads what is there and writes nothing (no conversion, no repair), except that
        // a value of another type is set aside once, and its item is then gone from the store.
        auto settings = Start();
        // Taken after opening but before loading, so a later difference can only come from the
        // load.
        const std::string before = Snapshot();
        ManualIntervalTimer lazySave;
        TimerListStore store(lazySave, settings.get());
        store.LoadTimerList();
        EXPECT_EQ(store.List().Lines(), expected);
        // Taking the note also empties it, so a problem is told once.
        LoadNote note = store.TakeLoadNote();
        EXPECT_TRUE(note.errors.empty());
        if (c.setAsideItem < 0) {
            EXPECT_EQ(Snapshot(), before);
            EXPECT_TRUE(note.setAside.empty());
        } else {
            ASSERT_EQ(note.setAside.size(), 1u);
            EXPECT_EQ(note.setAside[0].name, Item(c.setAsideItem));
            EXPECT_TRUE(ReadFileBytes(note.setAside[0].file).has_value());
            // Removed so that the data folder is clean for the cases that follow.
            RemoveFile(note.setAside[0].file);
            EXPECT_EQ(settings->ReadList(L"Alarms"), expected) << "saved without it at once";
        }
        EXPECT_TRUE(shown.empty()) << "nothing is shown while the list loads";

        // A save keeps every timer and adds none.
        store.List().Add(added);
        store.SaveTimerList();
        End();
        // The new line belongs at the end, although its 30 seconds are the shortest: loading and
        // saving keep the list's order and don't sort.
        expected.push_back(added);

        auto next = Start();
        ManualIntervalTimer nextLazySave;
        TimerListStore nextStore(nextLazySave, next.get());
        nextStore.LoadTimerList();
        EXPECT_EQ(nextStore.List().Lines(), expected);
        // Whatever was wrong is settled after one save, and the second start has nothing left to
        // report.
        EXPECT_TRUE(nextStore.TakeLoadNote().Empty());
        // Saving what was loaded changes nothing.
        const std::string saved = Snapshot();
        nextStore.SaveTimerList();
        EXPECT_EQ(Snapshot(), saved);
    }
    SetApplicationExceptionHandler(nullptr);
}

// The generated names end in Ini or Registry, so a failure tells the back end at once.
INSTANTIATE_TEST_SUITE_P(TimerListStore, DamagedStore, ::testing::Values(Back::Registry, Back::Ini),
                         [](const auto& info) { return info.param == Back::Ini ? "Ini" : "Registry"; });

TEST_F(TimerListStoreTest, NothingIsSavedBeforeTheListHasLoaded) {
    Store({CountdownLine(60, L"one"), CountdownLine(120, L"two")});
    const auto stored = backend_->Values();
    // An exit before the load saves nothing: the list never read the stored one.
    List().Add(CountdownLine(5, L"not loaded"));
    store_->SaveTimerList();
    EXPECT_EQ(backend_->Values(), stored);
    store_->LoadTimerList();
    // The line added before the load is gone too: loading replaces the list and doesn't merge into
    // it.
    EXPECT_EQ(Labels(List()), (std::vector<std::wstring>{L"one", L"two"}));
}

// One start after a stored item got a type the program never writes: what the registry can hold.
struct WrongType {
    // Also used as part of the expected file name, so the texts must match the type names the
    // store writes.
    const char* what;
    RawSettingValue value;
};
// The strings with a length keep their zero bytes, where a plain literal would end at the first
// one. The QWORD is put together low half first, so 7 and 1 make 4294967303. The last entry has no
// known name and appears by its decimal number, 0x1234 being 4660.
const WrongType kWrongTypes[] = {
    {"REG_DWORD", {4, Dword(42)}},
    {"REG_BINARY", {3, std::string("\x01\x00\xFF", 3)}},
    {"REG_QWORD", {11, Dword(7) + Dword(1)}},
    {"REG_MULTI_SZ", {7, std::string("a\0b\0\0\0\0\0", 8)}},
    {"REG_NONE", {0, ""}},
    {"REG_DWORD_BIG_ENDIAN", {5, std::string("\0\0\0\x2A", 4)}},
    {"type 4660", {0x1234, "x"}},
};

TEST_F(TimerListStoreTest, AValueOfAnyWrongTypeIsSetAsideOnceAndEveryOtherTimerStays) {
    ScratchFolder data;
    DataFolderAt dataFolder(data.Path());
    for (const WrongType& c : kWrongTypes) {
        SCOPED_TRACE(c.what);
        Store({CountdownLine(60, L"one"), CountdownLine(120, L"two"), CountdownLine(180, L"three")});
        backend_->WriteRaw(L"AlarmsList1", c.value);
        store_->LoadTimerList();
        EXPECT_EQ(Labels(List()), (std::vector<std::wstring>{L"one", L"three"}));

        LoadNote note = store_->TakeLoadNote();
        EXPECT_TRUE(note.errors.empty());
        ASSERT_EQ(note.setAside.size(), 1u);
        const SetAsideItem& item = note.setAside[0];
        EXPECT_EQ(item.name, L"AlarmsList1");
        EXPECT_EQ(item.file, data.File(L"Set aside AlarmsList1 (" + Utf8ToWide(c.what) + L").bin"));
        // The file gets the raw bytes, not a readable form, so nothing of the value is lost. For
        // REG_NONE that is an empty file, which still has to exist.
        EXPECT_EQ(ReadFileBytes(item.file), c.value.bytes) << "the value's bytes as stored";
        const std::wstring text = SetAsideText(note.setAside);
        EXPECT_NE(text.find(L"\u201cAlarmsList1\u201d"), std::wstring::npos) << WideToUtf8(text);
        EXPECT_NE(text.find(L"\u201c" + item.file + L"\u201d"), std::wstring::npos) << WideToUtf8(text);
        EXPECT_NE(text.find(L"The other timers are fine."), std::wstring::npos) << WideToUtf8(text);

        // Gone from the store, which holds the other two; the next start has nothing to tell.
        EXPECT_EQ(Stored(), List().Lines());
        EXPECT_EQ(backend_->ReadInteger(L"AlarmsListCount"), 2);
        // "three" moved from item 2 to item 1 when the list was saved without the damaged one, so
        // the old last item must go and the count drops to 2.
        EXPECT_FALSE(backend_->ValueExists(L"AlarmsList2"));
        ManualIntervalTimer nextTimer;
        TimerListStore next(nextTimer, settings_.get());
        next.LoadTimerList();
        EXPECT_EQ(Labels(next.List()), (std::vector<std::wstring>{L"one", L"three"}));
        EXPECT_TRUE(next.TakeLoadNote().Empty());
        RemoveFile(item.file);
    }
}

TEST_F(TimerListStoreTest, SeveralValuesGoInOneNoteAndNoEarlierFileIsWrittenOver) {
    ScratchFolder data;
    DataFolderAt dataFolder(data.Path());
    const std::wstring earlier = data.File(L"Set aside AlarmsList0 (REG_DWORD).bin");
    // Takes the name the first value would get, to force a clash.
    ASSERT_TRUE(WriteFileAtomic(earlier, "kept"));
    Store({CountdownLine(60, L"one"), CountdownLine(120, L"two"), CountdownLine(180, L"three")});
    backend_->WriteInteger(L"AlarmsList0", 1);
    backend_->WriteRaw(L"AlarmsList2", {3, "\x02"});
    store_->LoadTimerList();
    EXPECT_EQ(Labels(List()), std::vector<std::wstring>{L"two"});
    LoadNote note = store_->TakeLoadNote();
    ASSERT_EQ(note.setAside.size(), 2u);
    // The number goes before the extension, and the earlier file keeps its content.
    EXPECT_EQ(note.setAside[0].file, data.File(L"Set aside AlarmsList0 (REG_DWORD) 2.bin"));
    EXPECT_EQ(ReadFileBytes(note.setAside[0].file), Dword(1));
    EXPECT_EQ(ReadFileBytes(earlier), "kept");
    EXPECT_EQ(ReadFileBytes(note.setAside[1].file), "\x02");
    const std::wstring text = SetAsideText(note.setAside);
    // One value is reported with its full file path; with two, the text lists the names together
    // and gives the folder instead.
    EXPECT_NE(text.find(L"AlarmsList0, AlarmsList2"), std::wstring::npos) << WideToUtf8(text);
    EXPECT_NE(text.find(L"\u201c" + data.Path() + L"\\\u201d"), std::wstring::npos) << WideToUtf8(text);
    EXPECT_EQ(Stored(), List().Lines());
}

TEST_F(TimerListStoreTest, AValueThatCannotBeSetAsideStaysInTheStoreAndIsReported) {
    ScratchFolder data;
    // The data folder's place is taken by a file: nothing can be written there.
    ASSERT_TRUE(WriteFileAtomic(data.File(L"taken"), ""));
    DataFolderAt dataFolder(data.File(L"taken"));
    Store({CountdownLine(60, L"one"), CountdownLine(120, L"two")});
    backend_->WriteInteger(L"AlarmsList1", 42);
    const auto stored = backend_->Values();
    store_->LoadTimerList();
    EXPECT_EQ(Labels(List()), std::vector<std::wstring>{L"one"});
    LoadNote note = store_->TakeLoadNote();
    EXPECT_TRUE(note.setAside.empty());
    ASSERT_EQ(note.errors.size(), 1u);
    EXPECT_NE(note.errors[0].find(L"AlarmsList1"), std::wstring::npos);
    // Nothing is removed from the store until its copy is on disk; with the copy failing, the
    // value must stay where it was.
    EXPECT_EQ(backend_->Values(), stored);
    // Saves write around it, as before.
    List().Add(CountdownLine(5, L"added"));
    store_->SaveTimerList();
    // std::get throws if the save had replaced the number with a text, so this checks the type as
    // well as the value.
    EXPECT_EQ(std::get<int32_t>(backend_->Values().at(L"AlarmsList1")), 42);
}

TEST(SortTimerList, TimeKeysAreCountdownsOrDistanceFromNow) {
    ManualClock clock(kNow);
    TimerList list;
    list.Assign({DateLine(kNow.AddSeconds(600), L"due in 10 min"), CountdownLine(300, L"5 min countdown"),
                 DateLine(kNow.AddSeconds(-120), L"due 2 min ago")});
    // The keys are 600, 300 and 120 seconds. A date in the past counts by its distance, so the
    // alarm of two minutes ago comes first.
    EXPECT_TRUE(SortTimerList(list, ArrangeBy::TimeAscending));
    EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"due 2 min ago", L"5 min countdown", L"due in 10 min"}));
    EXPECT_TRUE(SortTimerList(list, ArrangeBy::TimeDescending));
    EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"due in 10 min", L"5 min countdown", L"due 2 min ago"}));

    // The keys follow the clock: 16 minutes on, the past date is the farthest.
    clock.Advance(16 * 60 * 1000);
    // 960 seconds later the first date lies 360 seconds back and the past one 1080, while the
    // countdown keeps its 300.
    EXPECT_TRUE(SortTimerList(list, ArrangeBy::TimeAscending));
    EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"5 min countdown", L"due in 10 min", L"due 2 min ago"}));
}

TEST(SortTimerList, TiesAndLabelsCompareCodeUnitsInTheOrdersDirection) {
    // By code unit A is 65, B is 66 and a is 97, so capitals come before small letters. The time
    // and label orders turn the labels round with their direction, but both next-alarm orders give
    // a, B, A here.
    struct Case {
        int arrangeBy;
        std::vector<std::wstring> expected;
    } cases[] = {
        {ArrangeBy::TimeAscending, {L"A", L"B", L"a"}},      {ArrangeBy::TimeDescending, {L"a", L"B", L"A"}},
        {ArrangeBy::LabelAscending, {L"A", L"B", L"a"}},     {ArrangeBy::LabelDescending, {L"a", L"B", L"A"}},
        {ArrangeBy::NextAlarmAscending, {L"a", L"B", L"A"}}, {ArrangeBy::NextAlarmDescending, {L"a", L"B", L"A"}},
    };
    for (const Case& c : cases) {
        // Disabled timers with equal time keys: only the labels decide ("B" < "a" by code unit).
        TimerList list;
        list.Assign({CountdownLine(60, L"B"), CountdownLine(60, L"a"), CountdownLine(60, L"A")});
        SortTimerList(list, c.arrangeBy, kNow);
        EXPECT_EQ(Labels(list), c.expected) << c.arrangeBy;
    }
}

TEST(SortTimerList, NextAlarmPutsEnabledTimersFirstInBothDirections) {
    TimerList list;
    list.Assign({CountdownLine(30, L"off, short"), CountdownLine(300, L"on, 5 min", true),
                 DateLine(kNow.AddSeconds(120), L"on, 2 min", true), CountdownLine(900, L"off, long")});
    SortTimerList(list, ArrangeBy::NextAlarmAscending, kNow);
    // The enabled timers compare by the time left, 120 against 300 seconds, and the disabled ones
    // by their countdowns, 30 against 900. The direction turns each group round but never puts a
    // disabled timer ahead of an enabled one.
    EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"on, 2 min", L"on, 5 min", L"off, short", L"off, long"}));
    SortTimerList(list, ArrangeBy::NextAlarmDescending, kNow);
    EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"on, 5 min", L"on, 2 min", L"off, long", L"off, short"}));
    EXPECT_GT(CompareByNextAlarm(list.Line(3), list.Line(0), ArrangeBy::NextAlarmDescending, kNow), 0);
}

TEST(SortTimerList, SelectionFollowsItsLineAndAnUnchangedOrderIsLeftAlone) {
    TimerList list;
    list.Assign({CountdownLine(300, L"c"), CountdownLine(100, L"a"), CountdownLine(200, L"b")});
    list.SetItemIndex(0);
    int resets = 0;
    // The comparison adds 1 for a Reset and 0 for other kinds, so selection reports don't count.
    list.SetOnChange([&](const TimerList::Change& c) { resets += c.kind == Kind::Reset; });

    EXPECT_TRUE(SortTimerList(list, ArrangeBy::TimeAscending, kNow));
    EXPECT_EQ(Labels(list), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(resets, 1);

    // Returns false and sends no report when the order already fits, which saves listeners a
    // rebuild and the selection a detour.
    EXPECT_FALSE(SortTimerList(list, ArrangeBy::TimeAscending, kNow));
    EXPECT_EQ(resets, 1);

    // Equal lines keep their places, so sorting twice never swaps them back and forth.
    list.Assign({CountdownLine(60, L"same"), CountdownLine(60, L"same"), CountdownLine(10, L"x")});
    list.SetItemIndex(1);
    SortTimerList(list, ArrangeBy::TimeAscending, kNow);
    // "x" moves to the front and the two equal lines follow in their old order, so the second of
    // them goes from 1 to 2. An unstable sort could leave the selection on its twin.
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_FALSE(SortTimerList(list, ArrangeBy::NextAlarmAscending, kNow));
}

} // namespace
