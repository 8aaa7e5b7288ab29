#include "alarm/BeepMelody.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Tones and pauses that record themselves and then wait until the test lets them finish, so the
// test knows exactly where the melody thread is when it asks it to stop.
class Stepper {
public:
    void Event(std::string what) {
        std::unique_lock lock(mutex_);
        events_.push_back(std::move(what));
        threads_.insert(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait(lock, [this] { return allowed_ > 0; });
        --allowed_;
    }
    void Allow(int steps) {
        std::lock_guard lock(mutex_);
        allowed_ += steps;
        changed_.notify_all();
    }
    bool WaitForEvents(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return events_.size() >= count; });
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    size_t Threads() {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::set<std::thread::id> threads_;
    int allowed_ = 0;
};

// Creates a melody on the stepper. The sentinel lives as long as the melody's thread state, so
// its expiry shows that the thread has left.
std::unique_ptr<BeepMelody> MakeMelody(const std::shared_ptr<Stepper>& stepper, std::weak_ptr<int>& sentinel) {
    auto alive = std::make_shared<int>(0);
    sentinel = alive;
    return std::make_unique<BeepMelody>(
        [stepper, alive](unsigned f, unsigned ms) { stepper->Event(std::to_string(f) + "/" + std::to_string(ms)); },
        [stepper] { stepper->Event("pause"); });
}

bool WaitUntilExpired(const std::weak_ptr<int>& sentinel) {
    for (int i = 0; i < 2000 && !sentinel.expired(); ++i) std::this_thread::sleep_for(10ms);
    return sentinel.expired();
}

TEST(BeepMelody, PlaysTheMelodyInOrderAndRepeatsIt) {
    auto stepper = std::make_shared<Stepper>();
    std::weak_ptr<int> sentinel;
    auto melody = MakeMelody(stepper, sentinel);
    melody->StartBeepMelody();
    EXPECT_TRUE(melody->IsRunning());
    stepper->Allow(29);
    ASSERT_TRUE(stepper->WaitForEvents(30)); // the thread now sounds the first tone of round two
    melody->StopBeepMelody();
    EXPECT_FALSE(melody->IsRunning());
    melody.reset();
    stepper->Allow(1000);
    ASSERT_TRUE(WaitUntilExpired(sentinel));

    std::vector<std::string> expected = {"659/300", "523/300", "587/300", "440/900", "pause",  "pause",
                                         "pause",   "440/300", "587/300", "659/300", "523/900"};
    expected.insert(expected.end(), 18, "pause");
    expected.push_back("659/300");
    EXPECT_EQ(stepper->Events(), expected);
}

// A stop request is seen after the tone or the 100 ms pause in progress, wherever that is.
TEST(BeepMelody, StopsAfterTheCurrentToneOrPause) {
    for (size_t stopAt : {0u, 3u, 4u, 10u, 15u, 28u}) {
        auto stepper = std::make_shared<Stepper>();
        std::weak_ptr<int> sentinel;
        auto melody = MakeMelody(stepper, sentinel);
        melody->StartBeepMelody();
        stepper->Allow(static_cast<int>(stopAt));
        ASSERT_TRUE(stepper->WaitForEvents(stopAt + 1));
        melody->StopBeepMelody();
        stepper->Allow(1000);
        melody.reset();
        ASSERT_TRUE(WaitUntilExpired(sentinel)) << stopAt;
        EXPECT_EQ(stepper->Events().size(), stopAt + 1) << stopAt;
    }
}

TEST(BeepMelody, AStartWhileStoppingKeepsTheOneThread) {
    auto stepper = std::make_shared<Stepper>();
    std::weak_ptr<int> sentinel;
    auto melody = MakeMelody(stepper, sentinel);
    melody->StartBeepMelody();
    melody->StartBeepMelody(); // already running: nothing more
    ASSERT_TRUE(stepper->WaitForEvents(1));
    melody->StopBeepMelody();
    melody->StartBeepMelody(); // the thread has not left yet: it carries on
    EXPECT_TRUE(melody->IsRunning());
    stepper->Allow(5);
    ASSERT_TRUE(stepper->WaitForEvents(6));
    EXPECT_EQ(stepper->Threads(), 1u);
    EXPECT_EQ(stepper->Events()[5], "pause"); // the melody went on where it was
    melody->StopBeepMelody();
    stepper->Allow(1000);
}

TEST(BeepMelody, NeverRunsTwoThreadsAtOnce) {
    struct Counters {
        std::atomic<int> inside{0}, most{0}, calls{0};
        void Step() {
            int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            ++calls;
            std::this_thread::yield();
            --inside;
        }
    };
    auto counters = std::make_shared<Counters>();
    {
        BeepMelody melody([counters](unsigned, unsigned) { counters->Step(); }, [counters] { counters->Step(); });
        for (int i = 0; i < 300; ++i) {
            melody.StartBeepMelody();
            if (i % 3 == 0) std::this_thread::sleep_for(100us); // lets the thread start in some rounds
            melody.StopBeepMelody();
        }
        melody.StartBeepMelody();
        while (counters->calls < 2000) std::this_thread::yield();
    }
    // The thread holds its own reference until it has left.
    for (int i = 0; i < 2000 && counters.use_count() > 1; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(counters.use_count(), 1);
    EXPECT_EQ(counters->most.load(), 1);
}

TEST(BeepMelody, TheBuiltInPauseEndsAtAStopRequest) {
    std::mutex mutex;
    std::vector<unsigned> tones;
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> sentinel = alive;
    auto melody = std::make_unique<BeepMelody>([&, alive](unsigned f, unsigned) {
        std::lock_guard lock(mutex);
        tones.push_back(f);
    });
    alive.reset(); // only the melody's state holds it now
    melody->StartBeepMelody();
    // The four tones return at once (Wine's Beep does too); the thread then waits out 300 ms. A
    // busy machine may give the thread its turns late: a stop before the fourth tone would cut the
    // melody short.
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        {
            std::lock_guard lock(mutex);
            if (tones.size() == 4) break;
        }
        std::this_thread::sleep_for(1ms);
    }
    melody->StopBeepMelody();
    melody.reset();
    ASSERT_TRUE(WaitUntilExpired(sentinel));
    std::this_thread::sleep_for(400ms); // past the pause: a thread still looping would sound tone 5
    std::lock_guard lock(mutex);
    EXPECT_EQ(tones, (std::vector<unsigned>{659, 523, 587, 440}));
}

} // namespace
