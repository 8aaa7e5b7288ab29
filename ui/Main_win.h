// The main window TMainForm: the owner-drawn timer list, the commands' actions, the tool bar, the
// menus and the tray icon. It shows what the program object (QuorvantProgram) owns and hands every
// request to it.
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
#include "framework/ImageList_win.h"
#include "framework/ToolBar_win.h"
#include "framework/TrayIcon_win.h"
#include "ui/TimerListLayout.h"
#include "settings/Backup.h"
#include "settings/ProgramOptions.h"
#include "ui/KxForms_win.h"
#include "ui/Themes_win.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TimerListStore;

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
    // The options the window shows; without a program of its own, every option's default.
    virtual const ProgramOptions& Options() {
        static const ProgramOptions defaults;
        return defaults;
    }
    // A change the user made in the window: the program keeps it and writes its setting.
    virtual void ChangeSnoozeTime(int /*seconds*/) {}
    virtual void ChangePlaySoundDuration(int /*duration*/) {}
    // Also re-sorts and refreshes the list.
    virtual void ChangeArrangeBy(int /*arrangement*/) {}
    virtual void ChangeSingleLine(bool /*on*/) {}
    virtual void ChangeStayOnTop(bool /*on*/) {}
    virtual void ChangeLanguage(int32_t /*languageId*/) {}
    // The Night Mode command: the other theme.
    virtual void ChangeTheme() {}
    // The window was shown or hidden to the tray ("TMainFormVisible").
    virtual void MainWindowShown(bool /*visible*/) {}
    // The store behind List(), for loading a backup; null when there is none.
    virtual TimerListStore* Store() { return nullptr; }
    // After a backup was loaded into the list, or the labels changed: sorts, saves and arms.
    virtual void RefreshTimers() {}
    // A theme switch: the edit dialog is made anew in the new look.
    virtual void RecreateEditDialog() {}
    // A dpi or system setting change: the edit dialog's pictures for the new scale.
    virtual void RefreshEditDialogPictures() {}
    // The theme changed: the floating windows take its colours and menu painter.
    virtual void RebuildFloatingWindows() {}
    // The window was pressed with the mouse: an alarm on screen goes in front of it again.
    virtual void KeepAlarmInFront() {}
};

// The main window's commands, in the order of its command table.
// clang-format off
enum class MainCommand {
    Add, Edit, Delete, Clone, Enable, Reset, CancelSnooze, HomePage, Nightjar, Help, Donate, Rate, OpenWebsite,
    ChangeTheme, Autostart, Exit, CreateScreenshots, NightjarButton,
    FileMenu, Load, Save, TimerMenu, OptionsMenu, SnoozeMenu, PlaySoundMenu, SingleLine, ArrangeMenu, StayOnTop,
    LanguageMenu, HelpMenu, Open,
    Count
};
// clang-format on

class TMainForm : public TMainFormBase, public WinThemeHost {
public:
    explicit TMainForm(MainWindowHost& host);
    ~TMainForm() override;

    // The list box follows the host's list from now on.
    void AttachList();
    // The tray's "Open": show, refresh, keep in the work area, bring to the front.
    void ShowMainWindow(bool bringToFront = true);
    // The stored placement ("TMainForm" prefix), then the layout; saves wait for it.
    void RestorePlacement();
    void SavePlacement();
    void ShowTrayIcon();

    // What the engine and the commands show through the window.
    void UpdateTray(bool noTimerEnabled, const std::wstring& hint);
    void UpdateListActions();
    // The per-second repaint: every visible item whose painting changed, painted at once.
    void RepaintTimerList() override;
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
    void LayoutTimerList() override;
    void SetListFrameColor(fw::Color color) override;
    void SetMainPictures(int size) override;
    void ShowNightModeState(bool night) override;
    void EnterHighContrastMode() override;
    void RefreshTrayIcon() override;
    void SetToolBarBorderWidth(int pixels) override;
    void SetToolBarStyled(bool styled) override;
    void LayoutToolBar() override;
    void RecreateEditDialog() override { host_.RecreateEditDialog(); }
    void RefreshEditDialogPictures() override { host_.RefreshEditDialogPictures(); }

    // The list's accessible object (the caller releases it; null when Windows has none).
    IAccessible* CreateListAccessible();

    // Start-up steps the program runs.
    void ApplySingleLineView();
    void BuildLanguageMenu();
    void ApplyStayOnTop(bool on) { SetStayOnTopOption(on); }
    // With "Always on Top": the window in front of the windows of other programs again.
    void KeepOnTopInFront();
    void ApplyPackagedAppCommands();
    void RunHelpCommand() { actHelp.Execute(); }

    // The controls and commands, declared in the order they are made (the child windows' order
    // follows it). Public are those the program, the tests and the benchmark reach.
    fw::ToolBar tbrMain;

private:
    fw::Shape shpFrame, shpLine;

public:
    fw::ListBox lbAlarmView;

private:
    fw::Timer tmrSavePlacement{3000};
    fw::TrayIcon trayMain;

public:
    fw::MainMenu mmMain;
    fw::PopupMenu pmMain, pmTray;
    fw::Action actAdd, actEdit, actClone, actDelete, actEnable, actReset, actOpenWebsite, actCancelSnooze,
        actChangeTheme, actAutostart, actHomePage, actNightjar, actHelp, actDonate, actRate, actExit;

private:
    fw::Action actCreateScreenshots;
    // The tool bar's button for the sibling product shows its name alone, never translated.
    fw::Action actNightjarButton;
    fw::ActionList alMain;

public:
    fw::MenuItem *miFile = nullptr, *miLoad = nullptr, *miSave = nullptr, *miTimer = nullptr, *miOptions = nullptr,
                 *miSnooze = nullptr, *miPlaySound = nullptr, *miSingleLine = nullptr, *miArrangeBy = nullptr,
                 *miStayOnTop = nullptr, *miLanguage = nullptr, *miHelpMenu = nullptr;
    fw::ToolButton *tbAdd = nullptr, *tbEdit = nullptr;
    // The width from which the sibling product's button shows its text.
    int T3 = 500;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    static fw::FormOptions Options();
    fw::MenuItem *miCancelSnoozeSep = nullptr, *pmitOpen = nullptr;
    fw::ToolButton *tbClone = nullptr, *tbDelete = nullptr, *tbSepr1 = nullptr, *tbCancelSnooze = nullptr,
                   *tbOpenWebsite = nullptr, *tbSepr2 = nullptr, *tbChangeTheme = nullptr, *tbSepr3 = nullptr,
                   *tbHomePage = nullptr, *tbRate = nullptr, *tbDonate = nullptr, *tbHelp = nullptr,
                   *tbSeprNightjar = nullptr, *tbNightjar = nullptr;
    // The widths from which the list commands' and the online timer's buttons show their texts.
    int T1 = 400, T2 = 450;

    // The list view.
    void RedrawTimerItem(int index);
    bool InToggleZone(const fw::Rect& item) const;
    bool InResetZone(const fw::Rect& item) const;
    void PaintItem(int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC dc);
    // What a screen reader hears of an item.
    std::wstring AccessibleName(int index) const;
    int HotIndex = -1;
    bool SingleLine = false;
    void SetStayOnTopOption(bool on);
    // The toolbar's text buttons by the client width.
    void ApplyToolBarWidth(int clientWidth);
    // Relabels every timer for a switch to the language with that code.
    void SwitchLanguage(const std::wstring& code);
    // One row of the command table: the action (or, for a menu's own item, where its pointer is
    // kept), its English caption and text number, picture, shortcut and handler.
    struct CommandRow {
        enum Flag : unsigned { kHidden = 1, kNoHint = 2, kNotListed = 4 };
        MainCommand command;
        fw::Action TMainForm::*action;
        fw::MenuItem* TMainForm::*item;
        const wchar_t* name;
        const wchar_t* caption;
        int text;
        int picture;
        fw::Shortcut shortcut;
        void (*execute)(TMainForm&);
        // A menu item's own set-up: its entries, its state.
        void (*fill)(TMainForm&, fw::MenuItem&) = nullptr;
        unsigned flags = 0;
    };
    static const CommandRow kCommands[];
    static const CommandRow& Row(MainCommand command);
    void WireCommands();
    void AddMenuEntries(fw::MenuItem& parent, std::span<const MainCommand> entries);
    void FillSnoozeMenu(fw::MenuItem& menu);
    void FillPlaySoundMenu(fw::MenuItem& menu);
    void FillArrangeMenu(fw::MenuItem& menu);
    void RunListCommand(void (ListCommands::*command)());
    void OpenOnlineTimer();
    void OpenFromTray();
    void ToggleSingleLine();
    void WireList();
    void WireToolBar();
    void WireTray();
    void ShowTrayMenu(fw::Point screen);
    void LayoutControls();
    void TranslateSubmenus();
    void SaveToFile();
    void LoadFromFile();
    void CreateScreenshots();
    void OnListMouseMove(fw::Point p);
    // The list's state one paint pass needs, read once.
    struct ListGeometry {
        bool valid = false;
        int top = 0, count = 0, selected = -1, itemHeight = 0, width = 0, height = 0;
        fw::Rect ItemRect(int index) const;
        bool Shows(int index) const;
    };
    ListGeometry CurrentListGeometry() const;
    void RedrawTimerItem(int index, const ListGeometry& g, HDC listDC = nullptr); // listDC: the list's, or one of its own
    void OnListMouseDown();
    // The application's hint events: text to show at a screen point, or empty when the hint changed.
    bool ShowHintStep(const std::wstring& text, fw::Point at);
    std::wstring hintText_;

    // The separator under "Cancel Snooze" shows only with it.
    struct SeparatorFollower : fw::ActionObserver {
        fw::MenuItem* separator = nullptr;
        void ActionChanged(const fw::Action& action) override {
            if (separator) separator->SetVisible(action.Visible());
        }
        void ActionDestroyed(const fw::Action&) override { separator = nullptr; }
    } cancelSnoozeSeparator_;
    // What an item's pixels show besides the look and the layout. An item whose key is unchanged
    // since it was last painted whole by RedrawTimerItem needs no repaint; one painted any other
    // way (WM_PAINT may clip) has no key and is painted again by the next repaint.
    struct ItemPaintKey {
        bool known = false;
        std::wstring line, timeText;
        fw::Rect rect;
        bool selected = false, hot = false, scrolling = false;
        int toggleIndex = -1, resetIndex = -1;
        bool operator==(const ItemPaintKey&) const = default;
    };
    // The texts of an item that follow from its line alone, kept while the line stays the same.
    struct ItemTexts {
        std::wstring line, label, schedule, sound, singleLine;
    };
    struct ItemPaint {
        ItemPaintKey key;
        quorvant::TimeColumn time;
        quorvant::ItemPictures pictures;
        quorvant::ItemFrame frame;
    };
    ItemPaint ItemPaintFor(int index, const std::wstring& line, const fw::Rect& rect, bool selected,
                           fw::Point cursor) const;
    const ItemTexts& TextsOf(int index, const std::wstring& line);
    void ForgetPaintedItems();
    fw::Point PointerFor(int index);
    std::optional<fw::Point> pointer_; // the pointer's reading of the current paint pass
    void EnsureItemFonts();
    void SelectItemFont(HDC dc, HFONT font);
    std::vector<ItemPaintKey> paintedKeys_;
    std::vector<ItemTexts> itemTexts_;
    std::optional<TKxTheme> paintedTheme_;
    bool directPaint_ = false;
    // The item fonts, made once per font name and mode.
    fw::Font timeFont_, textFont_;
    HFONT itemFontInDC_ = nullptr; // the font itemBitmap_'s DC holds
    bool dcPenInDC_ = false;       // it holds the stock DC pen
    std::wstring itemFontName_;
    int itemFontTimeSize_ = 0;
    // A text button that shows or hides moves the buttons after it: the thresholds follow.
    struct ToolBarFollower : fw::ActionObserver {
        TMainForm* form = nullptr;
        bool cancelSnooze = false, online = false;
        void ActionChanged(const fw::Action&) override {
            if (!form) return;
            const bool c = form->actCancelSnooze.Visible(), o = form->actOpenWebsite.Visible();
            if (c == cancelSnooze && o == online) return;
            cancelSnooze = c;
            online = o;
            if (form->toolBarReady_) form->LayoutToolBar();
        }
        void ActionDestroyed(const fw::Action&) override { form = nullptr; }
    } toolBarFollower_;
    fw::OffscreenBitmap itemBitmap_;
    quorvant::TimerListLayout layout_;
    const fw::ImageList* ilMain_ = nullptr; // shared lists (SharedPictureList)
    // The check pictures in use (CheckImages), premultiplied in one strip.
    std::unique_ptr<fw::DibBitmap> checkStrip_;
    int checkSize_ = 24, checkCount_ = 0;
    bool stayOnTop_ = false;
    bool toolBarReady_ = false;
    std::wstring backupFilter_;
    quorvant::BackupFolders backupFolders_;

    MainWindowHost& host_;
    fw::Icon mainIcon_, stoppedIcon_;
    bool stayOnTopBeforeDialog_ = false;
    std::vector<fw::MenuItem*> snoozeItems_, durationItems_, arrangeItems_;
    bool placementRestored_ = false;
};
