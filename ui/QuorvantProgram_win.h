// QuorvantProgram: the composition root. It owns the options, the timer list store, the engine
// with its threads and waitable timers, the sound engine, the system volume helpers, the
// notification window, the edit dialog, the list commands, the main window and the floating
// windows, wires them together once (each part reaches another through a role the other
// implements), and runs the start-up sequence, the requests of other starts and the exit. The main
// window shows what it owns and hands it only the exit and the requests of other starts.
#pragma once

#include "alarm/SoundEngine.h"
#include "alarm/SoundEngine_win.h"
#include "alarm/SystemVolume.h"
#include "alarm/Volume_win.h"
#include "alarm/WakeTimers.h"
#include "core/Engine.h"
#include "core/Engine_win.h"
#include "core/ListCommands.h"
#include "core/TimerList.h"
#include "framework/Timer_win.h"
#include "settings/Startup_win.h"
#include "ui/Floating_win.h"
#include "ui/KxMessage.h"
#include "ui/Alarm_win.h"
#include "ui/Main_win.h"
#include "ui/Wakeup_win.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

class QuorvantProgram : public MainWindowHost,
                        public ApplicationState,
                        public NewTimerSource,
                        public FloatingHost,
                        public WakeSupport {
public:
    QuorvantProgram();
    ~QuorvantProgram() override;
    QuorvantProgram(const QuorvantProgram&) = delete;
    QuorvantProgram& operator=(const QuorvantProgram&) = delete;

    // The main window and everything it shows, in the order of the start-up, each part given the
    // roles it acts through. False when the program must end (the waitable timers could not be
    // created, or CLOSE arrived meanwhile).
    bool Create();
    // False when the waitable timers could not be created: the error was shown, the program ends.
    bool Usable() const { return usable_; }
    void StartupSequence();
    // The start-up is done (the window shown or left in the tray): the requests of other starts
    // that came meanwhile are carried out now, each kind once; an exit among them goes alone.
    void FinishStartup();
    // A CLOSE came during the start-up: the program ends once the start-up is done.
    bool ExitHeld() const;
    void ExitProgram() override;

    TMainForm* MainForm() { return main_.get(); }
    const ProgramOptions& Options() const { return options_; }

    // The application's message hook and the window's: command messages of other starts (both
    // markers required).
    bool HandleInstanceMessage(const MSG& m) override;

    fw::Timer tmrLazySaveAlarms{TimerListStore::kLazySaveMs};
    fw::Timer tmrAnotherFirstForm{kFirstDuplicateCheckMs};
    fw::Timer tmrBringTimerFormToForeground{500};
    // After the program lost activation: the windows that stay on top go in front again.
    static constexpr unsigned kKeepInFrontMs = 250;
    fw::Timer tmrKeepInFront{kKeepInFrontMs};
    fw::Timer tmrInitialize{100};
    fw::Timer tmrTimeChanged{kTimeChangeRefreshMs};
    fw::Timer tmrStopSound, tmrCheckActivePlaying;
    fw::Timer tmrSoundWarmUp; // the sound path's warm-up ahead of the next alarm
    fw::Timer tmrAllowWakeTimers{kAllowWakeStepMs};

private:
    void CreateEngineAndSound();
    void CreateHelpers();
    // The notification window, made at its first need.
    TWakeupForm& Notifier();
    AlarmFormServices EditDialogServices();
    void LoadLanguage();
    std::wstring SoundIfPresent(const std::wstring& reference) const;
    void tmrAnotherFirstFormTimer();
    void tmrBringTimerFormToForegroundTimer();
    void tmrInitializeTimer();
    // What the list's load has to tell, once: after the main window, not before it.
    void ShowLoadNote();
    // The first start switches wake timers on in the active power scheme, one step every 500 ms.
    void StartWakeTimerSequence();
    void tmrAllowWakeTimersTimer();

    // WakeSupport: read by the edit dialog each time it shows; only the first start tests it.
    bool WakeSupported() override { return wakeSupported_; }
    // ApplicationState
    bool ApplicationEnding() override;
    // FloatingHost
    void RunTimerCommand(int index, FloatingCommand command) override;

    // NewTimerSource
    NewTimerDefaults Defaults() override;
    unsigned RandomBelow(unsigned limit) override;

    void HoldRequest(InstanceAction action);
    void RunRequest(InstanceAction action);

    bool usable_ = false;
    bool startupBegun_ = false;
    bool startupDone_ = false;
    // Requests of other starts during the start-up, in the order they came, each kind once.
    std::vector<InstanceAction> heldRequests_;
    // The notification window and the edit dialog; the other parts see them through their roles.
    // Neither is made before it is needed: the window at the first alarm (the stand-in answers for
    // it until then), the dialog at its first opening.
    std::unique_ptr<TWakeupForm> notifier_;
    struct NotifierStandIn : AlarmNotifier, AlarmDisplay, AlarmControl, AlarmFront {
        explicit NotifierStandIn(QuorvantProgram& program) : p(program) {}
        void ShowAlarm(const std::wstring& line) override { p.Notifier().ShowAlarm(line); }
        void DismissAlarm() override {
            if (p.notifier_) p.notifier_->DismissAlarm();
        }
        void CancelSnooze() override {
            if (p.notifier_) p.notifier_->CancelSnooze();
        }
        std::wstring AlarmLine() override { return p.notifier_ ? p.notifier_->AlarmLine() : std::wstring(); }
        bool Visible() override { return p.notifier_ && p.notifier_->Visible(); }
        void UpdateAlarmClock() override {
            if (p.notifier_) p.notifier_->UpdateAlarmClock();
        }
        bool AlarmActive() const override { return p.notifier_ && p.notifier_->AlarmActive(); }
        void KeepInFront() override {
            if (p.notifier_) p.notifier_->KeepInFront();
        }
        QuorvantProgram& p;
    } notifierStandIn_{*this};
    std::unique_ptr<TAlarmEditor> editor_;
    bool wakeSupported_ = true;
    int allowWakeStep_ = 0;
    std::mt19937 random_;
    TimerListStore store_{tmrLazySaveAlarms};
    LoadNote loadNote_;
    MessageBoxes boxes_;
    LayerAudioApi audioApi_;
    WinSoundServices soundServices_;
    std::unique_ptr<SoundEngine> soundEngine_;
    std::unique_ptr<AlarmSoundPlayer> alarmSound_;
    std::unique_ptr<SoundWarmUp> soundWarmUp_;
    MetronomeSound metronome_;
    WinMixerApi mixerApi_;
    DefaultEndpointSource endpoints_;
    std::unique_ptr<DeferredSystemVolume> volume_; // a TVolumeSetForm once first needed
    std::unique_ptr<SavedSystemVolume> savedVolume_;
    std::unique_ptr<EngineRuntime> runtime_;
    std::unique_ptr<TimerEngine> engine_;
    std::unique_ptr<ListCommands> commands_;
    std::unique_ptr<TMainForm> main_;
    RunValueAutostart autostart_;
    ThemeFloatingLook floatingLook_;
    FloatingWindows floating_{*this, floatingLook_};
    ProgramOptions options_;
};
