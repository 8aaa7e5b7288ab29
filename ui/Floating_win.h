// The floating countdown windows: TFloatingForm shows one timer in big digits in a small
// borderless window above the others; FloatingWindows is the list of them, rebuilt from the
// timer lines. The arithmetic (layout, snapping, docking, descriptor) is in FloatingLayout.h.
#pragma once

#include "alarm/Wakeup.h"
#include "core/DateTime.h"
#include "core/Engine.h"
#include "core/ListCommands.h"
#include "core/TimeMath.h"
#include "core/TimerList.h"
#include "framework/Action.h"
#include "framework/Controls_win.h"
#include "framework/ImageList_win.h"
#include "framework/Menu_win.h"
#include "framework/Timer_win.h"
#include "ui/FloatingLayout.h"
#include "ui/KxForms_win.h"

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The colours of the current look that the windows paint with.
struct FloatingColours {
    fw::Color normalText = fw::Rgb(0x20, 0x20, 0x20), dimText = fw::Rgb(0x9A, 0x9A, 0x9A);
    fw::Color selectedTop = fw::Rgb(0xCC, 0xE4, 0xF7), selectedLine = fw::Rgb(0x7A, 0xB5, 0xE6);
    fw::Color accentTop = fw::Rgb(0xFF, 0xD8, 0x9C), accentLine = fw::Rgb(0xE0, 0x8A, 0x1E);
    fw::Color hotTop = fw::Rgb(0xF2, 0xF6, 0xFB);
    bool operator==(const FloatingColours&) const = default;
};

enum class FloatingCommand { Edit, StartStop, Reset };

// A label of the floating window that keeps its text itself and answers WM_GETTEXT from it:
// painting a changed digit every second then asks the system for nothing, and the digit is drawn
// at once instead of waiting for an invalidation round. The system's copy (what GetWindowText
// reads from another process) stays the text the label was made with; readers are told of each
// change (EVENT_OBJECT_NAMECHANGE) and ask the label.
class FloatingLabel : public fw::Label {
public:
    FloatingLabel(fw::Window& parent, const fw::LabelParams& params);
    const std::wstring& Caption() const { return text_; }
    void SetCaption(const std::wstring& text);
    // How often the label was painted (the benchmark and the tests read it).
    int PaintCount() const { return paints_; }

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Paint(HDC dc) override;
    std::wstring text_;
    fw::TextLayout layout_;
    int paints_ = 0;
};

// What the windows ask of the program itself.
class FloatingHost {
public:
    virtual ~FloatingHost() = default;
    // Selects the timer in the main list, updates the command states and runs the command.
    virtual void RunTimerCommand(int index, FloatingCommand command) = 0;
    virtual bool ApplicationEnding() = 0;
};

// The look the windows paint with.
class FloatingLook {
public:
    virtual ~FloatingLook() = default;
    virtual FloatingColours Colours() = 0;
    virtual bool LightTheme() = 0;
    // The main window's current menu painter; null for the standard style (high contrast).
    virtual fw::MenuPainter* MenuPainter() = 0;
    // The picture list ilPlay10, ilPlay16, ilPlay24 or ilPlay32.
    virtual const fw::ImageList& PlayPictures(floating::PictureList list) = 0;
};

// The current theme's look; each play picture list is loaded at its first use.
class ThemeFloatingLook final : public FloatingLook {
public:
    FloatingColours Colours() override;
    bool LightTheme() override;
    fw::MenuPainter* MenuPainter() override;
    const fw::ImageList& PlayPictures(floating::PictureList list) override;

private:
    std::array<std::optional<fw::ImageList>, 4> pictures_;
};

// The parts the windows show and change, which exist after the windows' holder: the timer list,
// its store's lazy save, the engine's tick and the main window, whose monitor places a new window
// (without one, the primary monitor). Until they come (and once they are gone) no window is made.
struct FloatingParts {
    TimerList* list = nullptr;
    LazySave* save = nullptr;
    TickDemand* ticking = nullptr;
    const fw::Window* mainWindow = nullptr;
};

class FloatingWindows;

class TFloatingForm : public TKxForm {
public:
    TFloatingForm(FloatingWindows& windows, std::wstring id);
    ~TFloatingForm() override;

    const std::wstring& Id() const { return id_; }
    bool AlwaysOnTop() const { return alwaysOnTop_; }
    bool FullScreen() const { return fullScreen_; }
    bool Highlighted() const { return highlightOn_; }
    int HighlightCounter() const { return highlightCounter_; }
    bool Attached() const { return attached_; }
    bool SavePending() const { return tmrSave.Enabled(); }
    floating::Box Bounds() const;

    // One rebuild step for this window's timer line (fullScreenNow: some window is in full screen).
    void UpdateFromLine(const std::wstring& line, bool fullScreenNow, const floating::Box& defaults);
    void ShowMoment(DateTime moment);
    void SetHighlight(bool on);
    void SetHighlightCounter(int counter) { highlightCounter_ = counter; }
    void SetAlwaysOnTop(bool on);
    void SetFullScreen(bool on);
    void SaveWindowState();
    int FindTimerIndex() const;
    void ApplyColours(const FloatingColours& colours);
    void ApplyPainter();
    void ApplyLanguage() override;
    void LayoutFloatingWindow();
    void SizeFloatingButtons();
    void SetAttached(bool on) { attached_ = on; }
    void SetGrabbed(bool on) { grabbed_ = on; }
    // Moves the window without snapping (the group moves of a drag).
    void MoveBy(int dx, int dy);

    FloatingLabel lblCaption, lblHead1, lblHead2, lblHead3, lblHead4, lblDigit1, lblDigit2, lblDigit3, lblDigit4,
        lblSepr1, lblSepr2, lblSepr3;
    fw::Image imgGrip;
    fw::PictureButton btnStart, btnStop, btnReset, btnFullscreen, btnExitFullscreen;
    fw::Timer tmrSave{1000}, tmrHighlight{500}, tmrLeave{100};
    fw::PopupMenu pmMain;
    fw::MenuItem *pmiEdit = nullptr, *pmiStayOnTop = nullptr, *pmiFullscreen = nullptr, *pmiClose = nullptr;
    fw::Action actClose;
    fw::ActionList alMain;

    // How often the layout ran and how many digit texts were set (the benchmark reads them).
    int LayoutCount() const { return layoutCount_; }
    int DigitTextCount() const { return digitTextCount_; }

    // What the transparent labels and buttons show through: the state's background and border.
    void PaintBackground(HDC dc, const fw::Rect& area) override;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    static fw::FormOptions Options();
    void PaintState(HDC dc, const fw::Rect& area);
    void Wire();
    void WireMouse(fw::Window& part, bool isButton);
    void FormPaint(fw::Canvas& canvas);
    void FormResize();
    void FormDpiChanged();
    void FormShow();
    void MouseEnter();
    void MouseLeave();
    void tmrLeaveTimer();
    void tmrHighlightTimer();
    void MouseDown(fw::MouseButton button, fw::Point client);
    void MouseMove(fw::Point client);
    void MouseUp();
    void Click();
    void UpdateCursor(fw::Point client);
    bool OverGrip(fw::Point client) const;
    void UpdateCaptionWidth();
    void RepaintAll();
    bool WindowPosChanging(WINDOWPOS& pos);
    void KeepGroupInWorkArea();
    void CloseFromMenu();
    void RunCommand(FloatingCommand command);
    std::array<FloatingLabel*, 4> Heads() { return {&lblHead1, &lblHead2, &lblHead3, &lblHead4}; }
    std::array<FloatingLabel*, 4> Digits() { return {&lblDigit1, &lblDigit2, &lblDigit3, &lblDigit4}; }
    std::array<FloatingLabel*, 3> Separators() { return {&lblSepr1, &lblSepr2, &lblSepr3}; }
    void SetLabelFontSize(fw::Label& label, const std::wstring& fontName, int size);

    FloatingWindows& windows_;
    std::wstring id_;
    int countdownSeconds_ = -1;
    bool running_ = false;
    bool alwaysOnTop_ = true;
    bool fullScreen_ = false, stayOnTopBeforeFullScreen_ = true;
    bool highlightOn_ = false;
    int highlightCounter_ = 0;
    CalendarSpan lastParts_;
    floating::UnitWords unitWords_;
    int sideMargin_ = 3, topMargin_ = 2, bottomMargin_ = 4;
    int dragStartX_ = floating::kNoStart, dragStartY_ = floating::kNoStart;
    int resizeStartX_ = floating::kNoStart, resizeStartY_ = floating::kNoStart;
    bool mouseDown_ = false, moved_ = false;
    bool attached_ = false, grabbed_ = false;
    bool resizeCursor_ = false;
    bool movingGroup_ = false;
    FloatingColours colours_;
    std::optional<std::pair<bool, bool>> appliedLook_; // running, light theme: what the colours were applied for
    std::wstring uiFont_, digitFont_;
    std::array<int, 12> fontSizes_{}; // caption, heads, digits, separators: the sizes they have now
    int layoutCount_ = 0, digitTextCount_ = 0;
};

class FloatingWindows : public MomentWindows, public AlarmHighlight, public DialogCover {
public:
    FloatingWindows(FloatingHost& host, FloatingLook& look) : host_(host), look_(look) {}
    ~FloatingWindows() override { FreeAll(); }
    FloatingWindows(const FloatingWindows&) = delete;
    FloatingWindows& operator=(const FloatingWindows&) = delete;

    // Creates, updates, places and frees the windows for the timer lines; startupDone: nothing before.
    void Rebuild(const TimerList& list, bool startupDone, const floating::Box& defaults);
    // The same for the attached list, placed by the main window's work area: nothing before the
    // start-up is done, nor before the parts came, once they are gone or once the program ends.
    void Rebuild() override;
    // A window's own change (its close): rebuilt, the tick checked again and the list saved later.
    void RebuildAfterChange();
    void SetStartupDone() { startupDone_ = true; }
    void Attach(const FloatingParts& parts) { parts_ = parts; }
    // Null until the parts come.
    TimerList* List() const { return parts_.list; }
    void ScheduleLazySave() {
        if (parts_.save) parts_.save->ScheduleLazySave();
    }
    FloatingHost& Host() const { return host_; }
    FloatingLook& Look() const { return look_; }
    // The notification window, made after the windows' holder; null: no alarm to end.
    void SetAlarm(AlarmControl* alarm) { alarm_ = alarm; }
    AlarmControl* Alarm() const { return alarm_; }
    void FreeAll();

    size_t Count() const { return windows_.size(); }
    TFloatingForm& At(size_t index) { return *windows_[index]; }
    TFloatingForm* Find(const std::wstring& id);
    std::vector<std::wstring> Ids() const override;
    void ShowMoment(size_t index, DateTime moment) override;
    // The notification window's step: the window with exactly this id blinks; whether it is always
    // on top; nullopt when there is none.
    std::optional<bool> HighlightWindow(const std::wstring& id) override;
    bool StopAllHighlights() override;
    void FlushPendingSaves();
    bool AnyFloatingFullScreen() const;
    void LeaveFullScreenForDialog() override;
    // Around the edit dialog: out of full screen; nothing comes back after it.
    void BeforeDialog() override { LeaveFullScreenForDialog(); }
    void AfterDialog() override {}

    // The drag of one window: the group that moves with it.
    void MarkAttachedWindows(TFloatingForm& grabbed);
    void ClearMarks();
    std::vector<floating::Box> OthersNotAttached(const TFloatingForm& self) const;
    std::vector<TFloatingForm*> AttachedWindows() const;

private:
    FloatingHost& host_;
    FloatingLook& look_;
    FloatingParts parts_;
    std::vector<std::unique_ptr<TFloatingForm>> windows_;
    bool startupDone_ = false;
    AlarmControl* alarm_ = nullptr;
};

// The twelve play pictures at one size, drawn in code.
fw::ImageList DrawnPlayPictures(int size);
