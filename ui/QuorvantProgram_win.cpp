#include "ui/QuorvantProgram_win.h"

#include "alarm/SoundCatalogue.h"
#include "alarm/WakeTimers_win.h"
#include "core/LocaleFormats.h"
#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "settings/Startup_win.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "ui/KxMessage.h"
#include "ui/ProgramRules.h"
#include "ui/Themes.h"

#include <algorithm>
#include <utility>

QuorvantProgram::QuorvantProgram() = default;

QuorvantProgram::~QuorvantProgram() {
    // The tick and the alarm thread first: they call into the engine and the window. A duplicate
    // that ends leaves the named timers, which it shares, to the instance that stays.
    if (runtime_) runtime_->Shutdown([this] { floating_.FreeAll(); }, CloseRequested());
    if (soundEngine_) soundEngine_->FreeSoundEngine();
    store_.List().SetOnChange({});
    floating_.FreeAll();
    floating_.Attach({});
    soundServices_.SetPlayButton(nullptr);
    editor_.reset(); // its window is owned by the main window: it goes first
    main_.reset();
}

bool QuorvantProgram::Create() {
    options_ = ProgramOptions(Settings);
    options_.Load();
    // The window first: the sound engine, the volume helper and the instance search need its handle.
    main_ = fw::CreateForm<TMainForm>(*this, store_.List(), options_, autostart_);
    fw::App().SetMainForm(main_.get());
    // On a single monitor no floating window stays in full screen while the program is left. Once
    // the other program's window is active, the windows that stay on top go in front of it again:
    // the main window with "Always on Top", then an alarm over everything.
    fw::App().OnDeactivate = [this] {
        floating_.LeaveFullScreenForDialog();
        tmrKeepInFront.Restart();
    };
    // The other program stacks its window when its activation has finished, which this program
    // cannot observe: the windows go in front again a moment later.
    tmrKeepInFront.SetSingleShot(true);
    tmrKeepInFront.OnTimer = [this] {
        if (main_) main_->KeepOnTopInFront();
        if (notifier_) notifier_->KeepInFront();
    };
    // The random source draws the floating-window identities.
    std::random_device device;
    random_.seed(device() ^ static_cast<unsigned>(GetTickCount64()) ^ GetCurrentProcessId());
    if (CloseRequested()) return false;
    CreateEngineAndSound();
    if (!usable_) return false;
    return !fw::App().Terminated();
}

void QuorvantProgram::CreateEngineAndSound() {
    soundEngine_ = std::make_unique<SoundEngine>(audioApi_, soundServices_, tmrStopSound, tmrCheckActivePlaying);
    soundServices_.SetSoundNames(&Lang.SoundNames);
    soundServices_.SetWarnings(&boxes_);
    // The plug-ins wait for the first paint and the output device for the warm-up before the next
    // alarm or the first sound; the digit font too waits, as only the floating windows, made
    // later, draw with it.
    soundEngine_->InitOnFirstSound(main_->Handle());
    // A program that starts hidden has nothing but its tray icon to show; a shown one adds the icon
    // after its first paint (FinishStartup).
    if (!options_.MainWindowVisible()) main_->ShowTrayIcon();

    runtime_ = std::make_unique<EngineRuntime>();
    if (!runtime_->TimersCreated()) {
        ShowSystemErrorBox(Lang.GetText(37, L"Timer is not created!"), fw::App().Handle(), fw::App().FormHandles(),
                           nullptr);
        runtime_.reset();
        return;
    }
    // A broken alarm wait is set up again by the runtime; the user hears of it once.
    runtime_->SetOnAlarmWaitFailed([](const std::wstring& text) { ShowErrorBox(text); });
    // The volume helpers first: the notification window and the edit dialog are made with them
    // (the helper opens its devices later).
    CreateHelpers();
    alarmSound_ = std::make_unique<AlarmSoundPlayer>(*soundEngine_, options_);
    engine_ = std::make_unique<TimerEngine>(
        store_, *runtime_, EngineViews{*main_, *main_, floating_, notifierStandIn_, metronome_, *this},
        tmrTimeChanged);
    floating_.SetAlarm(&notifierStandIn_);
    // The sound path gets ready shortly before the next alarm.
    soundWarmUp_ = std::make_unique<SoundWarmUp>(
        tmrSoundWarmUp, [this](const std::wstring& line) { WarmSoundPath(*soundEngine_, ReadSound(line)); });
    engine_->SetNextAlarmWatch(soundWarmUp_.get());
    runtime_->CreateTickAndAlarm([this] { engine_->Tick(); }, [this] { engine_->FireNextTimer(); });
    engine_->SetTickMoment(NowSeconds());

    LoadLanguage();
    engine_->SetArrangeBy(options_.ArrangeBy());
    AllowInstanceMessages();

    editor_ = std::make_unique<TAlarmEditor>(EditDialogServices());
    soundServices_.SetPlayButton(editor_.get());
    commands_ = std::make_unique<ListCommands>(store_.List(), *editor_, notifierStandIn_,
                                               ListCommandsParts{*engine_, *this, boxes_, floating_, *main_});
    main_->Attach(MainWindowParts{.engine = engine_.get(),
                                  .order = engine_.get(),
                                  .events = engine_.get(),
                                  .commands = commands_.get(),
                                  .alarm = &notifierStandIn_,
                                  .editDialog = editor_.get(),
                                  .floating = &floating_,
                                  .store = &store_});
    floating_.Attach(
        FloatingParts{.list = &store_.List(), .save = &store_, .ticking = engine_.get(), .mainWindow = main_.get()});
    tmrAnotherFirstForm.OnTimer = [this] { tmrAnotherFirstFormTimer(); };
    tmrBringTimerFormToForeground.OnTimer = [this] { tmrBringTimerFormToForegroundTimer(); };
    tmrInitialize.SetSingleShot(true);
    tmrInitialize.OnTimer = [this] { tmrInitializeTimer(); };
    usable_ = true;
}

AlarmFormServices QuorvantProgram::EditDialogServices() {
    AlarmFormServices services;
    services.sound = soundEngine_.get();
    services.volume = volume_.get();
    services.savedVolume = savedVolume_.get();
    services.wake = this;
    services.random = this;
    services.owner = main_.get();
    services.options = &options_;
    return services;
}

// Starts the steps from the beginning, one for each tick of the timer, so the start-up sequence
// goes on without waiting for them.
void QuorvantProgram::StartWakeTimerSequence() {
    allowWakeStep_ = 0;
    tmrAllowWakeTimers.OnTimer = [this] { tmrAllowWakeTimersTimer(); };
    tmrAllowWakeTimers.SetEnabled(true);
}

void QuorvantProgram::tmrAllowWakeTimersTimer() {
    // The counter moves on before the work is done, so a tick that came in during a step would
    // take the next one and not repeat it. A step with parameters runs powercfg, the test step
    // records whether wake timers work, and the first number that is neither stops the timer. The
    // numbering therefore must have no gap before the test step.
    int step = allowWakeStep_++;
    if (std::optional<std::wstring> parameters = PowercfgParameters(step)) {
        RunPowercfg(main_->Handle(), *parameters);
    } else if (step == kWakeSupportTestStep) {
        wakeSupported_ = TestWakeSupport();
        WriteLog(wakeSupported_ ? L"Wake timers: supported" : L"Wake timers: not supported");
    } else {
        tmrAllowWakeTimers.SetEnabled(false);
    }
}

void QuorvantProgram::CreateHelpers() {
    // The mixer, opened at the volume's first use (an alarm, a new timer's defaults), is a use of the
    // audio devices: Wine's winmm then follows device changes with a notification thread of its own
    // for the rest of the process (it waits without a time limit, but costs a stack).
    volume_ = std::make_unique<DeferredSystemVolume>([this]() -> std::unique_ptr<SystemVolume> {
        return std::make_unique<TVolumeSetForm>(mixerApi_, endpoints_, IsVistaOrLater(), main_->Handle(),
                                                [](const std::wstring& text) { WriteLog(text); });
    });
    savedVolume_ = std::make_unique<SavedSystemVolume>(*volume_, [](unsigned ms) { WaitProcessingMessages(ms); });
    soundServices_.SetVolumeRestore(savedVolume_.get());
}

TWakeupForm& QuorvantProgram::Notifier() {
    // Made at the first alarm, not at the start: in the look and language of that moment.
    if (!notifier_) {
        notifier_ = fw::CreateForm<TWakeupForm>(WakeupParts{.sound = alarmSound_.get(),
                                                            .volume = savedVolume_.get(),
                                                            .options = &options_,
                                                            .floating = &floating_,
                                                            .snoozeIndicator = main_.get()});
        notifier_->SetEngine(engine_.get());
        // The alarm window's clock needs the ticks (a snooze shows it again without the engine).
        // Posted: the window counts as visible only once the show has finished.
        notifier_->OnShow = [this] {
            fw::App().Post([this] {
                if (engine_) engine_->UpdateTicking();
            });
        };
    }
    return *notifier_;
}

void QuorvantProgram::LoadLanguage() {
    static ProgramSoundCatalogue catalogue;
    Lang.SoundCatalogue = &catalogue;
    Lang.Forms = &OpenForms();
    CurrentLangId = options_.Language(CurrentLangId);
    int found = FindLanguage();
    try {
        Lang.Load(found >= 0 ? Languages[static_cast<size_t>(found)].Code : L"en");
    } catch (...) {
        HandleCurrentException();
    }
    Lang.Refresh();
    main_->BuildLanguageMenu();
}

// Returns the reference as it was given and not the resolved path, so a timer stores the name and
// the file is looked up anew when needed.
std::wstring QuorvantProgram::SoundIfPresent(const std::wstring& reference) const {
    std::wstring file = ResolveSoundFile(reference, Lang.SoundNames, SoundsFolder());
    return !file.empty() && FileExists(file) ? reference : std::wstring();
}

void QuorvantProgram::StartupSequence() {
    if (!usable_ || fw::App().Terminated()) return;
    startupBegun_ = true;
    TMainForm& form = *main_;
    if (IsPackagedApp()) form.ApplyPackagedAppCommands();
    form.ApplyTheme();
    RefreshLocaleFormats();
    try {
        store_.LoadTimerList();
    } catch (...) {
        HandleCurrentException();
    }
    loadNote_ = store_.TakeLoadNote();
    // An exit requested while the load's error box was open: none of the first-run steps.
    if (fw::App().Terminated()) return;
    form.ApplySingleLineView();

    FirstRunSteps first = TakeFirstRun(store_.List().Empty(), IsPackagedApp());
    if (first.addSamples) {
        auto sound = [this](const std::wstring& reference) { return SoundIfPresent(reference); };
        for (const TTimerRecord& r :
             FirstRunSamples(engine_->TickMoment(), volume_->GetSystemVolume(), Lang, sound))
            store_.List().Add(FormatTimerLine(r));
    }
    if (first.enableAutostart) autostart_.Enable();
    if (first.runHelp) {
        form.RunHelpCommand();
        WaitProcessingMessages(1500);
    }
    if (first.startWakeSequence) StartWakeTimerSequence();

    if (Switches().restart) RestartCountdowns(store_.List(), engine_->TickMoment());

    engine_->OverduePass();
    if (!store_.List().Empty()) store_.List().SetItemIndex(0);
    form.UpdateListActions();
    form.ShowAutostart(autostart_.Enabled());

    options_.RestoreMainPlacement(form);
    form.LayoutControls();
    form.ApplyStayOnTop(options_.StayOnTop());
    tmrAnotherFirstForm.SetInterval(kFirstDuplicateCheckMs);
    tmrAnotherFirstForm.SetEnabled(true);
    engine_->UpdateTicking(); // the window may have been shown meanwhile
    runtime_->StartTicking(NowSeconds());
    engine_->SetStartupDone();
    floating_.SetStartupDone();
    Themes().SetStartupDone();
    tmrInitialize.SetEnabled(true);
    form.LayoutToolBar();
}

void QuorvantProgram::tmrInitializeTimer() {
    // What the first paint did not need: the sound plug-ins (a missing one is told now) and the
    // digit font of the floating windows. The output device waits for the warm-up shortly before
    // the next alarm or the first sound: any use of the audio devices starts the system's audio
    // threads and buffers in the process for good (under Wine about 2.5 MB and two threads).
    soundEngine_->InitPendingSoundEngine();
    InstallPrivateFont(L"A_DIGITS");
    // The windows may count each second: the display's refresh sees whether the tick is needed.
    floating_.Rebuild();
    engine_->RefreshDisplay();
    // An alarm that near warms now, after the windows count and before a box of the load's note
    // could hold it up.
    soundWarmUp_->SetReady();
    ShowLoadNote();
}

void QuorvantProgram::ShowLoadNote() {
    // Shown from the message loop, so the main window (or the tray) is already there and the
    // timers run while the box is open.
    LoadNote note = std::exchange(loadNote_, {});
    if (!note.setAside.empty()) {
        WriteLog(L"Timers set aside: " + std::to_wstring(note.setAside.size()));
        ShowWarningBox(SetAsideText(note.setAside));
    }
    if (!note.errors.empty()) HandleApplicationException(AppError(note.errors.front()));
}

// Looks for a second instance twice, since one started at the same moment may not be findable yet
// at the first look. With main-window handles 0x100 and 0x200, the second instance finds a lower
// handle and ends, while the first stays.
void QuorvantProgram::tmrAnotherFirstFormTimer() {
    tmrAnotherFirstForm.SetEnabled(false);
    if (CloseRequested() || fw::App().Terminated()) return;
    // The instance lock keeps other starts of this program file out; this finds one that runs
    // without it (an earlier version replaced in place, a start refused the lock).
    InstanceSearch search = FindRunningInstance(main_->Handle(), fw::App().Handle());
    // Of two instances started together, the one with the higher main-window handle ends.
    if (search.lowerHandle) {
        // Must precede ExitProgram: it makes the exit skip all saving and lets the destructor
        // leave the shared named timers to the other instance.
        SetCloseRequested(true);
        ExitProgram();
        return;
    }
    // After the first look the interval is raised to the second value. At the next tick this test
    // fails and the timer stays off.
    if (tmrAnotherFirstForm.Interval() < kSecondDuplicateCheckMs) {
        tmrAnotherFirstForm.SetInterval(kSecondDuplicateCheckMs);
        tmrAnotherFirstForm.SetEnabled(true);
    }
}

void QuorvantProgram::tmrBringTimerFormToForegroundTimer() {
    tmrBringTimerFormToForeground.SetEnabled(false);
    if (editor_ && editor_->IsOpen()) BringWindowToFront(editor_->Form().Handle());
}

void QuorvantProgram::ExitProgram() {
    WriteLog(CloseRequested() ? L"Exit: another instance runs" : L"Exit");
    if (!CloseRequested()) {
        // Open boxes answer Cancel at once: an installer's CLOSE must not wait for them.
        fw::CancelAllModalForms();
        try {
            floating_.FlushPendingSaves();
            // Before the start-up sequence nothing has been loaded: the stored list stays as it is.
            if (startupBegun_) store_.SaveTimerList();
        } catch (...) {
        }
        try {
            if (main_) options_.SaveMainPlacement(*main_);
        } catch (...) {
        }
    }
    EndMenu(); // an open menu runs a loop of its own
    fw::App().Terminate();
}

bool QuorvantProgram::HandleInstanceMessage(const MSG& m) {
    if (!main_ || m.hwnd != main_->Handle()) return false;
    const InstanceCommand* command = FindInstanceCommand(m.message);
    if (!command) return false;
    // Any process may post to our window: without both markers nothing happens.
    if (!HasCommandMarkers(static_cast<uint64_t>(m.wParam), static_cast<int64_t>(m.lParam))) return true;
    // During the start-up (a box shown while the window is created or the list loads) a request
    // waits for its end: the list is not loaded or placed yet, and none may be lost.
    if (!startupDone_) {
        HoldRequest(command->action);
        return true;
    }
    RunRequest(command->action);
    return true;
}

void QuorvantProgram::HoldRequest(InstanceAction action) {
    if (action == InstanceAction::None) return;
    if (std::find(heldRequests_.begin(), heldRequests_.end(), action) == heldRequests_.end())
        heldRequests_.push_back(action);
    if (action == InstanceAction::Exit) {
        // The rest of the start-up asks nobody: its open boxes answer Cancel, and so do later ones.
        fw::App().BeginClosing();
        fw::CancelAllModalForms();
    }
}

bool QuorvantProgram::ExitHeld() const {
    return std::find(heldRequests_.begin(), heldRequests_.end(), InstanceAction::Exit) != heldRequests_.end();
}

void QuorvantProgram::FinishStartup() {
    if (startupDone_) return;
    startupDone_ = true;
    if (!usable_ || fw::App().Terminated()) return;
    // The tray icon of a shown window comes after its first paint (the icon costs about 7 ms under
    // Wine): a timer message is taken only once no paint is pending, a posted call before the paint.
    fw::Timer::After(0, [this] {
        if (main_ && !fw::App().Terminated()) main_->ShowTrayIcon();
    });
    // An exit among the held requests goes alone.
    std::vector<InstanceAction> held = std::exchange(heldRequests_, {});
    if (std::find(held.begin(), held.end(), InstanceAction::Exit) != held.end()) held = {InstanceAction::Exit};
    for (InstanceAction action : held) RunRequest(action);
}

void QuorvantProgram::RunRequest(InstanceAction action) {
    if (fw::App().Terminated()) return;
    switch (action) {
    case InstanceAction::Show:
        notifierStandIn_.DismissAlarm();
        main_->ShowMainWindow();
        break;
    case InstanceAction::Exit:
        ExitProgram();
        break;
    case InstanceAction::AddTimer:
        tmrBringTimerFormToForeground.SetEnabled(true);
        commands_->Add();
        break;
    case InstanceAction::None:
        break;
    }
}

bool QuorvantProgram::ApplicationEnding() {
    return fw::App().Terminated();
}

NewTimerDefaults QuorvantProgram::Defaults() {
    return ReadNewTimerDefaults(volume_->GetSystemVolume(),
                                [this](const std::wstring& reference) { return SoundIfPresent(reference); });
}

// Gives 0 to limit - 1, so 6 yields 0 to 5. Zero is handled apart because limit - 1 would wrap
// round to the largest unsigned value.
unsigned QuorvantProgram::RandomBelow(unsigned limit) {
    return limit == 0 ? 0 : std::uniform_int_distribution<unsigned>(0, limit - 1)(random_);
}

void QuorvantProgram::RunTimerCommand(int index, FloatingCommand command) {
    if (!commands_ || index < 0 || index >= store_.List().Count()) return;
    store_.List().SetItemIndex(index);
    main_->UpdateListActions();
    switch (command) {
    case FloatingCommand::Edit:
        commands_->Edit();
        break;
    case FloatingCommand::StartStop:
        commands_->ToggleEnabled();
        break;
    case FloatingCommand::Reset:
        commands_->Reset();
        break;
    }
}
