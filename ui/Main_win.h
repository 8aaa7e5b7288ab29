// The main window TMainForm: it owns the timer list, the engine with its threads and waitable
// timers, the sound engine and the volume object, the tray icon, and runs the start-up sequence
// and the exit. For now it shows one plain row per timer; the full list view, tool bar and menus
// hang on the hooks below.
#pragma once

#include "alarm/SoundEngine.h"
#include "alarm/Wakeup_win.h"
#include "alarm/SoundEngine_win.h"
#include "alarm/SystemVolume.h"
#include "alarm/Volume_win.h"
#include "core/Engine.h"
#include "core/Engine_win.h"
#include "core/ListCommands.h"
#include "core/TimerList.h"
#include "settings/Startup.h"
#include "framework/Action.h"
#include "framework/Controls_win.h"
#include "framework/Form_win.h"
#include "framework/Gdi_win.h"
#include "framework/Menu_win.h"
#include "framework/Timer_win.h"
#include "framework/TrayIcon_win.h"
#include "ui/KxForms_win.h"

#include <windows.h>

#include <memory>
#include <random>
#include <string>

using TMainFormBase = TKxForm;

// The edit dialog until it exists: never open, and every opening is a Cancel.
class TAbsentEditor : public TimerEditor {
public:
    bool IsOpen() override { return false; }
    bool Edit(TTimerRecord&) override { return false; }
    bool Visible() const { return false; }
    HWND Handle() const { return nullptr; }
};

// One plain row of the timer list: label on the left, time left or elapsed on the right. The
// list view replaces it.
void PaintPlainTimerRow(HDC dc, const fw::Rect& rect, const std::wstring& line, DateTime tickMoment,
                        const fw::DrawItemState& state);

class TMainForm : public TMainFormBase, public EngineHost, public ListCommandsHost {
public:
    TMainForm();
    ~TMainForm() override;

    // False when the waitable timers could not be created: the error was shown, the program ends.
    bool Usable() const { return usable_; }
    // After the window: the volume object (and, later, the edit dialog and the alarm window).
    void CreateHelpers();
    void StartupSequence();
    void ExitProgram();
    // The tray's "Open": show, refresh, keep in the work area, bring to the front.
    void ShowMainWindow(bool bringToFront = true);
    // The title-bar close: hide to the tray.
    void HideToTray();

    // The application's message hook: command messages of other starts (both markers required).
    bool HandleInstanceMessage(MSG& m);
    // The caption; the menus, tool bar and list captions come with the main window's commands.
    void ApplyLanguage() override;

    TimerList& List() { return store_.List(); }
    TimerEngine& Engine() { return *engine_; }
    ListCommands& Commands() { return *commands_; }
    EngineRuntime* Runtime() { return runtime_.get(); }
    int SnoozeTime() const { return snoozeTime_; }
    int PlaySoundDuration() const { return playSoundDuration_; }

    fw::ListBox lbAlarmView;
    fw::Timer tmrLazySaveAlarms{TimerListStore::kLazySaveMs};
    fw::Timer tmrSavePlacement{3000};
    fw::Timer tmrAnotherFirstForm{kFirstDuplicateCheckMs};
    fw::Timer tmrBringTimerFormToForeground{500};
    fw::Timer tmrInitialize{100};
    fw::Timer tmrTimeChanged{kTimeChangeRefreshMs};
    fw::Timer tmrStopSound, tmrCheckActivePlaying;
    fw::TrayIcon trayMain;
    fw::PopupMenu pmTray;
    fw::Action actAdd, actEdit, actClone, actDelete, actEnable, actReset, actCancelSnooze, actAutostart, actExit;
    fw::ActionList alMain;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    static fw::FormOptions Options();
    void CreateWindowSteps();
    void LoadLanguage();
    void WireList();
    void WireActions();
    void WireTray();
    void WireWakeup();
    void ShowTrayMenu(fw::Point screen);
    void AddSampleTimers();
    void SavePlacement();
    void LayoutControls();
    void tmrAnotherFirstFormTimer();
    void tmrBringTimerFormToForegroundTimer();
    void tmrInitializeTimer();

    // Hooks the later windows fill in place.
    void ApplyTheme() {}
    void ApplySingleLineView() {}
    void StartWakeTimerSequence() {}
    void LayoutToolBar() {}
    void BuildLanguageMenu() {}
    void ApplyStayOnTop(bool) {}
    void ApplyPackagedAppCommands() {}
    void RunHelpCommand() {}

    // EngineHost
    bool ApplicationEnding() override;
    bool MainWindowVisible() override { return Visible(); }
    void SetMainCaption(const std::wstring& caption) override { SetCaption(caption); }
    void RepaintTimerList() override { lbAlarmView.Invalidate(); }
    std::vector<std::wstring> FloatingWindowIds() override { return {}; }
    void ShowMoment(size_t, DateTime) override {}
    bool AlarmWindowVisible() override { return notifier_->Visible(); }
    void UpdateAlarmClock() override { notifier_->UpdateAlarmClock(); }
    void PlayMetronomeTick() override;
    void ShowAlarm(const std::wstring& line) override;
    void UpdateTray(bool noTimerEnabled, const std::wstring& hint) override;
    void RebuildFloatingWindows() override {}
    void UpdateListActions() override;

    // ListCommandsHost
    DateTime TickMoment() override { return engine_->TickMoment(); }
    void RefreshTimers() override { engine_->RefreshTimers(); }
    bool AskOkCancel(const std::wstring& text, const std::wstring& key) override;
    NewTimerDefaults Defaults() override;
    unsigned RandomBelow(unsigned limit) override;
    void BeforeDialog() override;
    void AfterDialog() override;

    bool usable_ = false;
    std::mt19937 random_;
    TimerListStore store_{tmrLazySaveAlarms};
    std::unique_ptr<EngineRuntime> runtime_;
    std::unique_ptr<TimerEngine> engine_;
    std::unique_ptr<TWakeupForm> notifier_;
    std::unique_ptr<TAbsentEditor> editor_;
    std::unique_ptr<ListCommands> commands_;
    LayerAudioApi audioApi_;
    WinSoundServices soundServices_;
    std::unique_ptr<SoundEngine> soundEngine_;
    WinMixerApi mixerApi_;
    DefaultEndpointSource endpoints_;
    std::unique_ptr<TVolumeSetForm> volume_;
    std::unique_ptr<SavedSystemVolume> savedVolume_;
    fw::Icon mainIcon_, stoppedIcon_;
    bool trayStopped_ = false;
    bool stayOnTopBeforeDialog_ = false;
    int snoozeTime_ = 540, playSoundDuration_ = 0;
};

// The main window of this process (null before it exists and after it is gone).
TMainForm* MainForm();
