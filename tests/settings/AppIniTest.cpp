/*
 * Tests TAppIni, the typed settings and list store, over a registry-like back end held in memory
 * and over an INI file on disk. Rules common to both run as parameterised tests; the rest cover
 * one mode each. A StoredList filled by ReadList acts as a shadow of what is stored, and passing
 * it to WriteList limits the save to differences. The doubles record writes, refuse reads or
 * writes and count batches, and many tests compare the outcome with a twin store written in full.
 * The last part checks the wake timer decision against a fake machine hive.
 */
#include "settings/AppIni.h"
#include "settings/IniSettings.h"
#include "settings/MemorySettings.h"
#include "support/AppError.h"
#include "tests/settings/RecordingSettings.h"
#include "support/Encoding.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>

namespace {

using List = std::vector<std::wstring>;

// The disk, with writes counted and reads or writes refused on request.
class TestFileStore : public IniFileStore {
public:
    // Kept outside the store because TAppIni takes ownership of the store itself. The test can
    // still flip the refusals and read the count, and one count spans several openings of the same
    // file.
    struct State {
        int writes = 0;
        bool refuseReads = false;
        bool refuseWrites = false;
    };
    explicit TestFileStore(State& state) : state_(state) {}
    bool Exists(const std::wstring& path) override { return disk_.Exists(path); }
    // A refused read gives nullopt while Exists still answers from the disk, so the file looks
    // present but unreadable, which is a different case from a missing one.
    std::optional<std::string> Read(const std::wstring& path) override {
        return state_.refuseReads ? std::nullopt : disk_.Read(path);
    }
    // The refusal comes before the count, so writes holds only the attempts that were passed on to
    // the disk.
    bool Write(const std::wstring& path, std::string_view bytes) override {
        if (state_.refuseWrites) return false;
        ++state_.writes;
        return disk_.Write(path, bytes);
    }
    void RemoveStaleTemporaries(const std::wstring& path) override { disk_.RemoveStaleTemporaries(path); }

private:
    State& state_;
    DiskIniFileStore disk_;
};

// A missing file yields a marker text, so a comparison fails with a readable message instead of
// using an empty optional.
std::string Bytes(const std::wstring& path) {
    return ReadFileBytes(path).value_or("<missing>");
}

// The stored names are spelled out here rather than taken from TAppIni, so a change to the naming,
// which would orphan existing lists, makes the tests fail.
std::wstring ListItem(int i) {
    return L"AlarmsList" + std::to_wstring(i);
}

// ---- Semantics shared by both back ends ----

enum class Mode { Registry, Ini };

class BothModes : public ::testing::TestWithParam<Mode> {
protected:
    // Without a switch to a file, TAppIni works on the back end it was given, which stands for
    // registry mode. The folder is declared before ini, so ini is destroyed first, while its
    // folder object still exists.
    BothModes() : ini(std::make_unique<MemorySettingsBackend>()) {
        if (GetParam() == Mode::Ini) ini.UseIniFile(dir.File(L"Data.ini"));
    }
    ScratchFolder dir;
    TAppIni ini;
};

TEST_P(BothModes, ValuesRoundTripAndAbsentValuesGiveTheFallback) {
    EXPECT_TRUE(ini.ReadBool(L"TMainFormVisible", true));
    EXPECT_EQ(ini.ReadInteger(L"SnoozeTime", 540), 540);
    EXPECT_EQ(ini.ReadString(L"DefaultSoundName", L"Glow"), L"Glow");
    EXPECT_FALSE(ini.ValueExists(L"SnoozeTime"));

    ini.WriteBool(L"TMainFormVisible", false);
    // Written as a difference because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal has its type.
    ini.WriteInteger(L"SnoozeTime", -2147483647 - 1);
    // The text holds an equals sign, a semicolon and characters outside ASCII, which an INI line
    // must give back unchanged although the first two also have a meaning in the INI syntax.
    ini.WriteString(L"DefaultSoundName", L"Ünïcödé = ⏰ ;x");
    ini.WriteString(L"Empty", L"");
    EXPECT_FALSE(ini.ReadBool(L"TMainFormVisible", true));
    EXPECT_EQ(ini.ReadInteger(L"SnoozeTime", 540), -2147483647 - 1);
    EXPECT_EQ(ini.ReadString(L"DefaultSoundName", L"Glow"), L"Ünïcödé = ⏰ ;x");
    // A stored empty text counts as a value: the fallback is for absent names only.
    EXPECT_EQ(ini.ReadString(L"Empty", L"fallback"), L"");

    ini.DeleteValue(L"SnoozeTime");
    EXPECT_FALSE(ini.ValueExists(L"SnoozeTime"));
    EXPECT_EQ(ini.ReadInteger(L"SnoozeTime", 540), 540);
    EXPECT_TRUE(ini.ValueExists(L"Empty"));
    // Deleting a name that does not exist must pass quietly.
    ini.DeleteValue(L"NeverWritten");
}

struct ListCase {
    const char* what;
    std::vector<std::pair<int, std::wstring>> stored; // item index, text; -1 is the count
    List written;                                     // written over the stored list (none: only read)
    // Needed beside the list itself, since an empty list is also something to write: with false,
    // the stored items are only read.
    bool write;
    List read;
    std::vector<int> existingItems; // item indices that exist afterwards
};

// A write clears old items upwards from its new end and stops at the first missing index. With
// items 3 and 5 stored, writing three items deletes 3, finds no 4 and leaves 5 behind. In the case
// of two items over 0, 1 and 3, index 2 is missing already, so 3 stays. Such leftovers do no harm
// to reading, because the new count ends before them.
const ListCase kListCases[] = {
    {"3 over 5",
     {{-1, L"5"}, {0, L"a"}, {1, L"b"}, {2, L"c"}, {3, L"d"}, {4, L"e"}},
     {L"x", L"y", L"z"},
     true,
     {L"x", L"y", L"z"},
     {0, 1, 2}},
    {"stale run stops at the first gap",
     {{-1, L"6"}, {3, L"d"}, {5, L"f"}},
     {L"x", L"y", L"z"},
     true,
     {L"x", L"y", L"z"},
     {0, 1, 2, 5}},
    {"empty list over 2", {{-1, L"2"}, {0, L"a"}, {1, L"b"}}, {}, true, {}, {}},
    // A missing item is skipped: an empty text would read as a timer.
    {"count 4 with item 2 missing",
     {{-1, L"4"}, {0, L"a"}, {1, L"b"}, {3, L"d"}},
     {},
     false,
     {L"a", L"b", L"d"},
     {0, 1, 3}},
    {"shorter list over a gap",
     {{-1, L"4"}, {0, L"a"}, {1, L"b"}, {3, L"d"}},
     {L"x", L"y"},
     true,
     {L"x", L"y"},
     {0, 1, 3}},
    // A count that is no sane number reads the items that are there, gaps skipped.
    {"negative count", {{-1, L"-3"}, {0, L"a"}, {2, L"c"}}, {}, false, {L"a", L"c"}, {0, 2}},
    {"absent count", {{0, L"a"}, {1, L"b"}}, {}, false, {L"a", L"b"}, {0, 1}},
    {"count 0 is trusted", {{-1, L"0"}, {0, L"a"}}, {}, false, {}, {0}},
    {"count 0 written over a stale run", {{-1, L"0"}, {0, L"a"}, {1, L"b"}}, {}, true, {}, {}},
};

TEST_P(BothModes, ListsRemoveStaleItemsAndSkipMissingItems) {
    for (const auto& c : kListCases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so whatever the previous one left must go first. Eight names
        // cover the indexes used in the table.
        for (int i = 0; i < 8; ++i) ini.DeleteValue(ListItem(i));
        ini.DeleteValue(L"AlarmsListCount");
        for (const auto& [index, text] : c.stored) {
            if (index < 0)
                ini.WriteInteger(L"AlarmsListCount", std::stoi(text));
            else
                ini.WriteString(ListItem(index), text);
        }
        if (c.write) {
            ini.WriteList(L"Alarms", c.written);
            EXPECT_EQ(ini.ReadInteger(L"AlarmsListCount", -1), static_cast<int>(c.written.size()));
        }
        EXPECT_EQ(ini.ReadList(L"Alarms"), c.read);
        std::vector<int> existing;
        for (int i = 0; i < 8; ++i)
            if (ini.ValueExists(ListItem(i))) existing.push_back(i);
        EXPECT_EQ(existing, c.existingItems);
    }
}

// The count cannot be used as a loop limit or an allocation size as it stands. Three values are
// stored in all, the count included, and the test accepts no more items than that.
TEST_P(BothModes, DamagedHugeCountReadsNoMoreItemsThanAreStored) {
    ini.WriteInteger(L"AlarmsListCount", 2000000000);
    ini.WriteString(ListItem(0), L"a");
    ini.WriteString(ListItem(1), L"b");
    List items = ini.ReadList(L"Alarms");
    ASSERT_GE(items.size(), 2u);
    EXPECT_LE(items.size(), 3u);
    EXPECT_EQ(items[0], L"a");
    EXPECT_EQ(items[1], L"b");
}

// The generator gives the two runs readable names in the test report instead of numbers.
INSTANTIATE_TEST_SUITE_P(Settings, BothModes, ::testing::Values(Mode::Registry, Mode::Ini),
                         [](const auto& info) { return info.param == Mode::Ini ? "Ini" : "Registry"; });

// In this mode values have a type: the text 300 is not parsed as a number, although the INI file,
// which holds only text, would read it as one. The caller gets an error rather than a default that
// hides the damaged value.
TEST(RegistryMode, ValueOfAnotherTypeThrowsInsteadOfGivingTheFallback) {
    auto backend = std::make_unique<MemorySettingsBackend>();
    backend->WriteString(L"SnoozeTime", L"300");
    TAppIni ini(std::move(backend));
    EXPECT_THROW(ini.ReadInteger(L"SnoozeTime", 540), AppError);
    EXPECT_THROW(ini.ReadBool(L"SnoozeTime", true), AppError);
}

// ---- Saves through a shadow write what changed ----

TEST(StoredList, ASaveWritesWhatChangedAndLeavesWhatAFullWriteWould) {
    using Log = std::vector<std::wstring>;
    // The same history twice: written through the shadow, and written whole each time.
    auto recording = std::make_unique<RecordingSettingsBackend>();
    // Taken before the pointer is moved into TAppIni. The object stays where it is, so the
    // reference is good for as long as shadowed lives.
    RecordingSettingsBackend& log = *recording;
    TAppIni shadowed(std::move(recording));
    auto wholeBackend = std::make_unique<MemorySettingsBackend>();
    const MemorySettingsBackend& wholeValues = *wholeBackend;
    TAppIni whole(std::move(wholeBackend));
    for (TAppIni* s : {&shadowed, &whole}) {
        s->WriteList(L"Alarms", {L"a", L"b", L"c", L"d", L"e", L"f"});
        s->WriteList(L"Alarms", {L"a", L"b", L"c", L"d", L"e"}); // one stale item left behind below
        // The second write removed item 5, so this item lies behind a gap. Neither way of saving
        // reaches it, and it must still be present in both stores at each comparison below.
        s->WriteString(ListItem(6), L"stale");
    }
    StoredList shadow;
    EXPECT_EQ(shadowed.ReadList(L"Alarms", shadow).items, (List{L"a", L"b", L"c", L"d", L"e"}));
    log.log.clear();

    // The steps run in order through one shadow, so each list is compared with the one above it.
    // Going from five items to three writes the count and deletes 3 and 4, with 0 to 2 untouched.
    // The comparison is by index, which is why swapping two items costs two writes and leaves the
    // count alone.
    struct Step {
        const char* what;
        List items;
        Log writes;
    } const steps[] = {
        {"unchanged", {L"a", L"b", L"c", L"d", L"e"}, {}},
        {"one line changed", {L"a", L"b", L"C", L"d", L"e"}, {L"write AlarmsList2"}},
        {"shrunk", {L"a", L"b", L"C"}, {L"write AlarmsListCount", L"delete AlarmsList3", L"delete AlarmsList4"}},
        {"grown", {L"a", L"b", L"C", L"n"}, {L"write AlarmsListCount", L"write AlarmsList3"}},
        {"two swapped", {L"b", L"a", L"C", L"n"}, {L"write AlarmsList0", L"write AlarmsList1"}},
        {"emptied",
         {},
         {L"write AlarmsListCount", L"delete AlarmsList0", L"delete AlarmsList1", L"delete AlarmsList2",
          L"delete AlarmsList3"}},
        {"empty again", {}, {}},
        {"refilled", {L"z"}, {L"write AlarmsListCount", L"write AlarmsList0"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        log.log.clear();
        shadowed.WriteList(L"Alarms", step.items, shadow);
        whole.WriteList(L"Alarms", step.items);
        EXPECT_EQ(log.log, step.writes);
        // The short log alone would not prove the save right, so the whole store is compared with
        // the one written in full.
        EXPECT_EQ(log.Values(), wholeValues.Values());
    }
}

TEST(StoredList, AFailedWriteIsNotTakenForStoredAndAChangeBehindItsBackIsWrittenAgain) {
    auto recording = std::make_unique<RecordingSettingsBackend>();
    RecordingSettingsBackend& log = *recording;
    TAppIni settings(std::move(recording));
    settings.WriteList(L"Alarms", {L"a", L"b", L"c"});
    StoredList shadow;
    settings.ReadList(L"Alarms", shadow);

    log.refused = {ListItem(1)};
    // The call ends with the store partly new and partly old. If the shadow already held the new
    // list at this point, the retry would find no difference and the missing items would never be
    // written.
    EXPECT_THROW(settings.WriteList(L"Alarms", {L"A", L"B", L"C"}, shadow), AppError);
    log.refused.clear();
    log.log.clear();
    settings.WriteList(L"Alarms", {L"A", L"B", L"C"}, shadow);
    // Item 0 was stored before the failure, but nothing after a failure is trusted.
    EXPECT_EQ(log.log, (std::vector<std::wstring>{L"write AlarmsListCount", L"write AlarmsList0", L"write AlarmsList1",
                                                  L"write AlarmsList2"}));
    EXPECT_EQ(settings.ReadList(L"Alarms"), (List{L"A", L"B", L"C"}));

    // The list removed by hand while the program runs: the count tells, and all is written again.
    settings.DeleteValue(L"AlarmsListCount");
    settings.DeleteValue(ListItem(1));
    settings.WriteList(L"Alarms", {L"A", L"B", L"C"}, shadow);
    EXPECT_EQ(settings.ReadList(L"Alarms"), (List{L"A", L"B", L"C"}));
}

// A list longer than one read batch: every item lands at its own index (an unreadable one past
// the first batch too), and a save after the reading writes only the item that changed.
TEST(StoredList, ALongListReadsInBatchesAndSavesOnlyWhatChanged) {
    auto recording = std::make_unique<RecordingSettingsBackend>();
    RecordingSettingsBackend& log = *recording;
    TAppIni settings(std::move(recording));
    List items;
    for (int i = 0; i < 5000; ++i) items.push_back(L"timer " + std::to_wstring(i));
    settings.WriteList(L"Alarms", items);
    // Goes straight to the back end and replaces the text by a number, a type the list cannot
    // read. The item then counts as unreadable instead of missing.
    log.WriteInteger(ListItem(4097), 7);
    StoredList shadow;
    ListReading reading = settings.ReadList(L"Alarms", shadow);
    List expected = items;
    // From this position on, list positions run one behind the stored indexes: position 4097 now
    // holds the text of item 4098.
    expected.erase(expected.begin() + 4097);
    EXPECT_EQ(reading.items, expected);
    EXPECT_EQ(reading.unreadable, (std::vector<size_t>{4097}));

    expected[4500] = L"changed";
    log.log.clear();
    settings.WriteList(L"Alarms", expected, shadow);
    // Item 4500 of the list is stored at 4501: the unreadable value keeps its place before it.
    EXPECT_EQ(log.log, (std::vector<std::wstring>{L"write AlarmsList4501"}));
}

TEST(StoredList, UnreadableItemsKeepTheirPlacesAndTheOthersAreStoredAroundThem) {
    auto backend = std::make_unique<MemorySettingsBackend>();
    MemorySettingsBackend& values = *backend;
    TAppIni settings(std::move(backend));
    settings.WriteList(L"Alarms", {L"a", L"b", L"c", L"d"});
    values.WriteInteger(ListItem(1), 7);
    values.WriteInteger(ListItem(3), 9);
    StoredList shadow;
    ListReading reading = settings.ReadList(L"Alarms", shadow);
    EXPECT_EQ(reading.items, (List{L"a", L"c"}));
    EXPECT_EQ(reading.errors.size(), 2u);
    EXPECT_TRUE(shadow.HasUnreadableItems());
    // Without a shadow there is nothing to remember the unreadable places, and a later save could
    // overwrite them, so the plain reading throws.
    EXPECT_THROW(settings.ReadList(L"Alarms"), AppError);

    // The cases run in a row through the same shadow. Indexes 1 and 3 are occupied, so three items
    // go to 0, 2 and 4 and the count becomes 5. With one item or none the count stays at 4,
    // because a smaller one would put the unreadable item 3 outside the list.
    struct Case {
        List items;
        std::vector<std::pair<int, std::wstring>> texts; // index, text; the others hold 7 and 9
        int count;
    } const cases[] = {
        {{L"x", L"y", L"z"}, {{0, L"x"}, {2, L"y"}, {4, L"z"}}, 5},
        {{L"x"}, {{0, L"x"}}, 4}, // index 2 becomes a gap, skipped when read
        {{}, {}, 4},
    };
    for (const Case& c : cases) {
        settings.WriteList(L"Alarms", c.items, shadow);
        EXPECT_EQ(settings.ReadInteger(L"AlarmsListCount", -1), c.count);
        EXPECT_EQ(values.ReadInteger(ListItem(1)), 7);
        EXPECT_EQ(values.ReadInteger(ListItem(3)), 9);
        for (const auto& [index, text] : c.texts) EXPECT_EQ(settings.ReadString(ListItem(index), L""), text);
        // A new shadow reads the result from the store, independently of the one used for saving.
        StoredList next;
        EXPECT_EQ(settings.ReadList(L"Alarms", next).items, c.items);
    }
}

// ---- The early reading of a long list ----

// Reads lists of 1,000 items or more early, and counts the batches it reads.
class EarlyReadingBackend : public RecordingSettingsBackend {
public:
    bool PrefersBackgroundRead(size_t items) override { return items >= 1000; }
    std::vector<TextRead> ReadStrings(const std::vector<std::wstring>& names) override {
        ++batches;
        return RecordingSettingsBackend::ReadStrings(names);
    }
    // Atomic because the early reading may call ReadStrings on another thread while the test looks
    // at the count.
    std::atomic<int> batches{0};
};

// Whatever PrefetchList has already picked up, ReadList must give the store as it stands at the
// time of the call. A change to item 3 in between must therefore show, even if the old text had
// been read before it.
TEST(EarlyReading, GivesTheStoreAsItIsWhenTheListIsRead) {
    struct Case {
        const char* what;
        int items;
        std::function<void(TAppIni&)> between; // after PrefetchList, before ReadList
        std::wstring item3;                    // what ReadList gives at index 3
        bool gap = false;                      // a missing item: a save moves the rest up
    } const cases[] = {
        {"taken as read", 3000, {}, L"timer 3"},
        {"a write between", 3000, [](TAppIni& s) { s.WriteString(ListItem(3), L"changed"); }, L"changed"},
        {"a deletion between", 3000, [](TAppIni& s) { s.DeleteValue(ListItem(3)); }, L"timer 4", true},
        {"a short list, read where it is loaded", 10, {}, L"timer 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto recording = std::make_unique<EarlyReadingBackend>();
        EarlyReadingBackend& backend = *recording;
        TAppIni settings(std::move(recording));
        List items;
        for (int i = 0; i < c.items; ++i) items.push_back(L"timer " + std::to_wstring(i));
        settings.WriteList(L"Alarms", items);
        // Written after the list and directly to the back end, so the last index, 2999 or 9, is
        // unreadable. The error has to come through the early reading just as it does through a
        // normal one.
        backend.WriteInteger(ListItem(c.items - 1), 7); // a damaged item reads as today: an error
        settings.PrefetchList(L"Alarms");
        // Only the short list allows this check: for a long one the number of batches read by now
        // depends on timing.
        if (c.items < 1000) {
            EXPECT_EQ(backend.batches, 0) << "no reading begun for a short list";
        }
        if (c.between) c.between(settings);

        StoredList shadow;
        ListReading reading = settings.ReadList(L"Alarms", shadow);
        // Stops the test here if the list is too short, before index 3 is used.
        ASSERT_GT(reading.items.size(), 3u);
        EXPECT_EQ(reading.items[3], c.item3);
        EXPECT_EQ(reading.unreadable, (std::vector<size_t>{size_t(c.items - 1)}));
        // Built from the MemorySettingsBackend part of the same store, so it has the same values
        // but no early reading, and serves as the reference.
        TAppIni plain(std::make_unique<MemorySettingsBackend>(backend));
        StoredList plainShadow;
        EXPECT_EQ(reading.items, plain.ReadList(L"Alarms", plainShadow).items);

        // The shadow came with the reading: a save writes only the changed line.
        if (c.gap) continue;
        // Without a gap, positions and stored indexes agree up to the damaged last item, so a
        // change at position 0 may touch AlarmsList0 only. After a deletion the later items would
        // all move to a lower index and be written again.
        List changed = reading.items;
        changed[0] = L"first changed";
        backend.log.clear();
        settings.WriteList(L"Alarms", changed, shadow);
        EXPECT_EQ(backend.log, (std::vector<std::wstring>{L"write AlarmsList0"}));
    }
}

TEST(EarlyReading, IsNotTakenForAnotherListAndEndsWithAStoreThatEndsFirst) {
    TAppIni settings(std::make_unique<EarlyReadingBackend>());
    // Long enough to pass the limit of 1,000 items, so an early reading is begun.
    settings.WriteList(L"Alarms", List(5000, L"timer"));
    settings.WriteList(L"Other", {L"x"});
    settings.PrefetchList(L"Alarms");
    EXPECT_EQ(settings.ReadList(L"Other"), List{L"x"});
    // The store ends with the reading under way: it is stopped and waited for, nothing is left behind.
}

// ---- The INI file ----

class IniFile : public ::testing::Test {
protected:
    // Each call acts as a new program start on the same path. The registry is copied, so changes
    // made through the result do not reach the caller's object, while the file state is shared and
    // its write count goes on across starts.
    std::unique_ptr<TAppIni> Open(MemorySettingsBackend* registry = nullptr) {
        auto backend = std::make_unique<MemorySettingsBackend>();
        if (registry) *backend = *registry;
        auto ini = std::make_unique<TAppIni>(std::move(backend), nullptr, std::make_unique<TestFileStore>(files));
        ini->UseIniFile(path);
        return ini;
    }
    // Writes past the test store, so preparing a file neither counts as a write nor fails when
    // writes are refused.
    void Store(std::string_view bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)); }

    ScratchFolder dir;
    // Uses dir, so it must stay declared after it: members are initialised in the order of their
    // declaration.
    std::wstring path = dir.File(L"Data.ini");
    TestFileStore::State files;
};

TEST_F(IniFile, NumbersAndBooleansFollowTheStoredText) {
    struct Case {
        const char* text;
        std::optional<int> number; // nullopt: not an integer, the fallback is read
    };
    // The whole text must be a number within the range of an int. A leading blank is accepted, but
    // 12abc is not read as 12, and 99999999999 is too large and gives the fallback. The word true
    // is no boolean either, since booleans are read through the number.
    const Case cases[] = {{"0", 0},    {"1", 1},      {"7", 7},    {"-1", -1},   {" 12", 12},        {"", {}},
                          {"abc", {}}, {"12abc", {}}, {"1.5", {}}, {"true", {}}, {"99999999999", {}}};
    std::string file = "\xEF\xBB\xBF[Main]\r\n";
    for (size_t i = 0; i < std::size(cases); ++i) file += "V" + std::to_string(i) + "=" + cases[i].text + "\r\n";
    Store(file);
    auto ini = Open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::wstring name = L"V" + std::to_wstring(i);
        const auto& n = cases[i].number;
        EXPECT_EQ(ini->ReadInteger(name, 540), n.value_or(540));
        // Read with both fallbacks, because a single one could agree with the stored value by
        // chance.
        EXPECT_EQ(ini->ReadBool(name, true), n ? *n != 0 : true);
        EXPECT_EQ(ini->ReadBool(name, false), n ? *n != 0 : false);
        // Text that is no number is still there as a string, and the empty value gives an empty
        // text, not the fallback.
        EXPECT_EQ(ini->ReadString(name, L"fallback"), Utf8ToWide(cases[i].text));
    }
}

TEST_F(IniFile, EveryWriteIsOnDiskAtOnceWhileDeletionWaitsForTheNextWrite) {
    auto ini = Open();
    EXPECT_FALSE(FileExists(path)) << "loading a missing file creates nothing";
    ini->WriteInteger(L"SnoozeTime", 300);
    ini->WriteBool(L"StayOnTop", true);
    ini->WriteString(L"DefaultSoundName", L"Bells");
    EXPECT_EQ(Bytes(path), "\xEF\xBB\xBF[Main]\r\nSnoozeTime=300\r\nStayOnTop=1\r\nDefaultSoundName=Bells\r\n");
    EXPECT_EQ(files.writes, 3);

    // The deletion takes effect in memory at once but causes no file write, so the old line is
    // still on disk until the next value is written.
    ini->DeleteValue(L"StayOnTop");
    EXPECT_FALSE(ini->ValueExists(L"StayOnTop"));
    EXPECT_EQ(files.writes, 3);
    EXPECT_NE(Bytes(path).find("StayOnTop"), std::string::npos);

    ini->WriteBool(L"StayOnTop", false);
    // The deleted line is gone and the new one stands at the end of the section, not at its former
    // place.
    EXPECT_EQ(Bytes(path), "\xEF\xBB\xBF[Main]\r\nSnoozeTime=300\r\nDefaultSoundName=Bells\r\nStayOnTop=0\r\n");
    EXPECT_EQ(FindFiles(dir.Path(), L"*"), List{L"Data.ini"}) << "no temporary file is left";

    // The next start reads what the last one left.
    auto next = Open();
    EXPECT_EQ(next->ReadInteger(L"SnoozeTime", 540), 300);
    EXPECT_FALSE(next->ReadBool(L"StayOnTop", true));
}

TEST_F(IniFile, WriteListWritesOnceAndLeavesWhatWritingItemByItemWould) {
    const std::string stored = "\xEF\xBB\xBF[Main]\r\nAlarmsListCount=5\r\nAlarmsList0=a\r\nAlarmsList1=b\r\n"
                               "AlarmsList2=c\r\nAlarmsList3=d\r\nAlarmsList4=e\r\n[Other]\r\nkept\r\n";
    const List list = {L"x", L"y", L"z"};

    // The same list written value by value, as the registry does, into a twin file.
    const std::wstring twin = dir.File(L"Twin.ini");
    ASSERT_TRUE(WriteFileAtomic(twin, stored));
    TAppIni reference(std::make_unique<MemorySettingsBackend>());
    // The twin goes through its own default file store, so its four writes are not counted in
    // files.writes.
    reference.UseIniFile(twin);
    reference.WriteInteger(L"AlarmsListCount", 3);
    for (int i = 0; i < 3; ++i) reference.WriteString(ListItem(i), list[i]);

    Store(stored);
    auto ini = Open();
    ini->WriteList(L"Alarms", list);
    EXPECT_EQ(files.writes, 1);
    // Both files still contain items 3 and 4 here. The twin never deleted them, and WriteList
    // removes its stale items in memory only, where they wait for the next write.
    EXPECT_EQ(Bytes(path), Bytes(twin));
    EXPECT_EQ(ini->ReadList(L"Alarms"), list);
    EXPECT_FALSE(ini->ValueExists(ListItem(3)));

    // The stale items leave the file with the next write.
    ini->WriteBool(L"FirstStarted", true);
    // A new value joins the end of its own section, ahead of the next one, and the line without an
    // equals sign in the other section is preserved.
    EXPECT_EQ(Bytes(path), "\xEF\xBB\xBF[Main]\r\nAlarmsListCount=3\r\nAlarmsList0=x\r\nAlarmsList1=y\r\n"
                           "AlarmsList2=z\r\nFirstStarted=1\r\n[Other]\r\nkept\r\n");
}

TEST_F(IniFile, ASaveThroughTheShadowWritesTheFileOnlyForAChangeAndAsAFullWriteWould) {
    Store("\xEF\xBB\xBF[Main]\r\nSnoozeTime=300\r\nAlarmsListCount=4\r\nAlarmsList0=a\r\nAlarmsList1=b\r\n"
          "AlarmsList2=c\r\nAlarmsList3=d\r\n");
    const std::wstring twin = dir.File(L"Twin.ini");
    ASSERT_TRUE(CopyFileOver(path, twin));
    auto ini = Open();
    TAppIni whole(std::make_unique<MemorySettingsBackend>());
    whole.UseIniFile(twin);
    StoredList shadow;
    ini->ReadList(L"Alarms", shadow);

    const int before = files.writes;
    ini->WriteList(L"Alarms", {L"a", L"b", L"c", L"d"}, shadow);
    EXPECT_EQ(files.writes, before) << "an unchanged list writes nothing";
    // One changed line, then a shorter list, then a longer one. Each save may write the file once,
    // however many items differ, and must leave the same bytes as a full write, stale lines
    // included.
    for (const List& list : {List{L"a", L"B", L"c", L"d"}, List{L"a", L"B"}, List{L"a", L"B", L"x", L"y", L"z"}}) {
        const int writes = files.writes;
        ini->WriteList(L"Alarms", list, shadow);
        whole.WriteList(L"Alarms", list);
        EXPECT_EQ(files.writes, writes + 1);
        EXPECT_EQ(Bytes(path), Bytes(twin));
    }
    // A refused file write leaves the next save to write everything again.
    files.refuseWrites = true;
    // The list may already have reached the document in memory, although the file does not have
    // it. The same list must therefore not pass as unchanged in the next save.
    EXPECT_THROW(ini->WriteList(L"Alarms", {L"q"}, shadow), AppError);
    files.refuseWrites = false;
    const int writes = files.writes;
    ini->WriteList(L"Alarms", {L"q"}, shadow);
    whole.WriteList(L"Alarms", {L"q"});
    EXPECT_EQ(files.writes, writes + 1);
    EXPECT_EQ(Bytes(path), Bytes(twin));
}

TEST_F(IniFile, FileWithoutUtf8IsConvertedOnceAndReadsTheSameText) {
    // Every character here is in Windows-1252 too, so the ANSI case stores the same text.
    const std::wstring label = L"Beta üïn€ Café Ñandú – 5 €";
    auto file = [](const std::wstring& label) {
        return L"[Main]\r\nAlarmsListCount=1\r\nAlarmsList0=<AlarmLabel>" + label +
               L"</AlarmLabel>\r\n[Other]\r\nnote=" + label + L"\r\n";
    };
    const std::wstring text = file(label);
    // Puts the byte order mark in front and splits each character by hand. The euro sign, 20AC,
    // becomes AC 20 in little endian and 20 AC in big endian.
    auto utf16 = [](const std::wstring& t, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (wchar_t c : t) { // the label lies in the basic plane
            char hi = static_cast<char>((c >> 8) & 0xFF), lo = static_cast<char>(c & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring label;
        bool converted;
    };
    // The last column tells whether opening alone rewrites the file. Plain ASCII has no byte above
    // 127 that would show it to be UTF-8, so it is converted, which here only adds the mark.
    const Case cases[] = {{"ANSI", WideToAnsi(text), label, true},
                          {"UTF-16 LE", utf16(text, false), label, true},
                          {"UTF-16 BE", utf16(text, true), label, true},
                          {"UTF-8", EncodeUtf8WithBom(text), label, false},
                          // Valid UTF-8 with bytes above 127 is UTF-8, mark or not; the mark comes
                          // with the next write, as for every file.
                          {"UTF-8 without a mark", WideToUtf8(text), label, false},
                          {"ASCII without a mark", WideToUtf8(file(L"Tea")), L"Tea", true}};
    // If the code page loses characters, the ANSI bytes no longer hold the label and the
    // comparison would mean nothing.
    if (AnsiToWide(WideToAnsi(label)) != label) GTEST_SKIP() << "the ANSI code page cannot hold the label";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.bytes);
        files.writes = 0;
        for (int start = 0; start < 2; ++start) {
            auto ini = Open();
            EXPECT_EQ(ini->ReadList(L"Alarms"), List{L"<AlarmLabel>" + c.label + L"</AlarmLabel>"});
            EXPECT_EQ(Bytes(path), c.converted ? EncodeUtf8WithBom(file(c.label)) : c.bytes);
            // The count is not reset between the two starts, so a value of 1 after the second one
            // proves that the converted file was not converted again.
            EXPECT_EQ(files.writes, c.converted ? 1 : 0) << "start " << start;
        }
        // The first write keeps the text and adds the mark.
        Open()->WriteInteger(L"SnoozeTime", 60);
        EXPECT_EQ(Open()->ReadList(L"Alarms"), List{L"<AlarmLabel>" + c.label + L"</AlarmLabel>"});
        EXPECT_EQ(Bytes(path).substr(0, 3), "\xEF\xBB\xBF");
    }
}

TEST_F(IniFile, SwitchingFilesAndBackToTheRegistry) {
    MemorySettingsBackend registry;
    registry.WriteInteger(L"SnoozeTime", 60);
    Store("[Main]\r\nSnoozeTime=300\r\n");
    auto ini = Open(&registry);
    EXPECT_FALSE(ini->IsRegistryMode());
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 300);

    // The same name again keeps the document in memory: a change on disk is not read.
    Store("[Main]\r\nSnoozeTime=120\r\n");
    ini->UseIniFile(path);
    // The file now says 120, but naming the file already in use does not load it again.
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 300);

    // An empty name leaves the file and returns to the back end given at construction, whose value
    // of 60 was not touched meanwhile.
    ini->UseIniFile(L"");
    EXPECT_TRUE(ini->IsRegistryMode());
    EXPECT_EQ(ini->IniFileName(), L"");
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 60);

    ini->UseIniFile(path);
    // Coming back from the registry is a real load, so the value changed on disk appears now.
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 120);
}

TEST_F(IniFile, UnreadableFileRaisesAndTheStoreStaysAsItWas) {
    MemorySettingsBackend registry;
    registry.WriteInteger(L"SnoozeTime", 60);
    Store("\xEF\xBB\xBF[Main]\r\nSnoozeTime=300\r\n");
    files.refuseReads = true;
    // Built by hand because Open calls UseIniFile itself: the exception would leave the helper,
    // and there would be no object to examine.
    auto ini = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>(registry), nullptr,
                                         std::make_unique<TestFileStore>(files));
    EXPECT_THROW(ini->UseIniFile(path), AppError);
    EXPECT_TRUE(ini->IsRegistryMode());
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 60);

    files.refuseReads = false;
    ini->UseIniFile(path);
    const std::wstring other = dir.File(L"Other.ini");
    ASSERT_TRUE(WriteFileAtomic(other, "[Main]\r\nSnoozeTime=1\r\n"));
    files.refuseReads = true;
    // A failed switch between two files keeps the first one in force, both its name and its
    // values. The new file has to be read before the old document is given up.
    EXPECT_THROW(ini->UseIniFile(other), AppError);
    EXPECT_EQ(ini->IniFileName(), path);
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 300);
    EXPECT_EQ(files.writes, 0);
}

TEST_F(IniFile, RefusedWriteRaisesKeepsTheOldFileAndLosesNothingInMemory) {
    const std::string stored = "\xEF\xBB\xBF[Main]\r\nAlarmsListCount=1\r\nAlarmsList0=old\r\n";
    Store(stored);
    auto ini = Open();
    files.refuseWrites = true;
    // Every failure is an error for the caller, but only the first is meant for the user (its
    // text begins with a blank): the box would otherwise come back with each change.
    std::vector<std::wstring> messages;
    // Catches the error instead of using EXPECT_THROW because the message text is needed, and
    // reports a failure if nothing was thrown.
    auto fail = [&](const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "a refused write raised nothing";
        } catch (const AppError& e) {
            messages.push_back(e.Message());
        }
    };
    fail([&] { ini->WriteList(L"Alarms", {L"new 1", L"new 2"}); });
    fail([&] { ini->WriteInteger(L"SnoozeTime", 300); });
    fail([&] { ini->WriteBool(L"StayOnTop", false); });
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], L" The settings file \"" + path + L"\" cannot be written. Changes are not being saved.");
    // The later messages are the same text without the leading blank.
    EXPECT_EQ(messages[1], messages[0].substr(1));
    EXPECT_EQ(messages[2], messages[0].substr(1));
    EXPECT_EQ(Bytes(path), stored);
    EXPECT_EQ(ini->ReadList(L"Alarms"), (List{L"new 1", L"new 2"}));
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 300);

    files.refuseWrites = false;
    // A write puts the whole document on disk, so this unrelated value also carries the list and
    // the number that were refused earlier.
    ini->WriteBool(L"StayOnTop", true);
    auto next = Open();
    EXPECT_EQ(next->ReadList(L"Alarms"), (List{L"new 1", L"new 2"}));
    EXPECT_EQ(next->ReadInteger(L"SnoozeTime", 540), 300);
}

TEST_F(IniFile, StartRemovesOnlyTheTemporariesOfEndedProcesses) {
    // What a kill inside a save leaves: the file's name, ".tmp" and the writer's process id.
    Store("\xEF\xBB\xBF[Main]\r\nSnoozeTime=300\r\n");
    // A running writer (here this process) may be in the middle of its save.
    const List kept = {L"Data.ini.tmp" + std::to_wstring(CurrentProcessId()), L"Data.ini.tmpx", L"Data.ini.tmp12x",
                       L"Other.ini.tmp2147483646", L"Data.ini.tmp99999999999"};
    // Each of these fails one condition for removal. The first carries the id of a running
    // process, two have something other than digits after the suffix, one belongs to another file,
    // and 99999999999 is larger than a 32-bit process id can be.
    for (const std::wstring& name : kept) ASSERT_TRUE(WriteFileAtomic(dir.File(name), "keep"));
    // The number is so high that no running process is expected to have it.
    ASSERT_TRUE(WriteFileAtomic(dir.File(L"Data.ini.tmp2147483646"), "stale"));
    // The upper case suffix shows that names are compared without regard to case.
    ASSERT_TRUE(WriteFileAtomic(dir.File(L"Data.ini.TMP2147483645"), "stale"));

    auto ini = Open();
    EXPECT_EQ(ini->ReadInteger(L"SnoozeTime", 540), 300);
    List left = FindFiles(dir.Path(), L"*");
    // Both lists are sorted so that the order in which the folder is listed does not matter.
    std::sort(left.begin(), left.end());
    List expected = kept;
    expected.push_back(L"Data.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(IniFile, ConversionThatCannotBeWrittenStillLoadsTheFile) {
    // The byte E9 followed by a line end is not valid UTF-8, so the file is taken as ANSI and
    // opening it tries a conversion.
    Store("[Main]\r\nDefaultSoundName=Caf\xE9\r\n");
    files.refuseWrites = true;
    auto ini = Open();
    EXPECT_FALSE(ini->IsRegistryMode());
    // Unlike a refused setting, a refused conversion raises nothing and the text is used from
    // memory. The expected value goes through AnsiToWide as well, so the test does not depend on
    // the code page.
    EXPECT_EQ(ini->ReadString(L"DefaultSoundName", L""), AnsiToWide("Caf\xE9"));
    EXPECT_EQ(Bytes(path), "[Main]\r\nDefaultSoundName=Caf\xE9\r\n");
}

} // namespace

namespace {

// A local machine hive of a few values, keyed "subkey|name".
class FakeMachine : public LocalMachineQuery {
public:
    std::map<std::wstring, uint32_t> dwords;
    std::map<std::wstring, std::wstring> strings;
    std::optional<uint32_t> ReadDword(const std::wstring& subkey, const std::wstring& name) override {
        auto it = dwords.find(subkey + L"|" + name);
        return it == dwords.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }
    std::optional<std::wstring> ReadString(const std::wstring& subkey, const std::wstring& name) override {
        auto it = strings.find(subkey + L"|" + name);
        return it == strings.end() ? std::nullopt : std::optional<std::wstring>(it->second);
    }
};

TEST(PowerScheme, WakeTimersAllowedUnlessBothIndexesExistAndOneIsZero) {
    const std::wstring scheme = L"381b4222-f694-41f0-9685-ff5bb260df2e";
    // The setting's key contains the id of the active scheme, so the scheme has to be read first
    // and its name decides where the two indexes are looked up.
    const std::wstring setting = std::wstring(kPowerSchemesKey) + L"\\" + scheme + kWakeTimersSettingPath;
    struct Case {
        bool hasScheme;
        std::optional<uint32_t> ac, dc;
        bool allowed;
    };
    // A zero counts only when both values exist: 1 and 0 forbid wake timers, while a missing value
    // beside a 0 still allows them.
    const Case cases[] = {
        {false, 0, 0, true},                      // no active scheme
        {true, std::nullopt, std::nullopt, true}, // a scheme key without the values
        {true, 1, std::nullopt, true},
        {true, std::nullopt, 0, true},
        {true, 1, 1, true},
        {true, 1, 0, false},
        {true, 0, 1, false},
        {true, 0, 0, false},
    };
    for (const Case& c : cases) {
        auto machine = std::make_unique<FakeMachine>();
        // In the first case both zeros are stored all the same, but without the active scheme
        // nothing leads to them.
        if (c.hasScheme) machine->strings[std::wstring(kPowerSchemesKey) + L"|ActivePowerScheme"] = scheme;
        if (c.ac) machine->dwords[setting + L"|ACSettingIndex"] = *c.ac;
        if (c.dc) machine->dwords[setting + L"|DCSettingIndex"] = *c.dc;
        TAppIni ini(std::make_unique<MemorySettingsBackend>(), std::move(machine));
        // In a failure message 9 marks an absent index, as the table itself uses only 0 and 1.
        EXPECT_EQ(ini.WakeTimersAllowed(), c.allowed)
            << c.hasScheme << " " << c.ac.value_or(9) << " " << c.dc.value_or(9);
    }
    // No local machine access at all: allowed.
    TAppIni none(std::make_unique<MemorySettingsBackend>());
    EXPECT_TRUE(none.WakeTimersAllowed());
}

} // namespace
