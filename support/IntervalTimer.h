// A timer that runs its handler on the main thread: Interval in milliseconds, Enabled starts or
// stops it (enabling again restarts the interval). The framework's timer implements it; tests use
// ManualIntervalTimer and fire it by hand.
#pragma once

#include <functional>

class IntervalTimer {
public:
    virtual ~IntervalTimer() = default;
    virtual void SetInterval(unsigned milliseconds) = 0;
    virtual unsigned Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetOnTimer(std::function<void()> handler) = 0;
};

class ManualIntervalTimer : public IntervalTimer {
public:
    void SetInterval(unsigned milliseconds) override { interval_ = milliseconds; }
    unsigned Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (enabled) ++starts_;
    }
    bool Enabled() const override { return enabled_; }
    void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }

    // Fires the handler as the interval running out would (only while enabled).
    void Fire() {
        if (enabled_ && handler_) handler_();
    }
    int Starts() const { return starts_; }  // how often the timer was (re)started

private:
    unsigned interval_ = 1000;
    bool enabled_ = false;
    int starts_ = 0;
    std::function<void()> handler_;
};
