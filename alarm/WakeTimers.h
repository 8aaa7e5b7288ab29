// Wake from sleep: the first start's switching on of wake timers in the active power scheme, one
// step every 500 ms, and the test whether this Windows can wake from a waitable timer.
#pragma once

#include <optional>
#include <string>

inline constexpr unsigned kAllowWakeStepMs = 500;
// The step that tests the wake support; the steps before it run "powercfg", the ones after end.
inline constexpr int kWakeSupportTestStep = 3;

// The "powercfg" parameters of steps 0-2; nothing for any other step.
std::optional<std::wstring> PowercfgParameters(int step);
