// The main window TMainForm: the owner-drawn timer list, the commands' actions, the tool bar, the
// menus and the tray icon. It shows what the program object (QuorvantProgram) owns, hands each
// option change to the options, the list's order to the engine and the theme to the theme
// controller, and drives the engine, the commands and the other windows through their roles; only
// the exit and the requests of other starts go to the program itself.
#pragma once

#include "alarm/Wakeup.h"
#include "core/DateTime.h"
#include "core/Engine.h"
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
#include "settings/Startup.h"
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

// What the main window asks of the program itself: its end, and the requests of other starts.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    virtual void ExitProgram() = 0;
    // A command message of another start, dispatched straight to the window (a menu's own loop
    // bypasses the application hook); true when it was one.
    virtual bool HandleInstanceMessage(const MSG& m) = 0;
};

// The parts the window drives besides those it is made with, each through its role; they exist
// after the window, so they come with Attach. Until then (and for a part left out) the step does
// nothing.
struct MainWindowParts {
    // The second the time texts count from, and the refresh after a backup was loaded or the
    // labels changed (sorts, saves and arms).
    TimerSchedule* engine = nullptr;
    // The list's order the user picked: the engine sorts by it.
    ListOrder* order = nullptr;
    // The window was shown; the system's time and power notifications.
    EngineEvents* events = nullptr;
    ListCommands* commands = nullptr;
    // The window was pressed with the mouse: an alarm on screen goes in front of it again.
    AlarmFront* alarm = nullptr;
    // A theme switch or a dpi change: the edit dialog made anew, its pictures for the new scale.
    EditDialogLook* editDialog = nullptr;
    // The theme changed: the floating windows take its colours and menu painter.
    MomentWindows* floating = nullptr;
    // The store behind the list, for loading a backup.
    TimerListStore* store = nullptr;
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

class TMainForm : public TMainFormBase,
                  public WinThemeHost,
                  public TimerListView,
                  public TrayView,
                  public SnoozeIndicator,
                  public DialogCover {
public:
    // The list it shows, the options it shows and changes, and the autostart switch exist before
    // the window.
    TMainForm(MainWindowHost& program, TimerList& list, MainWindowOptions& options, AutostartSwitch& autostart);
    ~TMainForm() override;

    // The parts come, and the list box follows the list from now on.
    void Attach(const MainWindowParts& parts);
    // The tray's "Open": show, refresh, keep in the work area, bring to the front.
    void ShowMainWindow(bool bringToFront = true);
    // The controls follow the client area (after the program restored the window's place).
    void LayoutControls();
    void ShowTrayIcon(); // adds the icon with what the engine last showed in it

    // What the engine, the commands and the notification window show through the window.
    bool ListShowing() override { return Visible(); }
    // A new title repaints the whole frame, menu bar included: only when the text changed.
    void ShowTickCaption(const std::wstring& caption) override {
        if (Text() != caption) SetCaption(caption);
    }
    void UpdateTray(bool noTimerEnabled, const std::wstring& hint) override;
    HICON TrayIconShown() const { return trayMain.GetIcon(); }
    void UpdateListActions() override;
    void ShowCancelSnooze(bool visible) override { actCancelSnooze.SetVisible(visible); }
    // The per-second repaint: every visible item whose painting changed, painted at once.
    void RepaintTimerList() override;
    // Around a modal dialog the window leaves stay-on-top.
    void BeforeDialog() override;
    void AfterDialog() override;
    void ApplyLanguage() override;

    // The theme's start-up steps, with this window as their host.
    void ApplyTheme();
    // ThemeHost
    void RebuildFloatingWindows() override {
        if (parts_.floating) parts_.floating->Rebuild();
    }
    void RefreshFloatingWindows() override { RebuildFloatingWindows(); }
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
    void RecreateEditDialog() override {
        if (parts_.editDialog) parts_.editDialog->Recreate();
    }
    void RefreshEditDialogPictures() override {
        if (parts_.editDialog) parts_.editDialog->RefreshPictures();
    }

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
    // The state of the Run value as the program read it.
    void ShowAutostart(bool on) { actAutostart.SetChecked(on); }

    // The window's parts as a user reaches them, for the tests and the benchmark.
    fw::Action& ActionFor(MainCommand command);     // a command of the table that has an action
    fw::MenuItem* MenuItemFor(MainCommand command); // a menu's own item, else null
    fw::ToolBar& ToolBar() { return tbrMain; }
    fw::ListBox& TimerListBox() { return lbAlarmView; }
    fw::MainMenu& MainMenuBar() { return mmMain; }
    fw::PopupMenu& ListMenu() { return pmMain; }
    fw::PopupMenu& TrayMenu() { return pmTray; }
    // The client width from which every tool bar button shows its text.
    int ToolBarFullTextWidth() const { return T3; }
    // The list's columns and item height at the window's dpi.
    const quorvant::TimerListLayout& ListLayout() const { return layout_; }

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    // The controls and commands, declared in the order they are made (the child windows' order
    // follows it).
    fw::ToolBar tbrMain;
    fw::Shape shpFrame, shpLine;
    fw::ListBox lbAlarmView;
    fw::Timer tmrSavePlacement{3000};
    fw::TrayIcon trayMain;
    fw::MainMenu mmMain;
    fw::PopupMenu pmMain, pmTray;
    fw::Action actAdd, actEdit, actClone, actDelete, actEnable, actReset, actOpenWebsite, actCancelSnooze,
        actChangeTheme, actAutostart, actHomePage, actNightjar, actHelp, actDonate, actRate, actExit;
    fw::Action actCreateScreenshots;
    // The tool bar's button for the sibling product shows its name alone, never translated.
    fw::Action actNightjarButton;
    fw::ActionList alMain;
    fw::MenuItem *miFile = nullptr, *miLoad = nullptr, *miSave = nullptr, *miTimer = nullptr, *miOptions = nullptr,
                 *miSnooze = nullptr, *miPlaySound = nullptr, *miSingleLine = nullptr, *miArrangeBy = nullptr,
                 *miStayOnTop = nullptr, *miLanguage = nullptr, *miHelpMenu = nullptr;
    fw::ToolButton *tbAdd = nullptr, *tbEdit = nullptr;
    // The width from which the sibling product's button shows its text.
    int T3 = 500;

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
    // timeOnly: only the time column is painted and copied, the rest of the item being on screen
    // as it would be painted now.
    void PaintItem(int index, const fw::DrawItemState& state, const fw::Rect& rect, HDC dc, bool timeOnly = false);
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
    // The pending save of the window's place is handed to the program now.
    void SavePlacement();
    void FormDpiChanged();
    void UsePopupPictures(fw::PopupMenu& menu);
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
    // listDC: the list's, or one of its own.
    void RedrawTimerItem(int index, const ListGeometry& g, HDC listDC = nullptr, bool timeOnly = false);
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
    // since it was last painted whole by RedrawTimerItem (or its time column alone, when nothing
    // else had changed) needs no repaint; one painted any other way (WM_PAINT may clip) has no key
    // and is painted again by the next repaint.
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
    std::optional<fw::Point> lastMove_; // where the last move over the list was, until it leaves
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
    int itemFontDpi_ = 0;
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

    MainWindowHost& program_;
    TimerList& list_;
    MainWindowOptions& options_;
    AutostartSwitch& autostart_;
    MainWindowParts parts_;
    DateTime TickMoment() const { return parts_.engine ? parts_.engine->TickMoment() : DateTime(); }
    void RefreshTimers() {
        if (parts_.engine) parts_.engine->RefreshTimers();
    }
    fw::Icon mainIcon_, stoppedIcon_;
    bool stayOnTopBeforeDialog_ = false;
    std::vector<fw::MenuItem*> snoozeItems_, durationItems_, arrangeItems_;
};
