/*
 * Checks the helpers that read and write single settings through a TAppIni that may be null,
 * missing a value or holding one of the wrong type. Reads turn those cases into the caller's
 * default, while a list tells damaged from absent. A write that throws is passed to the
 * application's exception handler instead of the caller.
 */
#include "settings/SettingsRead.h"

#include "settings/MemorySettings.h"
#include "support/AppError.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsRead, AMissingStoreOrADamagedValueReadsAsTheDefault) {
    auto backend = std::make_unique<MemorySettingsBackend>();
    backend->WriteString(L"SnoozeTime", L"540"); // text where a number belongs
    backend->WriteInteger(L"DefaultSoundName", 1);
    backend->WriteInteger(L"StayOnTop", 1);
    backend->WriteInteger(L"ExceptMessageListCount", 1);
    backend->WriteInteger(L"ExceptMessageList0", 5);
    TAppIni store(std::move(backend));
    EXPECT_EQ(ReadIntegerSetting(L"SnoozeTime", 300, &store), 300);
    EXPECT_EQ(ReadStringSetting(L"DefaultSoundName", L"Glow", &store), L"Glow");
    EXPECT_TRUE(ReadBoolSetting(L"StayOnTop", false, &store)); // sound values still read
    EXPECT_FALSE(ReadBoolSetting(L"Missing", false, &store));
    EXPECT_EQ(ReadListSetting(L"ExceptMessage", &store), std::nullopt); // not "empty": it must not be written back
    // An absent list is an empty one, whereas the damaged list above gives nullopt.
    EXPECT_EQ(ReadListSetting(L"Missing", &store), std::vector<std::wstring>());
    EXPECT_EQ(ReadIntegerSetting(L"SnoozeTime", 300, nullptr), 300);
}

TEST(SettingsRead, ARefusedWriteReachesTheApplicationHandler) {
    class Refusing : public MemorySettingsBackend {
        void WriteBool(const std::wstring&, bool) override { throw AppError(L" refused"); }
    };
    std::vector<std::wstring> handled;
    SetApplicationExceptionHandler([&](const std::exception& e) { handled.push_back(ExceptionText(e)); });
    TAppIni store(std::make_unique<Refusing>());
    EXPECT_NO_THROW(WriteBoolSetting(L"TMainFormVisible", false, &store));
    // A null store is passed over in silence: handled still holds a single entry at the end.
    WriteBoolSetting(L"TMainFormVisible", false, nullptr);
    // The handler refers to the local vector, so it must be taken out before the test returns.
    SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(handled, std::vector<std::wstring>{L" refused"});
}

} // namespace
