// The main window TMainForm: the timer list, the commands' actions, the menus and the tray icon.
// It shows what the program object (QuorvantProgram) owns and hands every request to it. For now
// the list is one plain row per timer; the list view, tool bar and menus hang on the hooks below.
#pragma once

#include "core/DateTime.h"
#include "core/ListCommands.h"
#include "core/TimerList.h"
#include "framework/Action.h"
#include "framework/Controls_win.h"
#include "framework/Form_win.h"
#include "framework/Gdi_win.h"
#include "framework/Menu_win.h"
#include "framework/Timer_win.h"
#include "framework/TrayIcon_win.h"
#include "ui/KxForms_win.h"
#include "ui/Themes_win.h"

#include <windows.h>

#include <cstdint>
#include <string>

using TMainFormBase = TKxForm;

// What the main window asks of the program that owns it.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    virtual TimerList& List() = 0;
    virtual DateTime TickMoment() = 0;
    // Null until the program is usable: the commands then do nothing.
    virtual ListCommands* Commands() = 0;
    virtual void ExitProgram() = 0;
    // The state of the Run value now, and its toggle.
    virtual bool AutostartEnabled() = 0;
    virtual void ToggleAutostart() = 0;
    // The window was shown: the time texts are brought up to date.
    virtual void RefreshDisplay() = 0;
    // A command message of another start, dispatched straight to the window (a menu's own loop
    // bypasses the application hook); true when it was one.
    virtual bool HandleInstanceMessage(const MSG& m) = 0;
    virtual void SystemTimeChanged() = 0;
    virtual void PowerBroadcast(uintptr_t event) = 0;
    // A theme switch: the edit dialog is made anew in the new look.
    virtual void RecreateEditDialog() {}
    // The theme changed: the floating windows take its colours and menu painter.
    virtual void RebuildFloatingWindows() {}
};

// One plain row of the timer list: label on the left, time left or elapsed on the right. The
// list view replaces it.
void PaintPlainTimerRow(HDC dc, const fw::Rect& rect, const std::wstring& line, DateTime tickMoment,
                        const fw::DrawItemState& state);

class TMainForm : public TMainFormBase, public WinThemeHost {
public:
    explicit TMainForm(MainWindowHost& host);
    ~TMainForm() override;

    // The list box follows the host's list from now on.
    void AttachList();
    // The tray's "Open": show, refresh, keep in the work area, bring to the front.
    void ShowMainWindow(bool bringToFront = true);
    // The title-bar close: hide to the tray.
    void HideToTray();
    // The stored placement ("TMainForm" prefix), then the layout; saves wait for it.
    void RestorePlacement();
    void SavePlacement();
    void ShowTrayIcon();
    void HideTrayIcon() { trayMain.SetActive(false); }

    // What the engine and the commands show through the window.
    void UpdateTray(bool noTimerEnabled, const std::wstring& hint);
    void UpdateListActions();
    void RepaintTimerList() override { lbAlarmView.Invalidate(); }
    // Around a modal dialog the window leaves stay-on-top.
    void BeforeDialog();
    void AfterDialog();
    void ApplyLanguage() override;

    // The theme's start-up steps, with this window as their host.
    void ApplyTheme();
    // ThemeHost
    void RebuildFloatingWindows() override { host_.RebuildFloatingWindows(); }
    void RefreshFloatingWindows() override { host_.RebuildFloatingWindows(); }
    void UseStyleListBackground(const std::wstring& style) override;
    void LayoutTimerList() override { lbAlarmView.Invalidate(); }
    void RecreateEditDialog() override { host_.RecreateEditDialog(); }

    // Hooks the later windows fill in place.
    void ApplySingleLineView() {}
    void LayoutToolBar() {}
    void BuildLanguageMenu() {}
    void ApplyStayOnTop(bool) {}
    void ApplyPackagedAppCommands() {}
    void RunHelpCommand() {}

    fw::ListBox lbAlarmView;
    fw::Timer tmrSavePlacement{3000};
    fw::TrayIcon trayMain;
    fw::PopupMenu pmTray;
    fw::Action actAdd, actEdit, actClone, actDelete, actEnable, actReset, actCancelSnooze, actAutostart, actExit;
    fw::ActionList alMain;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    static fw::FormOptions Options();
    void WireList();
    void WireActions();
    void WireTray();
    void ShowTrayMenu(fw::Point screen);
    void LayoutControls();

    MainWindowHost& host_;
    fw::Icon mainIcon_, stoppedIcon_;
    bool stayOnTopBeforeDialog_ = false;
    bool placementRestored_ = false;
};
