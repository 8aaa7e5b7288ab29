// The registry back end against the real registry, and the INI file on the Windows file system.
// The tests use the program's own key and remove it before and after, so later tests start clean.
#include "settings/AppIni_win.h"
#include "settings/MemorySettings.h"
#include "support/AppError.h"
#include "support/FileIo.h"
#include "tests/TestUtil.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kParentPath[] = L"SOFTWARE\\Marrowick";
// Lies below kParentPath, so RemoveKeys has to delete it before the parent.
constexpr wchar_t kMachineTestPath[] = L"SOFTWARE\\Marrowick\\OrvaneSettingsTest";

// Results are ignored because a missing key is the normal case on a first run. Each tree goes
// before its parent, since RegDeleteKeyW refuses a key that still has subkeys.
void RemoveKeys() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath);
    RegDeleteKeyW(HKEY_CURRENT_USER, kParentPath); // only when nothing else lives there
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMachineTestPath);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kParentPath);
}

// A value's type and bytes as the registry holds them, so that checks on writing do not depend on
// the program's own reading code.
struct Raw {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Asks twice: the first call passes no buffer and gets type and size, the second fills a buffer of
// that size. A missing key and a missing value both give nullopt, which the tests use to show that
// something was not stored.
std::optional<Raw> QueryRaw(const std::wstring& name) {
    RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ);
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    Raw raw{type, std::vector<BYTE>(size)};
    RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, raw.data.data(), &size);
    return raw;
}

// The size counts bytes, and a string's terminating zero is stored only if the size includes it.
// Returns void because gtest's ASSERT macros need that; a failed one leaves this helper, not the
// calling test.
void SetRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    RegistryKey key = RegistryKey::Create(root, path, KEY_WRITE);
    ASSERT_TRUE(key);
    ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

// The pass in SetUp clears what a run that broke off before TearDown may have left behind.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { RemoveKeys(); }
    void TearDown() override { RemoveKeys(); }
};

TEST_F(Registry, TheKeyIsCreatedAtStartAlsoInPortableMode) {
    ScratchFolder dir;
    auto ini = CreateAppIni();
    // From here on values go to the file, yet the registry key must still be found below.
    ini->UseIniFile(dir.File(L"Data.ini"));
    ini->WriteInteger(L"SnoozeTime", 300);
    EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ));
    EXPECT_FALSE(QueryRaw(L"SnoozeTime")) << "portable values stay out of the registry";
}

TEST_F(Registry, BooleansAndIntegersAreDwordsAndTextsStrings) {
    auto ini = CreateAppIni();
    ini->WriteBool(L"StayOnTop", true);
    ini->WriteInteger(L"SnoozeTime", -5);
    ini->WriteString(L"DefaultSoundName", L"Café ⏰");
    ini->WriteString(L"Empty", L"");

    // Copies with memcpy because a byte buffer should not be read through a DWORD pointer. The
    // value must hold at least four bytes.
    auto dword = [](const Raw& raw) {
        DWORD d = 0;
        memcpy(&d, raw.data.data(), sizeof d);
        return d;
    };
    auto stayOnTop = QueryRaw(L"StayOnTop");
    ASSERT_TRUE(stayOnTop);
    EXPECT_EQ(stayOnTop->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(dword(*stayOnTop), 1u);
    auto snooze = QueryRaw(L"SnoozeTime");
    ASSERT_TRUE(snooze);
    EXPECT_EQ(snooze->type, static_cast<DWORD>(REG_DWORD));
    // -5 as 32-bit two's complement: 4294967296 - 5 = 4294967291, which is 0xFFFFFFFB.
    EXPECT_EQ(dword(*snooze), 0xFFFFFFFBu);
    auto sound = QueryRaw(L"DefaultSoundName");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->type, static_cast<DWORD>(REG_SZ));
    // This constructor reads up to the first zero, so the comparison relies on the terminator
    // having been stored too.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(sound->data.data())), L"Café ⏰");

    // A later start reads them back.
    auto next = CreateAppIni();
    EXPECT_TRUE(next->ReadBool(L"StayOnTop", false));
    EXPECT_EQ(next->ReadInteger(L"SnoozeTime", 540), -5);
    EXPECT_EQ(next->ReadString(L"DefaultSoundName", L"Glow"), L"Café ⏰");
    // A stored empty text counts as present, so the fallback is not used; the next line shows a
    // name that was never written, which does get it.
    EXPECT_EQ(next->ReadString(L"Empty", L"Glow"), L"");
    EXPECT_EQ(next->ReadInteger(L"Absent", 540), 540);
    next->DeleteValue(L"SnoozeTime");
    // Deleting a name that is not there must pass without an exception.
    next->DeleteValue(L"Absent");
    EXPECT_FALSE(QueryRaw(L"SnoozeTime"));
}

TEST_F(Registry, ValueOfAnotherTypeThrowsInsteadOfGivingTheFallback) {
    const wchar_t text[] = L"300";
    const DWORD dword = 1;
    // The number would fit in a DWORD; the read must still refuse it because of its type.
    const uint64_t qword = 1;
    // The same four bytes as the DWORD 1 in little-endian order, so only the type tells the two
    // apart.
    const BYTE binary[4] = {1, 0, 0, 0};
    SetRaw(HKEY_CURRENT_USER, kSettingsKeyPath, L"Text", REG_SZ, text, sizeof text);
    SetRaw(HKEY_CURRENT_USER, kSettingsKeyPath, L"Dword", REG_DWORD, &dword, sizeof dword);
    SetRaw(HKEY_CURRENT_USER, kSettingsKeyPath, L"Qword", REG_QWORD, &qword, sizeof qword);
    SetRaw(HKEY_CURRENT_USER, kSettingsKeyPath, L"Binary", REG_BINARY, binary, sizeof binary);
    SetRaw(HKEY_CURRENT_USER, kSettingsKeyPath, L"Expand", REG_EXPAND_SZ, L"%TEMP%", sizeof L"%TEMP%");
    // Without a terminating zero, as some tools write strings.
    SetRaw(HKEY_CURRENT_USER, kSettingsKeyPath, L"Unterminated", REG_SZ, L"abc", 3 * sizeof(wchar_t));
    auto ini = CreateAppIni();
    for (auto name : {L"Text", L"Qword", L"Binary", L"Expand"}) {
        EXPECT_THROW(ini->ReadInteger(name, 0), AppError) << name;
        EXPECT_THROW(ini->ReadBool(name, false), AppError) << name;
    }
    for (auto name : {L"Dword", L"Qword", L"Binary"}) EXPECT_THROW(ini->ReadString(name, L""), AppError) << name;
    // The reference to the environment variable comes back as written, not expanded.
    EXPECT_EQ(ini->ReadString(L"Expand", L""), L"%TEMP%");
    EXPECT_EQ(ini->ReadString(L"Unterminated", L""), L"abc");
    EXPECT_TRUE(ini->ReadBool(L"Dword", false));
}

TEST_F(Registry, RefusedWritesAndDeletionsThrow) {
    // Creates the key and a value first, so that the read-only handle below opens and has
    // something to protect.
    CreateAppIni()->WriteInteger(L"SnoozeTime", 300);
    TAppIni ini(
        std::make_unique<RegistrySettingsBackend>(RegistryKey::Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ)));
    // The handle was opened with KEY_READ alone, so the system itself refuses these three calls.
    EXPECT_THROW(ini.WriteInteger(L"SnoozeTime", 60), AppError);
    EXPECT_THROW(ini.WriteString(L"DefaultSoundName", L"Bells"), AppError);
    EXPECT_THROW(ini.DeleteValue(L"SnoozeTime"), AppError);
    EXPECT_EQ(ini.ReadInteger(L"SnoozeTime", 540), 300);

    // Without any key nothing is found and nothing can be written.
    TAppIni none(std::make_unique<RegistrySettingsBackend>(RegistryKey()));
    EXPECT_EQ(none.ReadInteger(L"SnoozeTime", 540), 540);
    EXPECT_THROW(none.WriteBool(L"StayOnTop", true), AppError);
}

// The first list fills indexes 0 to 4, and 6 is added by hand. Writing three items removes 3 and 4
// and stops at the missing 5, so 6 survives. ReadList must not pick it up.
TEST_F(Registry, ListsRemoveStaleItemsUpToTheFirstGap) {
    auto ini = CreateAppIni();
    ini->WriteList(L"Alarms", {L"a", L"b", L"c", L"d", L"e"});
    ini->WriteString(L"AlarmsList6", L"beyond the gap");
    ini->WriteList(L"Alarms", {L"x", L"y", L"z"});
    EXPECT_EQ(ini->ReadList(L"Alarms"), (std::vector<std::wstring>{L"x", L"y", L"z"}));
    EXPECT_FALSE(QueryRaw(L"AlarmsList3"));
    EXPECT_FALSE(QueryRaw(L"AlarmsList4"));
    EXPECT_TRUE(QueryRaw(L"AlarmsList6"));
    auto count = QueryRaw(L"AlarmsListCount");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(Registry, ALongListReadsAtOnceAsValueByValueAlsoWhenReadEarly) {
    // Long enough to be read by several threads; a gap and a value of another type among them.
    std::vector<std::wstring> items;
    // Texts run from 1 to 303 characters, and the number at the end makes each one unique, so a
    // swapped or misplaced item shows up.
    for (int i = 0; i < 3000; ++i) items.push_back(std::wstring(size_t(i % 300), L'x') + std::to_wstring(i));
    CreateAppIni()->WriteList(L"Alarms", items);
    CreateAppIni()->DeleteValue(L"AlarmsList1500");
    CreateAppIni()->WriteInteger(L"AlarmsList2999", 5);
    // Items 0 to 1499, then 1501 to 2998. The gap at 1500 is skipped without an error, while 2999,
    // now a DWORD, is left out and reported as the one error.
    std::vector<std::wstring> expected(items.begin(), items.begin() + 1500);
    expected.insert(expected.end(), items.begin() + 1501, items.end() - 1);

    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "read early, while the store is used for other values" : "read where it is loaded");
        auto ini = CreateAppIni();
        if (early) {
            ini->PrefetchList(L"Alarms");
            // Uses the store between the start of the early reading and ReadList. The count is
            // still 3000, as deleting an item's value does not change it.
            EXPECT_EQ(ini->ReadInteger(L"AlarmsListCount", 0), 3000);
        }
        StoredList shadow;
        ListReading reading = ini->ReadList(L"Alarms", shadow);
        EXPECT_EQ(reading.items, expected);
        ASSERT_EQ(reading.errors.size(), 1u);
        EXPECT_NE(reading.errors[0].find(L"AlarmsList2999"), std::wstring::npos);
    }
    // A store that ends before its early reading is taken stops it.
    CreateAppIni()->PrefetchList(L"Alarms");
}

TEST_F(Registry, LocalMachineQueriesAreQuiet) {
    // Zero, so that a value found to be 0 has to differ from nullopt, which stands for nothing
    // found.
    const DWORD index = 0;
    SetRaw(HKEY_LOCAL_MACHINE, kMachineTestPath, L"ACSettingIndex", REG_DWORD, &index, sizeof index);
    SetRaw(HKEY_LOCAL_MACHINE, kMachineTestPath, L"ActivePowerScheme", REG_SZ, L"381b4222", sizeof L"381b4222");
    auto ini = CreateAppIni();
    EXPECT_EQ(ini->ReadLocalMachineDword(kMachineTestPath, L"ACSettingIndex"), 0u);
    EXPECT_EQ(ini->ReadLocalMachineString(kMachineTestPath, L"ActivePowerScheme"), L"381b4222");
    // A missing value, a value of another type and a missing key all give nullopt here, where
    // ReadInteger would throw for the wrong type.
    EXPECT_EQ(ini->ReadLocalMachineDword(kMachineTestPath, L"DCSettingIndex"), std::nullopt);
    EXPECT_EQ(ini->ReadLocalMachineDword(kMachineTestPath, L"ActivePowerScheme"), std::nullopt);
    EXPECT_EQ(ini->ReadLocalMachineString(L"SOFTWARE\\Marrowick\\Missing", L"ActivePowerScheme"), std::nullopt);
}

// WriteFileAtomic refused by the system: the file is held open without sharing.
TEST(IniFileOnWindows, FailedReplacementKeepsTheOldFileAndRaises) {
    ScratchFolder dir;
    const std::wstring path = dir.File(L"Data.ini");
    const std::string stored = "\xEF\xBB\xBF[Main]\r\nSnoozeTime=300\r\n";
    ASSERT_TRUE(WriteFileAtomic(path, stored));
    // The memory back end keeps this test away from the registry, so it needs no fixture to clean
    // up.
    TAppIni ini(std::make_unique<MemorySettingsBackend>());
    ini.UseIniFile(path);
    {
        // Share mode 0 makes other attempts to open or replace the file fail until the handle is
        // closed.
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_THROW(ini.WriteInteger(L"SnoozeTime", 60), AppError);
        CloseHandle(held);
    }
    EXPECT_EQ(ReadFileBytes(path), stored);
    // No temporary file may be left beside the old one after the failed replacement.
    EXPECT_EQ(FindFiles(dir.Path(), L"*"), std::vector<std::wstring>{L"Data.ini"});
    ini.WriteBool(L"StayOnTop", true);
    // SnoozeTime=60 comes from the write that threw: the change stayed in memory and reaches the
    // disk with the next write that succeeds.
    EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF[Main]\r\nSnoozeTime=60\r\nStayOnTop=1\r\n");
}

} // namespace
