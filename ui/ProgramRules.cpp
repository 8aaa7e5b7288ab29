/*
 * Decides what a first start has to do and builds its sample timers, reads the defaults for a new
 * timer, and re-arms running countdowns. The functions do not call one another and keep no state;
 * time, system volume and the sound check come from the caller, and what lasts goes into the store
 * or the timer list.
 */
#include "ui/ProgramRules.h"

#include "settings/ProgramOptions.h"
#include "settings/SettingsRead.h"

#include <chrono>

FirstRunSteps TakeFirstRun(bool listEmpty, bool packagedApp, TAppIni* store) {
    FirstRunSteps steps;
    if (ReadBoolSetting(L"FirstStarted", false, store)) return steps;
    WriteBoolSetting(L"FirstStarted", true, store);
    if (!ReadBoolSetting(L"FirstStarted", false, store)) return steps;
    steps.addSamples = listEmpty;
    steps.enableAutostart = store->IsRegistryMode();
    steps.runHelp = packagedApp;
    steps.startWakeSequence = true;
    return steps;
}

std::vector<TTimerRecord> FirstRunSamples(DateTime tick, int systemVolume, const TKxLang& lang,
                                          const SoundIfPresent& soundIfPresent) {
    TTimerRecord newYear;
    newYear.CountdownSeconds = kDateTimeTimer;
    newYear.RemainingSeconds = 0;
    // The year after tick's, even when tick is on 1 January itself: any moment of 2030 gives 1
    // January 2031.
    newYear.AlarmTime = DateTime::FromDate(std::chrono::year{tick.Parts().year + 1} / 1 / 1);
    newYear.OnZeroOccurs = Recurrence::Yearly;
    newYear.Enabled = newYear.Snooze = true;
    newYear.WakeUp = newYear.MonitorOn = newYear.VolumeOn = true;
    newYear.VolumeLevel = systemVolume;
    newYear.ShowMessage = true;
    newYear.SoundLoop = true;
    newYear.Label = lang.GetText(97, L"Happy New Year!");
    newYear.Sound = soundIfPresent(L"Christmas");

    TTimerRecord tenSeconds;
    tenSeconds.CountdownSeconds = tenSeconds.RemainingSeconds = 10;
    tenSeconds.AlarmTime = tick.AddSeconds(10);
    tenSeconds.OnZeroOccurs = OnZero::Stop;
    tenSeconds.Enabled = tenSeconds.Snooze = false;
    tenSeconds.WakeUp = tenSeconds.MonitorOn = tenSeconds.VolumeOn = true;
    tenSeconds.VolumeLevel = systemVolume;
    tenSeconds.ShowMessage = true;
    tenSeconds.SoundLoop = false;
    tenSeconds.Label = lang.CountText(10, lang.SecondWord, lang.SecondsWord);
    tenSeconds.Sound = soundIfPresent(L"Guitar");
    return {newYear, tenSeconds};
}

NewTimerDefaults ReadNewTimerDefaults(int systemVolume, const SoundIfPresent& soundIfPresent, TAppIni* store) {
    const ProgramOptions options(store);
    NewTimerDefaults d;
    d.sound = soundIfPresent(options.NewTimerSound());
    d.volumeOn = options.NewTimerVolumeOn();
    d.volumeLevel = options.NewTimerVolumeLevel(systemVolume);
    return d;
}

void RestartCountdowns(TimerList& list, DateTime tick) {
    // Lives until the function returns, so it spans every SetLine of the loop.
    TimerListUpdate update(list);
    for (int i = 0; i < list.Count(); ++i) {
        TTimerRecord r = ParseTimerLine(list.Line(i));
        // Skipped lines are not written back, so their text stays exactly as it was.
        if (!r.Enabled || r.IsDateTimeTimer()) continue;
        // Counts from the full length, not from RemainingSeconds: a 300-second countdown with 40
        // left is due at tick + 300. All timers share the one tick, so equal lengths stay in step.
        r.AlarmTime = tick.AddSeconds(r.CountdownSeconds);
        list.SetLine(i, FormatTimerLine(r));
    }
}
