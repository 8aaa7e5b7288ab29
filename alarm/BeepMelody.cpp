#include "alarm/BeepMelody.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// The state one melody thread shares with its owner. The thread keeps it alive through a
// shared_ptr, so the owner may go away while a tone is still sounding.
class BeepMelody::TBeepThread {
public:
    TBeepThread(ToneFunction tone, PauseFunction pause) : tone_(std::move(tone)), pause_(std::move(pause)) {}

    void Start() {
        std::lock_guard lock(mutex_);
        // A thread that was asked to stop but has not yet left its loop carries on instead of a
        // second thread being started: at most one melody thread exists.
        terminated_ = false;
        if (running_) return;
        running_ = true;
        try {
            std::thread([self = selfRef_.lock()] { self->Execute(); }).detach();
        } catch (...) {
            running_ = false; // no thread could be made: the alarm goes on without the melody
        }
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            terminated_ = true;
        }
        wake_.notify_all();
    }

    bool Running() const {
        std::lock_guard lock(mutex_);
        return running_ && !terminated_;
    }

    std::weak_ptr<TBeepThread> selfRef_;

private:
    struct Step {
        unsigned frequency; // 0 = a pause of the given length
        unsigned milliseconds;
    };

    void Execute() noexcept {
        static const Step kMelody[] = {
            {659, 300}, {523, 300}, {587, 300}, {440, 900}, {0, 300},
            {440, 300}, {587, 300}, {659, 300}, {523, 900}, {0, 1800},
        };
        for (;;) {
            for (const Step& step : kMelody) {
                if (step.frequency != 0) {
                    try {
                        tone_(step.frequency, step.milliseconds);
                    } catch (...) {
                    }
                    if (LeaveIfTerminated()) return;
                } else {
                    for (unsigned slept = 0; slept < step.milliseconds; slept += 100) {
                        Sleep100();
                        if (LeaveIfTerminated()) return;
                    }
                }
            }
        }
    }

    // A stop request wakes the sleep at once; the check that follows ends the thread.
    void Sleep100() {
        if (pause_) {
            try {
                pause_();
            } catch (...) {
            }
            return;
        }
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return terminated_; });
    }

    bool LeaveIfTerminated() {
        std::lock_guard lock(mutex_);
        if (!terminated_) return false;
        running_ = false;
        return true;
    }

    ToneFunction tone_;
    PauseFunction pause_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool terminated_ = false;
};

BeepMelody::BeepMelody(ToneFunction tone, PauseFunction pause)
    : state_(std::make_shared<TBeepThread>(std::move(tone), std::move(pause))) {
    state_->selfRef_ = state_;
}

BeepMelody::~BeepMelody() {
    state_->Stop();
}

void BeepMelody::StartBeepMelody() {
    state_->Start();
}

void BeepMelody::StopBeepMelody() {
    state_->Stop();
}

bool BeepMelody::IsRunning() const {
    return state_->Running();
}
