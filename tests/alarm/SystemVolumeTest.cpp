#include "alarm/SystemVolume.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A system volume that keeps its state and records every call.
class FakeVolume : public SystemVolume {
public:
    int level = 20;
    bool muted = true;
    bool failMuteRead = false;
    std::vector<std::string> log;

    int GetSystemVolume() override {
        log.push_back("get level");
        return level;
    }
    bool GetSystemMute() override {
        log.push_back("get mute");
        if (failMuteRead) throw std::runtime_error("mixer gone");
        return muted;
    }
    void SetSystemVolume(int value) override {
        log.push_back("level " + std::to_string(value));
        level = value;
    }
    void SetSystemMute(bool value) override {
        log.push_back(value ? "mute" : "unmute");
        muted = value;
    }
};

struct SavedVolumeTest : ::testing::Test {
    FakeVolume volume;
    SavedSystemVolume saved{volume, [this](unsigned ms) { volume.log.push_back("wait " + std::to_string(ms)); }};

    void Alarm(int level) {
        saved.RememberSystemVolume();
        volume.SetSystemMute(false);
        volume.SetSystemVolume(level);
    }
};

TEST_F(SavedVolumeTest, AnAlarmOnAMutedSystemIsPutBackAfterwards) {
    Alarm(80);
    EXPECT_FALSE(volume.muted);
    EXPECT_EQ(volume.level, 80);
    saved.RestoreSystemVolume();
    EXPECT_TRUE(volume.muted);
    EXPECT_EQ(volume.level, 20);
    EXPECT_EQ(volume.log, (std::vector<std::string>{"get mute", "get level", "unmute", "level 80", "wait 100", "mute",
                                                    "level 20"}));
}

TEST_F(SavedVolumeTest, TwoAlarmsInARowRestoreTheStateFromBeforeTheFirst) {
    Alarm(80);
    Alarm(50);
    saved.RestoreSystemVolume();
    EXPECT_TRUE(volume.muted);
    EXPECT_EQ(volume.level, 20);
    volume.log.clear();
    saved.RestoreSystemVolume(); // once only
    EXPECT_TRUE(volume.log.empty());
}

TEST_F(SavedVolumeTest, RestoreWithoutRememberDoesNothing) {
    saved.RestoreSystemVolume();
    EXPECT_TRUE(volume.log.empty());
    EXPECT_FALSE(saved.Remembered());
}

TEST_F(SavedVolumeTest, AFailedReadKeepsTheDefaultForThatValue) {
    volume.failMuteRead = true;
    volume.muted = false;
    volume.level = 35;
    saved.RememberSystemVolume();
    EXPECT_TRUE(saved.SavedMute()); // the start value: muted
    EXPECT_EQ(saved.SavedLevel(), 35);
    saved.RestoreSystemVolume();
    EXPECT_TRUE(volume.muted);
    EXPECT_EQ(volume.level, 35);
}

} // namespace
