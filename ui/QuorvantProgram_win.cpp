#include "ui/QuorvantProgram_win.h"

#include "alarm/SoundCatalogue.h"
#include "alarm/WakeTimers_win.h"
#include "core/LocaleFormats.h"
#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "settings/SettingsRead.h"
#include "settings/Startup_win.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "ui/KxMessage.h"
#include "ui/Pictures_win.h"
#include "ui/ProgramRules.h"
#include "ui/Themes.h"

#include <algorithm>
#include <utility>

void QuorvantProgram::ShowAlarm(const std::wstring& line) {
    WriteLog(L"Alarm: " + ReadLabel(line));
    notifier_->ShowAlarm(line);
}

QuorvantProgram::QuorvantProgram() = default;

QuorvantProgram::~QuorvantProgram() {
    // The threads first: they call onto the main thread into the engine and the window. A duplicate
    // that ends leaves the named timers, which it shares, to the instance that stays.
    if (runtime_) runtime_->Shutdown([this] { floating_.FreeAll(); }, CloseRequested());
    if (soundEngine_) soundEngine_->FreeSoundEngine();
    store_.List().SetOnChange({});
    floating_.FreeAll();
    editor_.reset(); // its window is owned by the main window: it goes first
    main_.reset();
}

bool QuorvantProgram::Create() {
    options_ = ProgramOptions(Settings);
    options_.Load();
    // The window first: the sound engine, the volume helper and the instance search need its handle.
    main_ = fw::CreateForm<TMainForm>(*this);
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
    CreateHelpers();
    return !fw::App().Terminated();
}

void QuorvantProgram::CreateEngineAndSound() {
    soundEngine_ = std::make_unique<SoundEngine>(audioApi_, soundServices_, tmrStopSound, tmrCheckActivePlaying);
    soundServices_.soundNames = []() -> const std::vector<TKxLangSoundName>& { return Lang.SoundNames; };
    soundServices_.onWarning = [](const std::wstring& text) { ShowWarningBox(text); };
    soundEngine_->InitSoundEngine(main_->Handle());
    InstallPrivateFont(L"A_DIGITS");
    main_->ShowTrayIcon();

    runtime_ = std::make_unique<EngineRuntime>();
    if (!runtime_->TimersCreated()) {
        ShowSystemErrorBox(Lang.GetText(37, L"Timer is not created!"), fw::App().Handle(), fw::App().FormHandles(),
                           nullptr);
        runtime_.reset();
        return;
    }
    // A broken alarm wait is set up again by the runtime; the user hears of it once.
    runtime_->SetOnAlarmWaitFailed([](const std::wstring& text) { ShowErrorBox(text); });
    engine_ = std::make_unique<TimerEngine>(store_, *runtime_, *this, tmrTimeChanged);
    // After each tick: with nothing left that counts each second the tick thread sleeps.
    runtime_->CreateThreads(
        [this] {
            engine_->Tick();
            UpdateTicking();
        },
        [this] { engine_->FireNextTimer(); });
    engine_->SetTickMoment(NowSeconds());

    LoadLanguage();
    engine_->SetArrangeBy(options_.ArrangeBy());
    AllowInstanceMessages();

    notifier_ = fw::CreateForm<TWakeupForm>();
    WireWakeup();
    editor_ = std::make_unique<TAlarmEditor>(EditDialogServices());
    commands_ = std::make_unique<ListCommands>(store_.List(), *editor_, *notifier_, *this);
    main_->AttachList();
    tmrAnotherFirstForm.OnTimer = [this] { tmrAnotherFirstFormTimer(); };
    tmrBringTimerFormToForeground.OnTimer = [this] { tmrBringTimerFormToForegroundTimer(); };
    tmrInitialize.SetSingleShot(true);
    tmrInitialize.OnTimer = [this] { tmrInitializeTimer(); };
    usable_ = true;
}

AlarmFormServices QuorvantProgram::EditDialogServices() {
    AlarmFormServices services;
    services.sound = soundEngine_.get();
    services.wakeSupported = [this] { return wakeSupported_; };
    services.random = [this](unsigned limit) { return RandomBelow(limit); };
    services.owner = main_.get();
    soundServices_.onPlayButton = [this](bool playing) {
        if (editor_) editor_->SetPlayButtonPlaying(playing);
    };
    return services;
}

void QuorvantProgram::StartWakeTimerSequence() {
    allowWakeStep_ = 0;
    tmrAllowWakeTimers.OnTimer = [this] { tmrAllowWakeTimersTimer(); };
    tmrAllowWakeTimers.SetEnabled(true);
}

void QuorvantProgram::tmrAllowWakeTimersTimer() {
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
    // The mixer opened here is the program's first use of the audio devices: Wine's winmm then
    // follows device changes with a notification thread of Wine's own, which lives as long as the
    // process and waits without a time limit (no wake-up while idle).
    volume_ = std::make_unique<TVolumeSetForm>(mixerApi_, endpoints_, IsVistaOrLater(), main_->Handle(),
                                               [](const std::wstring& text) { WriteLog(text); });
    savedVolume_ = std::make_unique<SavedSystemVolume>(*volume_, [](unsigned ms) { WaitProcessingMessages(ms); });
    // The edit dialog came before the volume helper: it gets it now, and is made with it.
    if (editor_) editor_->SetVolume(volume_.get(), savedVolume_.get());
    soundServices_.onRestoreVolume = [this] { savedVolume_->RestoreSystemVolume(); };
}

void QuorvantProgram::WireWakeup() {
    // The alarm window's clock needs the ticks (a snooze shows it again without the engine). Posted:
    // the window counts as visible only once the show has finished.
    notifier_->OnShow = [this] { fw::App().Post([this] { UpdateTicking(); }); };
    WakeupHooks& h = notifier_->Hooks;
    h.playAlarmSound = [this](const std::wstring& sound, bool loop) {
        soundEngine_->PlayAlarmSound(sound, loop, true, false);
    };
    h.stopAlarmSound = [this] { soundEngine_->StopAlarmSound(); };
    h.startPlayDurationTimer = [this] { soundEngine_->StartPlayDurationTimer(options_.PlaySoundDuration()); };
    h.rememberSystemVolume = [this] {
        if (savedVolume_) savedVolume_->RememberSystemVolume();
    };
    h.setSystemMute = [this](bool mute) {
        if (volume_) volume_->SetSystemMute(mute);
    };
    h.setSystemVolume = [this](int level) {
        if (volume_) volume_->SetSystemVolume(level);
    };
    h.snoozeTime = [this] { return options_.SnoozeSeconds(); };
    h.resumeMoment = [this] { return engine_->ResumeMoment(); };
    // The tray shows what the engine last found, without the alarm's picture.
    h.resetTrayIcon = [this] {
        if (main_) main_->UpdateTray(engine_->NoTimerEnabled(), TrayHintText(store_.List(), engine_->LastScan()));
    };
    // The timer's floating window blinks; an on-top one stands in for the pop-up.
    h.highlightFloatingWindow = [this](const std::wstring& id) { return floating_.HighlightWindow(id); };
    h.unhighlightFloatingWindows = [this] { floating_.StopAllHighlights(); };
    h.leaveFullScreen = [this] { floating_.LeaveFullScreenForDialog(); };
    h.setCancelSnoozeVisible = [this](bool visible) {
        if (main_) main_->actCancelSnooze.SetVisible(visible);
    };
    // The overdue label's red is chosen against the ground the current skin paints.
    h.contentBackground = [] { return fw::CurrentLook().ContentBackground(); };
}

void QuorvantProgram::LoadLanguage() {
    Lang.BuildSoundCatalogue = [](const TKxLang& lang) {
        return BuildSoundCatalogueFromFolder(
            SoundsFolder(),
            [&lang](int number, const std::wstring& fallback) { return lang.GetText(number, fallback); },
            lang.NumberSpace, lang.NoneText);
    };
    Lang.ApplyLanguageToForms = ApplyLanguageToOpenForms;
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
    PlaySilence();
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
             FirstRunSamples(engine_->TickMoment(), volume_ ? volume_->GetSystemVolume() : 100, Lang, sound))
            store_.List().Add(FormatTimerLine(r));
    }
    if (first.enableAutostart) EnableAutostart();
    if (first.runHelp) {
        form.RunHelpCommand();
        WaitProcessingMessages(1500);
    }
    if (first.startWakeSequence) StartWakeTimerSequence();

    if (Switches().restart) RestartCountdowns(store_.List(), engine_->TickMoment());

    engine_->OverduePass();
    if (!store_.List().Empty()) store_.List().SetItemIndex(0);
    UpdateListActions();
    form.actAutostart.SetChecked(::AutostartEnabled());

    form.RestorePlacement();
    form.ApplyStayOnTop(options_.StayOnTop());
    tmrAnotherFirstForm.SetInterval(kFirstDuplicateCheckMs);
    tmrAnotherFirstForm.SetEnabled(true);
    UpdateTicking(); // the window may have been shown meanwhile
    runtime_->StartTicking(NowSeconds());
    engine_->SetStartupDone();
    Themes().SetStartupDone();
    tmrInitialize.SetEnabled(true);
    form.LayoutToolBar();
}

void QuorvantProgram::tmrInitializeTimer() {
    RebuildFloatingWindows();
    engine_->RefreshDisplay();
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

void QuorvantProgram::tmrAnotherFirstFormTimer() {
    tmrAnotherFirstForm.SetEnabled(false);
    if (CloseRequested() || fw::App().Terminated()) return;
    // The instance lock keeps other starts of this program file out; this finds one that runs
    // without it (an earlier version replaced in place, a start refused the lock).
    InstanceSearch search = FindRunningInstance(main_->Handle(), fw::App().Handle());
    // Of two instances started together, the one with the higher main-window handle ends.
    if (search.lowerHandle) {
        SetCloseRequested(true);
        ExitProgram();
        return;
    }
    if (tmrAnotherFirstForm.Interval() < kSecondDuplicateCheckMs) {
        tmrAnotherFirstForm.SetInterval(kSecondDuplicateCheckMs);
        tmrAnotherFirstForm.SetEnabled(true);
    }
}

void QuorvantProgram::tmrBringTimerFormToForegroundTimer() {
    tmrBringTimerFormToForeground.SetEnabled(false);
    if (editor_ && editor_->Form().Visible()) BringWindowToFront(editor_->Form().Handle());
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
            if (main_) main_->SavePlacement();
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
    // An exit among the held requests goes alone.
    std::vector<InstanceAction> held = std::exchange(heldRequests_, {});
    if (std::find(held.begin(), held.end(), InstanceAction::Exit) != held.end()) held = {InstanceAction::Exit};
    for (InstanceAction action : held) RunRequest(action);
}

void QuorvantProgram::RunRequest(InstanceAction action) {
    if (fw::App().Terminated()) return;
    switch (action) {
    case InstanceAction::Show:
        notifier_->DismissAlarm();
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

DateTime QuorvantProgram::TickMoment() {
    return engine_ ? engine_->TickMoment() : NowSeconds();
}

bool QuorvantProgram::AutostartEnabled() {
    return ::AutostartEnabled();
}

void QuorvantProgram::ToggleAutostart() {
    if (::AutostartEnabled())
        DisableAutostart();
    else
        EnableAutostart();
}

void QuorvantProgram::RefreshDisplay() {
    if (!engine_) return;
    engine_->RefreshDisplay();
    UpdateTicking(); // the main window was shown
}

void QuorvantProgram::UpdateTicking() {
    if (engine_ && !fw::App().Terminated()) engine_->UpdateTicking();
}

void QuorvantProgram::SystemTimeChanged() {
    if (engine_) engine_->SystemTimeChanged();
}

void QuorvantProgram::PowerBroadcast(uintptr_t event) {
    if (engine_) engine_->PowerBroadcast(event);
}

bool QuorvantProgram::ApplicationEnding() {
    return fw::App().Terminated();
}

bool QuorvantProgram::MainWindowVisible() {
    return main_ && main_->Visible();
}

void QuorvantProgram::SetMainCaption(const std::wstring& caption) {
    // A new title repaints the whole frame, menu bar included: only when the text changed.
    if (main_ && main_->Text() != caption) main_->SetCaption(caption);
}

void QuorvantProgram::RepaintTimerList() {
    if (main_) main_->RepaintTimerList();
}

void QuorvantProgram::PlayMetronomeTick() {
    ::PlayMetronomeTick();
}

void QuorvantProgram::UpdateTray(bool noTimerEnabled, const std::wstring& hint) {
    if (main_) main_->UpdateTray(noTimerEnabled, hint);
}

void QuorvantProgram::UpdateListActions() {
    if (main_) main_->UpdateListActions();
}

void QuorvantProgram::ChangeArrangeBy(int arrangement) {
    options_.SetArrangeBy(arrangement);
    if (!engine_) return;
    engine_->SetArrangeBy(arrangement);
    engine_->RefreshTimers();
}

void QuorvantProgram::ChangeTheme() {
    Themes().ChangeTheme(&options_);
}

void QuorvantProgram::MainWindowShown(bool visible) {
    WriteBoolSetting(L"TMainFormVisible", visible);
}

void QuorvantProgram::RefreshTimers() {
    if (engine_) engine_->RefreshTimers();
}

bool QuorvantProgram::AskOkCancel(const std::wstring& text, const std::wstring& key) {
    return ::AskOkCancel(text, key);
}

NewTimerDefaults QuorvantProgram::Defaults() {
    return ReadNewTimerDefaults(volume_ ? volume_->GetSystemVolume() : 100,
                                [this](const std::wstring& reference) { return SoundIfPresent(reference); });
}

unsigned QuorvantProgram::RandomBelow(unsigned limit) {
    return limit == 0 ? 0 : std::uniform_int_distribution<unsigned>(0, limit - 1)(random_);
}

void QuorvantProgram::KeepAlarmInFront() {
    if (notifier_) notifier_->KeepInFront();
}

void QuorvantProgram::BeforeDialog() {
    floating_.LeaveFullScreenForDialog();
    main_->BeforeDialog();
}

void QuorvantProgram::AfterDialog() {
    main_->AfterDialog();
}

void QuorvantProgram::RebuildFloatingWindows() {
    if (!main_ || fw::App().Terminated()) return;
    const RECT work = WorkAreaOf(main_->Handle());
    floating_.Rebuild(store_.List(), engine_ && engine_->StartupDone(), floating::DefaultBounds(work.right, ScreenDpi()));
    // Each refresh ends here: floating windows and the metronome may have come or gone.
    UpdateTicking();
}

void QuorvantProgram::RunTimerCommand(int index, FloatingCommand command) {
    if (!commands_ || index < 0 || index >= store_.List().Count()) return;
    store_.List().SetItemIndex(index);
    UpdateListActions();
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

FloatingColours QuorvantProgram::Colours() {
    const TKxTheme& t = Theme();
    return {t.NormalText, t.DimText, t.SelectedTop, t.SelectedLine, t.AccentTop, t.AccentLine, t.HotTop};
}

const fw::ImageList& QuorvantProgram::PlayPictures(floating::PictureList list) {
    static constexpr int kSizes[4] = {10, 16, 24, 32};
    const auto i = static_cast<size_t>(list);
    // The embedded strips; pictures drawn in code if a strip is missing or damaged.
    if (!playPictures_[i]) playPictures_[i] = quorvant::LoadPictureList(L"ilPlay", kSizes[i]);
    if (!playPictures_[i]) playPictures_[i].emplace(DrawnPlayPictures(kSizes[i]));
    return *playPictures_[i];
}
