// The fall-back melody played through the speaker beep when an alarm's sound cannot be played.
// One background thread (TBeepThread) at most; stopping is seen after every tone and every 100 ms
// of a pause.
#pragma once

#include <functional>
#include <memory>

// Plays one tone and returns when it is over (Windows' Beep).
using ToneFunction = std::function<void(unsigned frequency, unsigned milliseconds)>;
// Waits 100 ms of a pause. Empty: a wait that a stop request cuts short.
using PauseFunction = std::function<void()>;

class BeepMelody {
public:
    explicit BeepMelody(ToneFunction tone, PauseFunction pause = {});
    ~BeepMelody(); // asks a running melody to end; its thread ends by itself
    BeepMelody(const BeepMelody&) = delete;
    BeepMelody& operator=(const BeepMelody&) = delete;

    void StartBeepMelody(); // nothing when the melody already runs
    void StopBeepMelody();
    bool IsRunning() const; // a melody thread exists and has not been asked to stop

private:
    class TBeepThread;
    std::shared_ptr<TBeepThread> state_;
};
