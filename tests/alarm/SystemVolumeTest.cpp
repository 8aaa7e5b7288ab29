/*
 * Checks that the user's volume and mute state survive an alarm, using an in-memory volume that
 * logs its calls. SavedSystemVolume reads mute and then level before the alarm changes them, keeps
 * that first state through further alarms, and writes it back once after a wait of 100 ms. A value
 * that could not be read is left as the alarm set it. The last test places DeferredSystemVolume in
 * between and shows that the wrapped volume is made at the first call and then reused.
 */
#include "alarm/SystemVolume.h"

#include <gtest/gtest.h>

#include <memory>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A system volume that keeps its state and records every call.
class FakeVolume : public SystemVolume {
public:
    // Level and mute have separate outcomes, so one can fail while the other still reads.
    enum Read { Works, Fails, Throws };
    int level = 20;
    bool muted = true;
    Read levelRead = Works, muteRead = Works;
    std::vector<std::string> log;

    // What the device answers when it cannot be read.
    int GetSystemVolume() override { return ReadSystemVolume().value_or(0); }
    bool GetSystemMute() override { return ReadSystemMute().value_or(false); }
    std::optional<int> ReadSystemVolume() override {
        // Logged before the outcome is decided, so a read that fails or throws still appears in
        // the log.
        log.push_back("get level");
        return Answer(levelRead, level);
    }
    std::optional<bool> ReadSystemMute() override {
        log.push_back("get mute");
        return Answer(muteRead, muted);
    }
    void SetSystemVolume(int value) override {
        log.push_back("level " + std::to_string(value));
        level = value;
    }
    void SetSystemMute(bool value) override {
        log.push_back(value ? "mute" : "unmute");
        muted = value;
    }

private:
    template <typename T> static std::optional<T> Answer(Read read, T value) {
        if (read == Throws) throw std::runtime_error("mixer gone");
        if (read == Fails) return std::nullopt;
        return value;
    }
};

struct SavedVolumeTest : ::testing::Test {
    FakeVolume volume;
    // The wait is logged instead of slept, which places it in order among the volume calls. The
    // saved state refers to volume, so volume is declared first.
    SavedSystemVolume saved{volume, [this](unsigned ms) { volume.log.push_back("wait " + std::to_string(ms)); }};

    // Makes the calls of an alarm in their required order: the state is remembered before unmuting
    // and setting the level overwrite it.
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
    // At this point the system is unmuted at 80. Remembering that state again would make the
    // restore below end at 80 instead of 20.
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

TEST_F(SavedVolumeTest, AValueThatCouldNotBeReadIsLeftAsTheAlarmSetIt) {
    using R = FakeVolume::Read;
    struct Case {
        const char* what;
        R levelRead, muteRead;
        std::vector<std::string> restore; // the calls after the alarm's own
    } cases[] = {
        {"level unreadable", R::Fails, R::Works, {"wait 100", "mute"}},
        {"mute unreadable", R::Works, R::Fails, {"wait 100", "level 20"}},
        {"mute read throws", R::Works, R::Throws, {"wait 100", "level 20"}},
        {"nothing readable (the device changed)", R::Fails, R::Throws, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place because saved holds a reference to this object. The saved state itself
        // is not reset here; the previous case's restore has already cleared it.
        volume = FakeVolume{};
        volume.levelRead = c.levelRead;
        volume.muteRead = c.muteRead;
        saved.RememberSystemVolume();
        // A state counts as remembered even when neither value could be read, which is what stops
        // the second alarm from saving its own.
        EXPECT_TRUE(saved.Remembered());
        // Both reads work again, so the second remember could fill the gap; the expected calls
        // show that it does not.
        volume.levelRead = volume.muteRead = R::Works;
        // A second alarm must not take the first alarm's level for the user's.
        Alarm(80);
        volume.log.clear();
        saved.RestoreSystemVolume();
        EXPECT_EQ(volume.log, c.restore);
        // With the level unreadable the case ends muted at 80; with mute unreadable it ends
        // unmuted at 20.
        EXPECT_EQ(volume.level, c.levelRead == R::Works ? 20 : 80);
        EXPECT_EQ(volume.muted, c.muteRead == R::Works);
        EXPECT_FALSE(saved.Remembered());
    }
}

// The devices are opened at the first call that needs them, once, and every call goes to them.
TEST(DeferredSystemVolumeTest, MakesTheVolumeAtItsFirstUseOnly) {
    int made = 0;
    // Observes the fake owned by the deferred volume. It is null until the factory runs and valid
    // while that volume lives.
    FakeVolume* made_volume = nullptr;
    DeferredSystemVolume volume([&]() -> std::unique_ptr<SystemVolume> {
        ++made;
        auto v = std::make_unique<FakeVolume>();
        made_volume = v.get();
        return v;
    });
    // Building the saved state makes no call on the volume, so nothing has been made yet.
    SavedSystemVolume saved{volume, [](unsigned) {}};
    EXPECT_FALSE(volume.Made());
    EXPECT_EQ(made, 0);
    saved.RememberSystemVolume();
    volume.SetSystemVolume(70);
    EXPECT_EQ(volume.GetSystemVolume(), 70);
    EXPECT_TRUE(volume.GetSystemMute());
    // An explicit Make() after the first use keeps the existing object.
    volume.Make();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(made_volume->log,
              (std::vector<std::string>{"get mute", "get level", "level 70", "get level", "get mute"}));
}

} // namespace
