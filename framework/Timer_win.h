// A timer on the main thread (WM_TIMER of the application window). Enabling restarts the interval;
// an interval of 0 keeps it from running.
#pragma once

#include "support/IntervalTimer.h"

#include <windows.h>

#include <functional>

namespace fw {

class Timer : public IntervalTimer {
public:
    explicit Timer(unsigned intervalMs = 1000, bool enabled = false);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetInterval(unsigned milliseconds) override;
    unsigned Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return enabled_; }
    void SetOnTimer(std::function<void()> handler) override { OnTimer = std::move(handler); }
    void Restart() { SetEnabled(true); }
    // A single-shot timer disables itself before OnTimer runs.
    void SetSingleShot(bool on) { singleShot_ = on; }

    std::function<void()> OnTimer;

    // Runs fn once, ms from now, on the main thread.
    static void After(unsigned ms, std::function<void()> fn);

    void Fire(); // for the application window

private:
    void Arm();
    unsigned interval_;
    bool enabled_ = false;
    bool singleShot_ = false;
    UINT_PTR id_;
};

} // namespace fw
