#include "ui/Main_win.h"

#include "alarm/SoundCatalogue.h"
#include "core/LocaleFormats.h"
#include "core/TimeMath.h"
#include "framework/Application_win.h"
#include "settings/Startup_win.h"
#include "support/AppError.h"
#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "ui/KxMessage.h"
#include "ui/MainRows.h"

#include <chrono>

namespace {

TMainForm* g_mainForm = nullptr;

// A damaged setting (a value of another type in the registry) reads as its default.
int32_t ReadIntegerSetting(const wchar_t* name, int32_t fallback) {
    if (!Settings) return fallback;
    try {
        return Settings->ReadInteger(name, fallback);
    } catch (...) {
        return fallback;
    }
}
bool ReadBoolSetting(const wchar_t* name, bool fallback) {
    if (!Settings) return fallback;
    try {
        return Settings->ReadBool(name, fallback);
    } catch (...) {
        return fallback;
    }
}
std::wstring ReadStringSetting(const wchar_t* name, const std::wstring& fallback) {
    if (!Settings) return fallback;
    try {
        return Settings->ReadString(name, fallback);
    } catch (...) {
        return fallback;
    }
}
void WriteBoolSetting(const wchar_t* name, bool value) {
    if (!Settings) return;
    try {
        Settings->WriteBool(name, value);
    } catch (...) {
        HandleCurrentException();
    }
}

// The stored name when its file exists, else no sound.
std::wstring ExistingSound(const std::wstring& reference) {
    std::wstring file = ResolveSoundFile(reference, Lang.SoundNames, SoundsFolder());
    return !file.empty() && FileExists(file) ? reference : std::wstring();
}

fw::Shortcut Ctrl(unsigned key) {
    fw::Shortcut s;
    s.key = key;
    s.ctrl = true;
    return s;
}

int SmallIconSize() {
    return GetSystemMetrics(SM_CXSMICON);
}

} // namespace

TMainForm* MainForm() {
    return g_mainForm;
}

void TMainForm::ShowAlarm(const std::wstring& line) {
    WriteLog(L"Alarm: " + ReadLabel(line));
    notifier_->ShowAlarm(line);
}

void PaintPlainTimerRow(HDC dc, const fw::Rect& rect, const std::wstring& line, DateTime tickMoment,
                        const fw::DrawItemState& state) {
    fw::Canvas canvas(dc);
    // The text's background is the brush: the same colour as the row.
    canvas.SetBrushColor(state.selected ? fw::colors::Highlight : fw::colors::Window);
    canvas.FillRect(rect);
    bool enabled = ReadEnabled(line);
    canvas.SetFontColor(state.selected ? fw::colors::HighlightText
                        : enabled      ? fw::colors::WindowText
                                       : fw::colors::GrayText);
    int margin = ScaleValue(8);
    std::wstring time = RowTimeText(line, tickMoment);
    canvas.SetFontStyle(fw::Bold);
    int timeWidth = canvas.TextWidth(time);
    fw::Rect timeRect{rect.right - margin - timeWidth, rect.top, rect.right - margin, rect.bottom};
    canvas.DrawText(time, timeRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    canvas.SetFontStyle(fw::Regular);
    fw::Rect labelRect{rect.left + margin, rect.top, timeRect.left - margin, rect.bottom};
    canvas.DrawText(ReplaceAll(ReadLabel(line), L"\r\n", L" "), labelRect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

fw::FormOptions TMainForm::Options() {
    fw::FormOptions o;
    o.className = L"TMainForm";
    o.caption = L"Quorvant";
    o.clientWidth = 634;
    o.clientHeight = 541;
    o.position = fw::FormPosition::ScreenCenter;
    // Its own top-level window with the taskbar button: another start looks for an unowned window.
    o.unowned = true;
    o.appWindow = true;
    o.dialogKeys = false;
    o.closeAction = fw::CloseAction::Hide;
    o.color = fw::colors::Window;
    return o;
}

TMainForm::TMainForm()
    : TMainFormBase(Options()),
      lbAlarmView(*this, {.bounds = {0, 0, 634, 541}, .itemHeight = 32, .noData = true, .border = false}) {
    g_mainForm = this;
    CreateWindowSteps();
}

TMainForm::~TMainForm() {
    // A duplicate that ends leaves the named timers, which it shares, to the instance that stays.
    if (runtime_) runtime_->Shutdown([this] { RebuildFloatingWindows(); }, CloseRequested());
    if (soundEngine_) soundEngine_->FreeSoundEngine();
    trayMain.SetActive(false);
    store_.List().SetOnChange({});
    DestroyHandle();
    if (g_mainForm == this) g_mainForm = nullptr;
}

void TMainForm::CreateWindowSteps() {
    // The random source draws the floating-window identities.
    std::random_device device;
    random_.seed(device() ^ static_cast<unsigned>(GetTickCount64()) ^ GetCurrentProcessId());
    if (CloseRequested()) return;

    soundEngine_ = std::make_unique<SoundEngine>(audioApi_, soundServices_, tmrStopSound, tmrCheckActivePlaying);
    soundServices_.soundNames = []() -> const std::vector<TKxLangSoundName>& { return Lang.SoundNames; };
    soundServices_.onWarning = [](const std::wstring& text) { ShowWarningBox(text); };
    soundEngine_->InitSoundEngine(Handle());
    InstallPrivateFont(L"A_DIGITS");

    mainIcon_ = fw::LoadIconResource(L"MAINICON", SmallIconSize());
    stoppedIcon_ = fw::LoadIconResource(L"ZTRAYSTOP", SmallIconSize());
    trayMain.SetIcon(mainIcon_.Get());
    trayMain.SetTip(L"Quorvant");
    trayMain.SetActive(true);

    runtime_ = std::make_unique<EngineRuntime>();
    if (!runtime_->TimersCreated()) {
        ShowSystemErrorBox(Lang.GetText(37, L"Timer is not created!"), fw::App().Handle(), fw::App().FormHandles(),
                           nullptr);
        runtime_.reset();
        return;
    }
    engine_ = std::make_unique<TimerEngine>(store_, *runtime_, *this, tmrTimeChanged);
    runtime_->CreateThreads([this] { engine_->Tick(); }, [this] { engine_->FireNextTimer(); });
    engine_->SetTickMoment(NowSeconds());

    LoadLanguage();
    snoozeTime_ = ReadIntegerSetting(L"SnoozeTime", 540);
    playSoundDuration_ = ReadIntegerSetting(L"PlaySoundDuration", 0);
    engine_->SetArrangeBy(ReadIntegerSetting(L"ArrangeBy", ArrangeBy::TimeAscending));
    AllowInstanceMessages();

    notifier_ = fw::CreateForm<TWakeupForm>();
    WireWakeup();
    editor_ = std::make_unique<TAbsentEditor>();
    commands_ = std::make_unique<ListCommands>(store_.List(), *editor_, *notifier_, *this);
    WireList();
    WireActions();
    WireTray();
    OnResize = [this] {
        LayoutControls();
        if (Visible()) tmrSavePlacement.Restart();
    };
    OnMove = [this] {
        if (Visible()) tmrSavePlacement.Restart();
    };
    OnClose = [this](fw::CloseAction& action) {
        action = fw::CloseAction::Hide;
        WriteBoolSetting(L"TMainFormVisible", false);
    };
    tmrSavePlacement.OnTimer = [this] {
        tmrSavePlacement.SetEnabled(false);
        SavePlacement();
    };
    tmrAnotherFirstForm.OnTimer = [this] { tmrAnotherFirstFormTimer(); };
    tmrBringTimerFormToForeground.OnTimer = [this] { tmrBringTimerFormToForegroundTimer(); };
    tmrInitialize.SetSingleShot(true);
    tmrInitialize.OnTimer = [this] { tmrInitializeTimer(); };
    usable_ = true;
}

void TMainForm::CreateHelpers() {
    if (!usable_) return;
    volume_ = std::make_unique<TVolumeSetForm>(mixerApi_, endpoints_, IsVistaOrLater(), Handle(),
                                               [](const std::wstring& text) { WriteLog(text); });
    savedVolume_ = std::make_unique<SavedSystemVolume>(*volume_, [](unsigned ms) { WaitProcessingMessages(ms); });
    soundServices_.onRestoreVolume = [this] { savedVolume_->RestoreSystemVolume(); };
}

void TMainForm::LoadLanguage() {
    Lang.BuildSoundCatalogue = [](const TKxLang& lang) {
        return BuildSoundCatalogueFromFolder(
            SoundsFolder(),
            [&lang](int number, const std::wstring& fallback) { return lang.GetText(number, fallback); },
            lang.NumberSpace, lang.NoneText);
    };
    Lang.ApplyLanguageToForms = ApplyLanguageToOpenForms;
    CurrentLangId = ReadIntegerSetting(L"Language", CurrentLangId);
    int found = FindLanguage();
    try {
        Lang.Load(found >= 0 ? Languages[static_cast<size_t>(found)].Code : L"en");
    } catch (...) {
        HandleCurrentException();
    }
    Lang.Refresh();
    BuildLanguageMenu();
}

void TMainForm::WireList() {
    store_.List().SetOnChange([this](const TimerList::Change&) {
        TimerList& list = store_.List();
        if (lbAlarmView.Count() != list.Count()) lbAlarmView.SetCount(list.Count());
        if (lbAlarmView.ItemIndex() != list.ItemIndex()) lbAlarmView.SetItemIndex(list.ItemIndex());
        lbAlarmView.Invalidate();
    });
    lbAlarmView.OnDrawItem = [this](int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC dc) {
        if (index < 0 || index >= List().Count()) return;
        PaintPlainTimerRow(dc, rect, List().Line(index), engine_->TickMoment(), state);
    };
    lbAlarmView.OnClick = [this] {
        List().SetItemIndex(lbAlarmView.ItemIndex());
        UpdateListActions();
    };
    lbAlarmView.OnDblClick = [this] { actEdit.Execute(); };
    lbAlarmView.OnKeyDown = [this](fw::KeyEvent& e) {
        if (e.key == VK_SPACE && !e.shift.Any()) {
            actEnable.Execute();
            e.handled = true;
        }
    };
}

void TMainForm::WireActions() {
    struct Binding {
        fw::Action& action;
        const wchar_t* caption;
        fw::Shortcut shortcut;
        void (ListCommands::*command)();
    } bindings[] = {
        {actAdd, L"Add", Ctrl('N'), &ListCommands::Add},
        {actEdit, L"Edit", Ctrl(VK_RETURN), &ListCommands::Edit},
        {actClone, L"Clone", {}, &ListCommands::Clone},
        {actDelete, L"Delete", Ctrl(VK_DELETE), &ListCommands::Delete},
        {actEnable, L"Enabled", Ctrl('E'), &ListCommands::ToggleEnabled},
        {actReset, L"Reset", Ctrl('R'), &ListCommands::Reset},
        {actCancelSnooze, L"Cancel Snooze", {}, &ListCommands::CancelSnooze},
    };
    for (Binding& b : bindings) {
        b.action.SetCaption(b.caption);
        b.action.SetShortcut(b.shortcut);
        auto command = b.command;
        b.action.OnExecute = [this, command](fw::Action&) { ((*commands_).*command)(); };
        alMain.Add(b.action);
    }
    actCancelSnooze.SetVisible(false);
    // "Run at Windows startup": the state is read back after every toggle, so a refused write
    // leaves it unchecked.
    actAutostart.SetCaption(ReplaceAll(Lang.GetText(42, L"Run at Windows startup"), L"%1", L"Quorvant"));
    actAutostart.OnExecute = [this](fw::Action&) {
        if (AutostartEnabled())
            DisableAutostart();
        else
            EnableAutostart();
        actAutostart.SetChecked(AutostartEnabled());
    };
    alMain.Add(actAutostart);
    actExit.SetCaption(L"Exit");
    actExit.OnExecute = [this](fw::Action&) { ExitProgram(); };
    alMain.Add(actExit);
    SetActionList(&alMain);
}

void TMainForm::WireTray() {
    fw::MenuItem& open = pmTray.Items().Add(L"Quorvant " + GetFileVersionText());
    open.SetName(L"pmitOpen");
    open.SetDefault(true);
    open.OnClick = [this](fw::MenuItem&) { ShowMainWindow(); };
    pmTray.Items().AddSeparator();
    pmTray.Items().Add(actAutostart);
    pmTray.Items().AddSeparator();
    pmTray.Items().Add(actExit);
    trayMain.OnClick = [this](fw::MouseButton button, fw::Point screen) {
        if (button == fw::MouseButton::Right)
            ShowTrayMenu(screen);
        else if (Visible())
            Close();
        else
            ShowMainWindow();
    };
}

void TMainForm::WireWakeup() {
    WakeupHooks& h = notifier_->Hooks;
    h.playAlarmSound = [this](const std::wstring& sound, bool loop) {
        soundEngine_->PlayAlarmSound(sound, loop, true, false);
    };
    h.stopAlarmSound = [this] { soundEngine_->StopAlarmSound(); };
    h.startPlayDurationTimer = [this] { soundEngine_->StartPlayDurationTimer(playSoundDuration_); };
    h.rememberSystemVolume = [this] {
        if (savedVolume_) savedVolume_->RememberSystemVolume();
    };
    h.setSystemMute = [this](bool mute) {
        if (volume_) volume_->SetSystemMute(mute);
    };
    h.setSystemVolume = [this](int level) {
        if (volume_) volume_->SetSystemVolume(level);
    };
    h.snoozeTime = [this] { return snoozeTime_; };
    h.resumeMoment = [this] { return engine_->ResumeMoment(); };
    h.resetTrayIcon = [this] { trayMain.SetIcon(trayStopped_ ? stoppedIcon_.Get() : mainIcon_.Get()); };
    h.setCancelSnoozeVisible = [this](bool visible) { actCancelSnooze.SetVisible(visible); };
}

void TMainForm::ShowTrayMenu(fw::Point screen) {
    pmTray.Popup(screen);
}

bool TMainForm::ApplicationEnding() {
    return fw::App().Terminated();
}

void TMainForm::PlayMetronomeTick() {
    ::PlayMetronomeTick();
}

void TMainForm::UpdateTray(bool noTimerEnabled, const std::wstring& hint) {
    trayStopped_ = noTimerEnabled;
    trayMain.SetIcon(noTimerEnabled ? stoppedIcon_.Get() : mainIcon_.Get());
    trayMain.SetTip(hint);
}

void TMainForm::UpdateListActions() {
    ListActionState s = ComputeListActions(List());
    actEnable.SetEnabled(s.enableEnabled);
    actEnable.SetChecked(s.enableChecked);
    actReset.SetVisible(s.resetVisible);
    actReset.SetEnabled(s.resetEnabled);
    actEdit.SetEnabled(s.editEnabled);
    actDelete.SetEnabled(s.deleteEnabled);
    actClone.SetEnabled(s.cloneEnabled);
}

bool TMainForm::AskOkCancel(const std::wstring& text, const std::wstring& key) {
    return ::AskOkCancel(text, key);
}

void TMainForm::ApplyLanguage() {
    TMainFormBase::ApplyLanguage();
    SetCaption(L"Quorvant");
}

NewTimerDefaults TMainForm::Defaults() {
    NewTimerDefaults d;
    d.sound = ExistingSound(ReadStringSetting(L"DefaultSoundName", L"Glow"));
    d.volumeOn = ReadBoolSetting(L"DefaultVolumeOn", true);
    d.volumeLevel = ReadIntegerSetting(L"DefaultVolumeLevel", volume_ ? volume_->GetSystemVolume() : 100);
    return d;
}

unsigned TMainForm::RandomBelow(unsigned limit) {
    return limit == 0 ? 0 : std::uniform_int_distribution<unsigned>(0, limit - 1)(random_);
}

void TMainForm::BeforeDialog() {
    stayOnTopBeforeDialog_ = StayOnTop();
    if (stayOnTopBeforeDialog_) SetStayOnTop(false);
}

void TMainForm::AfterDialog() {
    if (stayOnTopBeforeDialog_) SetStayOnTop(true);
}

void TMainForm::AddSampleTimers() {
    DateTime tick = engine_->TickMoment();
    int volume = volume_ ? volume_->GetSystemVolume() : 100;

    TTimerRecord newYear;
    newYear.CountdownSeconds = kDateTimeTimer;
    newYear.RemainingSeconds = 0;
    newYear.AlarmTime = DateTime::FromDate(std::chrono::year{tick.Parts().year + 1} / 1 / 1);
    newYear.OnZeroOccurs = Recurrence::Yearly;
    newYear.Enabled = newYear.Snooze = true;
    newYear.WakeUp = newYear.MonitorOn = newYear.VolumeOn = true;
    newYear.VolumeLevel = volume;
    newYear.ShowMessage = true;
    newYear.SoundLoop = true;
    newYear.Label = Lang.GetText(97, L"Happy New Year!");
    newYear.Sound = ExistingSound(L"Christmas");

    TTimerRecord tenSeconds;
    tenSeconds.CountdownSeconds = tenSeconds.RemainingSeconds = 10;
    tenSeconds.AlarmTime = tick.AddSeconds(10);
    tenSeconds.OnZeroOccurs = OnZero::Stop;
    tenSeconds.WakeUp = tenSeconds.MonitorOn = tenSeconds.VolumeOn = true;
    tenSeconds.VolumeLevel = volume;
    tenSeconds.ShowMessage = true;
    tenSeconds.Label = Lang.CountText(10, Lang.SecondWord, Lang.SecondsWord);
    tenSeconds.Sound = ExistingSound(L"Guitar");

    store_.List().Add(FormatTimerLine(newYear));
    store_.List().Add(FormatTimerLine(tenSeconds));
}

void TMainForm::StartupSequence() {
    if (!usable_) return;
    if (IsPackagedApp()) ApplyPackagedAppCommands();
    ApplyTheme();
    RefreshLocaleFormats();
    PlaySilence();
    try {
        store_.LoadTimerList();
    } catch (...) {
        HandleCurrentException();
    }
    ApplySingleLineView();

    if (!ReadBoolSetting(L"FirstStarted", false)) {
        WriteBoolSetting(L"FirstStarted", true);
        // Only a store that keeps the flag gets the first-run steps, so they never repeat.
        if (ReadBoolSetting(L"FirstStarted", false)) {
            if (store_.List().Empty()) AddSampleTimers();
            if (Settings && Settings->IsRegistryMode()) EnableAutostart();
            if (IsPackagedApp()) {
                RunHelpCommand();
                WaitProcessingMessages(1500);
            }
            StartWakeTimerSequence();
        }
    }

    if (Switches().restart) {
        TimerListUpdate update(store_.List());
        for (int i = 0; i < store_.List().Count(); ++i) {
            TTimerRecord r = ParseTimerLine(store_.List().Line(i));
            if (!r.Enabled || r.IsDateTimeTimer()) continue;
            r.AlarmTime = engine_->TickMoment().AddSeconds(r.CountdownSeconds);
            store_.List().SetLine(i, FormatTimerLine(r));
        }
    }

    engine_->OverduePass();
    if (!store_.List().Empty()) store_.List().SetItemIndex(0);
    UpdateListActions();
    actAutostart.SetChecked(AutostartEnabled());

    if (Settings) Settings->RestoreFormPlacement(*this, false, L"TMainForm");
    LayoutControls();
    ApplyStayOnTop(ReadBoolSetting(L"StayOnTop", false));
    tmrAnotherFirstForm.SetInterval(kFirstDuplicateCheckMs);
    tmrAnotherFirstForm.SetEnabled(true);
    runtime_->StartTicking(NowSeconds());
    engine_->SetStartupDone();
    tmrInitialize.SetEnabled(true);
    LayoutToolBar();
}

void TMainForm::tmrInitializeTimer() {
    RebuildFloatingWindows();
    engine_->RefreshDisplay();
}

void TMainForm::tmrAnotherFirstFormTimer() {
    tmrAnotherFirstForm.SetEnabled(false);
    if (CloseRequested() || fw::App().Terminated()) return;
    InstanceSearch search = FindRunningInstance(Handle(), fw::App().Handle());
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

void TMainForm::tmrBringTimerFormToForegroundTimer() {
    tmrBringTimerFormToForeground.SetEnabled(false);
    if (editor_ && editor_->Visible()) BringWindowToFront(editor_->Handle());
}

void TMainForm::SavePlacement() {
    if (Settings) Settings->SaveFormPlacement(*this, false, L"TMainForm");
}

void TMainForm::LayoutControls() {
    lbAlarmView.SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TMainForm::ExitProgram() {
    WriteLog(CloseRequested() ? L"Exit: another instance runs" : L"Exit");
    if (!CloseRequested()) {
        fw::CancelAllModalForms();
        try {
            store_.SaveTimerList();
        } catch (...) {
        }
        try {
            tmrSavePlacement.SetEnabled(false);
            SavePlacement();
        } catch (...) {
        }
    }
    fw::App().Terminate();
}

void TMainForm::ShowMainWindow(bool bringToFront) {
    WriteBoolSetting(L"TMainFormVisible", true);
    Show();
    if (engine_) engine_->RefreshDisplay();
    FitToWorkArea(Handle());
    KeepInWorkArea(Handle());
    if (bringToFront) BringWindowToFront(Handle());
}

void TMainForm::HideToTray() {
    Close();
}

bool TMainForm::HandleInstanceMessage(MSG& m) {
    if (m.hwnd != Handle() || !usable_) return false;
    switch (m.message) {
    case InstanceMessage::Reserved:
    case InstanceMessage::Show:
    case InstanceMessage::Exit:
    case InstanceMessage::AddAlarm:
    case InstanceMessage::AddTimer:
    case InstanceMessage::Start:
    case InstanceMessage::Stop:
    case InstanceMessage::Reset:
        break;
    default:
        return false;
    }
    // Any process may post to our window: without both markers nothing happens.
    if (!HasCommandMarkers(static_cast<uint64_t>(m.wParam), static_cast<int64_t>(m.lParam))) return true;
    switch (m.message) {
    case InstanceMessage::Show:
        notifier_->DismissAlarm();
        ShowMainWindow();
        break;
    case InstanceMessage::Exit:
        ExitProgram();
        break;
    case InstanceMessage::AddTimer:
        tmrBringTimerFormToForeground.SetEnabled(true);
        commands_->Add();
        break;
    default:
        break;
    }
    return true;
}

bool TMainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_TIMECHANGE:
        if (engine_) engine_->SystemTimeChanged();
        return false;
    case WM_POWERBROADCAST:
        if (engine_) engine_->PowerBroadcast(static_cast<uintptr_t>(wp));
        result = TRUE;
        return true;
    case WM_QUERYENDSESSION:
        result = TRUE;
        return true;
    case WM_ENDSESSION:
        result = DefWindowProcW(Handle(), msg, wp, lp);
        if (wp) ExitProgram(); // Windows may end the process once this returns: the list is saved now
        return true;
    case WM_SYSCOMMAND:
        // A maximize while the placement save is pending saves the normal bounds first.
        if ((wp & 0xFFF0) == SC_MAXIMIZE && tmrSavePlacement.Enabled()) {
            tmrSavePlacement.SetEnabled(false);
            SavePlacement();
        }
        return false;
    case WM_COPYDATA: {
        // Only the ICS request uses copy data; whatever else arrives is not ours and is ignored.
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        std::optional<std::wstring> value =
            data ? ReadIcsCopyData(static_cast<uint64_t>(data->dwData), data->cbData, data->lpData) : std::nullopt;
        if (value) WriteLog(L"ICS request: " + *value);
        result = value ? TRUE : FALSE;
        return true;
    }
    default:
        return false;
    }
}
