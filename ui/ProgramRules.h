// The program's start-up rules that need no window: the first run and its sample timers, what a
// new timer starts with, and the RESTART re-arm.
#pragma once

#include "core/DateTime.h"
#include "core/ListCommands.h"
#include "core/TimerList.h"
#include "core/TimerRecord.h"
#include "settings/AppIni.h"
#include "support/KxLanguages.h"

#include <functional>
#include <string>
#include <vector>

struct FirstRunSteps {
    bool addSamples = false, enableAutostart = false, runHelp = false, startWakeSequence = false;
};
// With "FirstStarted" false it is written true and read back; only a store that kept it gets the
// steps, so they never repeat (a store that cannot keep the flag gets none, at any start).
FirstRunSteps TakeFirstRun(bool listEmpty, bool packagedApp, TAppIni* store = Settings);

// The stored sound name when its file exists, else empty.
using SoundIfPresent = std::function<std::wstring(const std::wstring& reference)>;

// The yearly "Happy New Year!" timer and a stopped countdown of 10 seconds, in that order.
std::vector<TTimerRecord> FirstRunSamples(DateTime tick, int systemVolume, const TKxLang& lang,
                                          const SoundIfPresent& soundIfPresent);

// From "DefaultSoundName", "DefaultVolumeOn" and "DefaultVolumeLevel" (the system volume by default).
NewTimerDefaults ReadNewTimerDefaults(int systemVolume, const SoundIfPresent& soundIfPresent,
                                      TAppIni* store = Settings);

// Every enabled countdown starts again from its full length; the others stay as they are.
void RestartCountdowns(TimerList& list, DateTime tick);
