/*
 * Tests a stored list of message keys that match as whole texts without regard to letter case; a
 * remembered key reaches the store at once.
 */
#include "settings/MessageExceptions.h"

#include "settings/MemorySettings.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageExceptions, KeysIgnoreLetterCaseAndARememberedOneIsKept) {
    TAppIni store(std::make_unique<MemorySettingsBackend>());
    store.WriteList(L"ExceptMessage", {L"Delete rows", L"File x is not found!"});
    MessageExceptions exceptions(&store);
    EXPECT_TRUE(exceptions.Contains(L"DELETE ROWS"));
    EXPECT_TRUE(exceptions.Contains(L"file X is not found!"));
    EXPECT_FALSE(exceptions.Contains(L"Delete row"));

    exceptions.Remember(L"Load backup");
    EXPECT_TRUE(MessageExceptions(&store).Contains(L"load BACKUP"));
    // The two keys written above plus the remembered one.
    EXPECT_EQ(store.ReadList(L"ExceptMessage").size(), 3u);
}

} // namespace
