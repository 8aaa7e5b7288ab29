#include "ui/Main_win.h"

#include "core/ListCommands.h"
#include "core/TimerRecord.h"
#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "settings/SettingsRead.h"
#include "settings/Startup.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "ui/MainRows.h"

#include <utility>

namespace {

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

void PaintPlainTimerRow(HDC dc, const fw::Rect& rect, const std::wstring& line, DateTime tickMoment,
                        const fw::DrawItemState& state) {
    fw::Canvas canvas(dc);
    // The theme's colours; the text's background is the brush: the same colour as the row.
    const TKxTheme& theme = Theme();
    canvas.SetBrushColor(state.selected ? theme.SelectedBrush : theme.NormalBrush);
    canvas.FillRect(rect);
    bool enabled = ReadEnabled(line);
    canvas.SetFontColor(!enabled ? theme.DimText : state.selected ? theme.SelectedText : theme.NormalText);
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

TMainForm::TMainForm(MainWindowHost& host)
    : TMainFormBase(Options()),
      lbAlarmView(*this, {.bounds = {0, 0, 634, 541}, .itemHeight = 32, .noData = true, .border = false}),
      host_(host) {
    mainIcon_ = fw::LoadIconResource(L"MAINICON", SmallIconSize());
    stoppedIcon_ = fw::LoadIconResource(L"ZTRAYSTOP", SmallIconSize());
    WireActions();
    WireTray();
    fw::TakeLook(*this, fw::LookScope::Full);
    themedMenus = {&pmTray};
    OnResize = [this] {
        LayoutControls();
        if (Visible()) tmrSavePlacement.Restart();
    };
    OnMove = [this] {
        if (Visible()) tmrSavePlacement.Restart();
    };
    OnClose = [](fw::CloseAction& action) {
        action = fw::CloseAction::Hide;
        WriteBoolSetting(L"TMainFormVisible", false);
    };
    tmrSavePlacement.OnTimer = [this] {
        tmrSavePlacement.SetEnabled(false);
        SavePlacement();
    };
}

TMainForm::~TMainForm() {
    tmrSavePlacement.SetEnabled(false);
    trayMain.SetActive(false);
    if (Themes().Host() == this) {
        Themes().Attach(nullptr, nullptr);
        DefaultThemeSystem().mainWindowColor = {};
        fw::App().OnSettingChange = {};
    }
    DestroyHandle();
}

void TMainForm::ApplyTheme() {
    DefaultThemeSystem().mainWindowColor = [this] { return GetColor(); };
    SetMenuPainter(MenuPainterChoice::Main); // the menus' painter before any switch
    Themes().Attach(this, &DefaultThemeSystem());
    Themes().Startup(Settings);
    // Windows setting changes: formats, high contrast, colours, pictures, layout.
    fw::App().OnSettingChange = [](WPARAM, LPARAM) { Themes().ApplySystemSettings(); };
}

void TMainForm::UseStyleListBackground(const std::wstring& style) {
    lbAlarmView.SetColor(fw::LookByName(style).colors.content);
}

void TMainForm::ShowTrayIcon() {
    trayMain.SetIcon(mainIcon_.Get());
    trayMain.SetTip(L"Quorvant");
    trayMain.SetActive(true);
}

void TMainForm::AttachList() {
    host_.List().SetOnChange([this](const TimerList::Change&) {
        TimerList& list = host_.List();
        if (lbAlarmView.Count() != list.Count()) lbAlarmView.SetCount(list.Count());
        if (lbAlarmView.ItemIndex() != list.ItemIndex()) lbAlarmView.SetItemIndex(list.ItemIndex());
        lbAlarmView.Invalidate();
    });
    WireList();
}

void TMainForm::WireList() {
    lbAlarmView.OnDrawItem = [this](int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC dc) {
        TimerList& list = host_.List();
        if (index < 0 || index >= list.Count()) return;
        PaintPlainTimerRow(dc, rect, list.Line(index), host_.TickMoment(), state);
    };
    lbAlarmView.OnClick = [this] {
        host_.List().SetItemIndex(lbAlarmView.ItemIndex());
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
        b.action.OnExecute = [this, command](fw::Action&) {
            if (ListCommands* commands = host_.Commands()) (commands->*command)();
        };
        alMain.Add(b.action);
    }
    actCancelSnooze.SetVisible(false);
    // "Run at Windows startup": the state is read back after every toggle, so a refused write
    // leaves it unchecked.
    actAutostart.SetCaption(L"Run at Windows startup");
    actAutostart.OnExecute = [this](fw::Action&) {
        host_.ToggleAutostart();
        actAutostart.SetChecked(host_.AutostartEnabled());
    };
    alMain.Add(actAutostart);
    actExit.SetCaption(L"Exit");
    actExit.OnExecute = [this](fw::Action&) { host_.ExitProgram(); };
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
    // Another start (UNINSTALL, an installer) or the user may have changed the Run value meanwhile.
    pmTray.OnPopup = [this] { actAutostart.SetChecked(host_.AutostartEnabled()); };
    trayMain.OnClick = [this](fw::MouseButton button, fw::Point screen) {
        if (button == fw::MouseButton::Right)
            ShowTrayMenu(screen);
        else if (Visible())
            Close();
        else
            ShowMainWindow();
    };
}

void TMainForm::ShowTrayMenu(fw::Point screen) {
    pmTray.Popup(screen);
}

void TMainForm::UpdateTray(bool noTimerEnabled, const std::wstring& hint) {
    trayMain.SetIcon(noTimerEnabled ? stoppedIcon_.Get() : mainIcon_.Get());
    trayMain.SetTip(hint);
}

void TMainForm::UpdateListActions() {
    ListActionState s = ComputeListActions(host_.List());
    actEnable.SetEnabled(s.enableEnabled);
    actEnable.SetChecked(s.enableChecked);
    actReset.SetVisible(s.resetVisible);
    actReset.SetEnabled(s.resetEnabled);
    actEdit.SetEnabled(s.editEnabled);
    actDelete.SetEnabled(s.deleteEnabled);
    actClone.SetEnabled(s.cloneEnabled);
}

void TMainForm::ApplyLanguage() {
    TMainFormBase::ApplyLanguage();
    SetCaption(L"Quorvant");
    // Every command's caption comes from its text number; a number the language lacks keeps the
    // English caption.
    const std::pair<fw::Action*, int> texts[] = {
        {&actAdd, 1},     {&actEdit, 2},   {&actDelete, 3},         {&actClone, 6},
        {&actEnable, 10}, {&actReset, 67}, {&actCancelSnooze, 130}, {&actExit, 9},
    };
    for (const auto& [action, number] : texts) Lang.TranslateAction(*action, number);
    actAutostart.SetCaption(ReplaceAll(Lang.GetText(42, L"Run at Windows startup"), L"%1", L"Quorvant"));
    actAutostart.SetHint(actAutostart.Caption());
}

void TMainForm::BeforeDialog() {
    stayOnTopBeforeDialog_ = StayOnTop();
    if (stayOnTopBeforeDialog_) SetStayOnTop(false);
}

void TMainForm::AfterDialog() {
    if (stayOnTopBeforeDialog_) SetStayOnTop(true);
}

void TMainForm::RestorePlacement() {
    if (Settings) Settings->RestoreFormPlacement(*this, false, L"TMainForm");
    placementRestored_ = true;
    LayoutControls();
}

void TMainForm::SavePlacement() {
    tmrSavePlacement.SetEnabled(false);
    // Before the stored placement was read, the window's bounds are the design's, not the user's.
    if (Settings && placementRestored_) Settings->SaveFormPlacement(*this, false, L"TMainForm");
}

void TMainForm::LayoutControls() {
    lbAlarmView.SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TMainForm::ShowMainWindow(bool bringToFront) {
    WriteBoolSetting(L"TMainFormVisible", true);
    Show();
    host_.RefreshDisplay();
    FitToWorkArea(Handle());
    KeepInWorkArea(Handle());
    if (bringToFront) BringWindowToFront(Handle());
}

void TMainForm::HideToTray() {
    Close();
}

bool TMainForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    MSG posted{Handle(), msg, wp, lp, 0, {}};
    if (host_.HandleInstanceMessage(posted)) {
        result = 0;
        return true;
    }
    switch (msg) {
    case WM_TIMECHANGE:
        host_.SystemTimeChanged();
        return false;
    case WM_POWERBROADCAST:
        host_.PowerBroadcast(static_cast<uintptr_t>(wp));
        result = TRUE;
        return true;
    case WM_QUERYENDSESSION:
        result = TRUE;
        return true;
    case WM_ENDSESSION:
        result = DefWindowProcW(Handle(), msg, wp, lp);
        if (wp) host_.ExitProgram(); // Windows may end the process once this returns: the list is saved now
        return true;
    case WM_SYSCOMMAND:
        // A maximize while the placement save is pending saves the normal bounds first.
        if ((wp & 0xFFF0) == SC_MAXIMIZE && tmrSavePlacement.Enabled()) SavePlacement();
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
