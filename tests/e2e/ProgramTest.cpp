// Whole-program scenarios: the real Quorvant.exe started under Wine.
#include "tests/e2e/E2e.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::KillAllInstances();
        e2e::DeleteSettingsKey();
    }
    void TearDown() override { e2e::KillAllInstances(); }
};

TEST_F(Program, StartsAndEndsCleanly) {
    e2e::Process p = e2e::Start(L"-close");
    ASSERT_TRUE(p.Valid());
    EXPECT_EQ(p.Wait(20s), 0u);
}

} // namespace
