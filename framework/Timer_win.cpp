/*
 * A timer gets its id from the application, and Arm sets it on the application window; Fire then
 * runs the handler if the timer is enabled.
 */
#include "framework/Timer_win.h"

#include "framework/Application_win.h"

namespace fw {

Timer::Timer(unsigned intervalMs, bool enabled) : interval_(intervalMs), id_(App().AddTimer(this)) {
    SetEnabled(enabled);
}

Timer::~Timer() {
    App().RemoveTimer(id_);
}

void Timer::Arm() {
    HWND h = App().Handle();
    if (!h) return;
    KillTimer(h, id_);
    if (enabled_ && interval_ > 0) SetTimer(h, id_, interval_, nullptr);
}

void Timer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    Arm();
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Arm(); // enabling again starts the interval anew
}

void Timer::Fire() {
    // KillTimer leaves a WM_TIMER already queued, so one can arrive after disabling.
    if (!enabled_) return;
    // Disabled first, so the handler may enable it again.
    if (singleShot_) SetEnabled(false);
    if (OnTimer) OnTimer();
}

void Timer::After(unsigned ms, std::function<void()> fn) {
    App().StartSingleShot(ms, std::move(fn));
}

} // namespace fw
