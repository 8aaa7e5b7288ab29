#include "framework/Form_win.h"

#include "framework/Application_win.h"
#include "framework/Controls_win.h"
#include "framework/Layout.h"
#include "framework/Menu_win.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <algorithm>
#include <vector>

namespace fw {

namespace {
// The monitor's area without taskbars and docked bars. cbSize must be filled in or the call fails,
// and the zeroed struct then yields an empty rectangle.
Rect WorkAreaOf(HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(monitor, &mi);
    return FromRECT(mi.rcWork);
}

// The primary monitor has its top left corner at 0,0 of the virtual screen, so this point finds
// it.
Rect PrimaryWorkArea() {
    return WorkAreaOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// rcNormalPosition is in work-area coordinates for windows that are not tool windows.
POINT WorkspaceOffset(HWND hwnd, const RECT& r) {
    // Tool windows store screen coordinates already, so nothing is added for them.
    if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return POINT{0, 0};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi);
    // With a 60 pixel taskbar on the left edge the offset is {60, 0}: a stored left of 100 means
    // 160 on the screen. Add it when reading a placement, subtract it when writing one.
    return POINT{mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
}

// The dpi of the monitor a new form appears on: its owner's, the main form's or the primary
// monitor's where it is centred over them, else the one at its designed corner.
int DpiForNewForm(const FormOptions& o) {
    switch (o.position) {
    case FormPosition::MainFormCenter:
        if (Form* main = App().MainForm(); main && main->Handle()) return main->Dpi();
        break;
    case FormPosition::OwnerCenter:
        if (o.owner && o.owner->Handle()) return o.owner->Dpi();
        if (Form* main = App().MainForm(); main && main->Handle()) return main->Dpi();
        break;
    case FormPosition::ScreenCenter:
        return MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    case FormPosition::Designed:
        break;
    }
    if (o.owner && o.owner->Handle() && !o.unowned) return o.owner->Dpi();
    RECT corner{o.left, o.top, o.left + 1, o.top + 1};
    return DpiForRect(corner);
}

// Style bits that describe the window's present state rather than its border. SetBorderStyle
// carries them over, since StyleFor does not produce them and a visible window would otherwise
// lose WS_VISIBLE.
constexpr DWORD kKeptStyles = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE | WS_CLIPCHILDREN;
constexpr DWORD kKeptExStyles = WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_APPWINDOW;
} // namespace

Form::Form(const FormOptions& o)
    : className_(o.className), border_(o.border), position_(o.position), systemMenu_(o.systemMenu),
      minimizeBox_(o.minimizeBox), maximizeBox_(o.maximizeBox), appWindow_(o.appWindow), toolWindow_(o.toolWindow),
      dialogKeys_(o.dialogKeys), doubleBuffered_(o.doubleBuffered), scaled_(o.scaled),
      activateOnShow_(o.activateOnShow), ownerForm_(o.owner), closeAction_(o.closeAction), color_(o.color),
      dpi_(DpiForNewForm(o)), font_(o.font), minWidth_(o.minWidth), minHeight_(o.minHeight) {
    selfPainted_ = true;     // the colour, then OnPaint
    overridesReady_ = false; // until AfterConstruction: the derived form's members do not exist yet
    brush_.Reset(CreateSolidBrush(ToColorRef(color_)));
    hfont_ = CreateFontFromSpec(font_, scaled_, dpi_);
    DWORD style = StyleFor(border_) | WS_CLIPCHILDREN;
    DWORD ex =
        ExStyleFor(border_) | (o.stayOnTop ? WS_EX_TOPMOST : 0) | (o.layered || o.alpha < 255 ? WS_EX_LAYERED : 0);
    RECT r{0, 0, Scale(o.clientWidth), Scale(o.clientHeight)};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    HWND owner = o.unowned ? nullptr : o.owner ? o.owner->Handle() : App().Handle();
    CreateOwn(className_.c_str(), CS_DBLCLKS, style, ex, o.caption, o.left, o.top, r.right - r.left, r.bottom - r.top,
              owner, nullptr);
    SetWindowDpi(Handle(), dpi_);
    if (ex & WS_EX_LAYERED)
        SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(std::clamp(o.alpha, 0, 255)), LWA_ALPHA);
    App().AddForm(this);
}

Form::~Form() {
    DestroyHandle(); // before the brush and font below go; derived forms do it first for their members
    App().RemoveForm(this);
}

// An override must call this one, or OnCreate does not run and overridesReady_ stays false until
// the form is first shown.
void Form::AfterConstruction() {
    overridesReady_ = true;
    if (OnCreate) OnCreate();
}

void Form::Release() {
    // Repeated calls, such as Free from OnClose after an explicit Release, post only one deletion.
    if (releasing_) return;
    releasing_ = true;
    Form* self = this;
    // Later, from the message loop: never inside this form's own window procedure. A form whose
    // window went with its owner meanwhile is still deleted when adopted.
    App().Post([self, alive = LiveCheck(this)] {
        // The check is made when posting and asked when running. It must come first, since self
        // dangles if the form was deleted in between.
        if (alive.Deleted()) return;
        self->DestroyHandle();
        App().ReleaseAdopted(self);
    });
}

int Form::Scale(int n) const {
    return scaled_ ? ScaleValueAt(n, dpi_) : n;
}

void Form::Destroyed() {
    ForgetWindowDpi(Handle());
}

void Form::ChangeDpi(int dpi, const RECT* suggested) {
    if (dpi <= 0 || !Handle()) return;
    // The window system sends the message again while it moves a window this form already moved
    // to the new dpi (a restored placement): the bounds it suggests then are scaled once too often.
    if (dpi == dpi_) return;
    dpi_ = dpi;
    SetWindowDpi(Handle(), dpi_);
    // Nothing paints until the end: moved and re-fonted children only invalidate, so the one
    // repaint below shows the new layout.
    Font previous = std::move(hfont_);
    hfont_ = CreateFontFromSpec(font_, scaled_, dpi_);
    ApplyFontToChildren();
    EnumChildWindows(
        Handle(),
        [](HWND child, LPARAM) -> BOOL {
            if (auto* c = dynamic_cast<Control*>(Window::FromHandle(child))) c->DpiChanged();
            return TRUE;
        },
        0);
    if (menu_) menu_->SetDpi(dpi_);
    if (suggested)
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    LiveCheck alive(this);
    if (OnDpiChanged) OnDpiChanged();
    if (alive.Deleted()) return;
    RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The minimize and maximize options count only for Sizeable and Single. Dialog and the tool
// windows take just the system menu, and None takes no caption bits at all.
DWORD Form::StyleFor(BorderStyle border) const {
    DWORD icons =
        (systemMenu_ ? WS_SYSMENU : 0) | (minimizeBox_ ? WS_MINIMIZEBOX : 0) | (maximizeBox_ ? WS_MAXIMIZEBOX : 0);
    switch (border) {
    case BorderStyle::Sizeable:
        return WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | icons;
    case BorderStyle::Single:
        return WS_OVERLAPPED | WS_CAPTION | icons;
    case BorderStyle::Dialog:
        return WS_POPUP | WS_CAPTION | (systemMenu_ ? WS_SYSMENU : 0);
    case BorderStyle::None:
        return WS_POPUP;
    case BorderStyle::SizeableToolWindow:
        return WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | (systemMenu_ ? WS_SYSMENU : 0);
    case BorderStyle::ToolWindow:
        return WS_OVERLAPPED | WS_CAPTION | (systemMenu_ ? WS_SYSMENU : 0);
    }
    // Reached only by a value outside the enumeration.
    return WS_OVERLAPPEDWINDOW;
}

DWORD Form::ExStyleFor(BorderStyle border) const {
    // Lets Tab navigation descend into the children of this window.
    DWORD ex = WS_EX_CONTROLPARENT;
    if (border == BorderStyle::Dialog) ex |= WS_EX_DLGMODALFRAME;
    if (border == BorderStyle::SizeableToolWindow || border == BorderStyle::ToolWindow || toolWindow_)
        ex |= WS_EX_TOOLWINDOW;
    if (appWindow_) ex |= WS_EX_APPWINDOW;
    return ex;
}

// Works from the styles the window has now, not from the stored options, so it stays right after a
// border change. A menu bar is counted as one row.
void Form::SetClientSize(int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), GetMenu(Handle()) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::ApplyPosition() {
    Rect r = BoundsRect();
    Size size{r.Width(), r.Height()};
    // Returns false when the other form cannot serve as a reference, so the caller can try the
    // next candidate. A minimized window is refused because its bounds lie far off the screen.
    auto centreOver = [&](Form* other) {
        if (!other || other == this || !other->Visible() || IsIconic(other->Handle())) return false;
        Rect c = CentredRect(other->BoundsRect(), size);
        SetWindowPos(Handle(), nullptr, c.left, c.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    };
    switch (position_) {
    case FormPosition::Designed:
        return;
    case FormPosition::MainFormCenter:
        if (centreOver(App().MainForm())) return;
        break;
    case FormPosition::OwnerCenter:
        // The first usable form wins: the owner, then the active form, then the main form. If none
        // is visible the form is centred in the primary work area below.
        if (centreOver(ownerForm_) || centreOver(App().ActiveForm()) || centreOver(App().MainForm())) return;
        break;
    case FormPosition::ScreenCenter:
        break;
    }
    Rect c = CentredRect(PrimaryWorkArea(), size);
    SetWindowPos(Handle(), nullptr, c.left, c.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetVisible(bool visible) {
    // The window may already have been destroyed, for instance together with its owner.
    if (!Handle()) return;
    if (visible) overridesReady_ = true; // a form that is shown is whole
    if (!visible) {
        if (Visible()) ShowWindow(Handle(), SW_HIDE);
        // The application must not keep a hidden form as its active one.
        if (App().ActiveForm() == this) App().SetActiveForm(nullptr);
        return;
    }
    if (Visible()) {
        BringToFront();
        return;
    }
    // Centred on the screen once; over the main form or the owner on every showing.
    if (!positioned_ || position_ == FormPosition::MainFormCenter || position_ == FormPosition::OwnerCenter)
        ApplyPosition();
    positioned_ = true;
    // SW_SHOWNA shows the window without taking the activation from another one.
    int cmd = activateOnShow_ ? SW_SHOW : SW_SHOWNA;
    // A state requested while hidden overrides the activation choice. With none pending, a window
    // that is still zoomed from before is shown at its normal size, because plain SW_SHOW would
    // leave it maximized.
    if (pendingState_ == WindowState::Maximized)
        cmd = SW_SHOWMAXIMIZED;
    else if (pendingState_ == WindowState::Minimized)
        cmd = SW_SHOWMINIMIZED;
    else if (IsZoomed(Handle()))
        cmd = SW_SHOWNORMAL;
    // The request is used up by one showing. Later changes go straight to the window through
    // SetState.
    pendingState_ = WindowState::Normal;
    ShowWindow(Handle(), cmd);
}

void Form::BringToFront() {
    if (!Handle()) return;
    // SetWindowPos activates the window unless told not to, so a form that must not take the focus
    // needs the extra flag.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (activateOnShow_ ? 0 : SWP_NOACTIVATE));
}

bool Form::Close() {
    if (modal_) {
        // The modal loop asks the close query and runs the close action.
        SetModalResult(ModalResult::Cancel);
        PostMessageW(Handle(), WM_NULL, 0, 0);
        // True means here that the loop has been asked to end. OnCloseQuery can still refuse, and
        // ShowModal then goes on.
        return true;
    }
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return false;
    // The stored action is only the default: OnClose gets a reference and may replace it for this
    // one closing.
    CloseAction action = closeAction_;
    if (OnClose) OnClose(action);
    switch (action) {
    case CloseAction::None:
        return false;
    case CloseAction::Hide:
        Hide();
        return true;
    // A minimized form counts as closed for the caller, although it stays visible in the taskbar
    // sense.
    case CloseAction::Minimize:
        ShowWindow(Handle(), SW_MINIMIZE);
        return true;
    // The form disappears at once but is deleted later from the message loop, so a handler that
    // called Close can still return through it.
    case CloseAction::Free:
        Hide();
        Release();
        return true;
    }
    return false;
}

namespace {
// Disables the thread's other top-level windows and enables them again when it goes out of scope,
// which also covers the early returns of ShowModal after the form was deleted.
struct DisabledWindows {
    HWND except;
    std::vector<HWND> windows;
    ~DisabledWindows() {
        // A handler may have destroyed one of these windows meanwhile, hence the IsWindow test.
        for (HWND h : windows)
            if (IsWindow(h)) EnableWindow(h, TRUE);
    }
    static BOOL CALLBACK Collect(HWND h, LPARAM lp) {
        auto* self = reinterpret_cast<DisabledWindows*>(lp);
        // Only windows disabled here are recorded. With nested dialogs, the first disables the
        // main window and the second only the first dialog; closing the second enables the first
        // dialog and leaves the main window disabled.
        if (h != self->except && IsWindowVisible(h) && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            self->windows.push_back(h);
        }
        return TRUE;
    }
};
} // namespace

ModalResult Form::ShowModal() {
    if (modal_ || !Handle() || App().Closing()) return ModalResult::Cancel;
    overridesReady_ = true; // a form that is shown is whole
    // The loop runs every kind of handler: one of them may delete this form (a posted Release, a
    // button's OnClick). Then the loop ends at once and touches nothing of it.
    LiveCheck alive(this);
    modal_ = true;
    modalResult_ = ModalResult::None;
    HWND previous = GetActiveWindow();
    CloseAction action = CloseAction::Hide;
    {
        // The other windows of the program are disabled while the dialog is open, as with any modal box.
        DisabledWindows disabled{Handle(), {}};
        EnumThreadWindows(GetCurrentThreadId(), DisabledWindows::Collect, reinterpret_cast<LPARAM>(&disabled));
        struct ModalFlag {
            bool& flag;
            const LiveCheck& alive;
            ~ModalFlag() {
                if (!alive.Deleted()) flag = false;
            }
        } flagGuard{modal_, alive};
        Show();
        Application& app = App();
        for (;;) {
            if (alive.Deleted()) return ModalResult::Cancel;
            if (app.Terminated() || !Handle()) {
                if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
                break;
            }
            app.HandleMessage();
            if (alive.Deleted()) return ModalResult::Cancel;
            if (modalResult_ == ModalResult::None) continue;
            bool canClose = true;
            if (OnCloseQuery) OnCloseQuery(canClose);
            if (alive.Deleted()) return ModalResult::Cancel;
            action = CloseAction::Hide;
            if (canClose && OnClose) OnClose(action);
            if (alive.Deleted()) return ModalResult::Cancel;
            if (!canClose || action == CloseAction::None) {
                modalResult_ = ModalResult::None;
                continue;
            }
            break;
        }
    }
    // Windows enabled again before the dialog hides, so activation returns to the one it came from.
    if (Handle())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (alive.Deleted()) return ModalResult::Cancel; // hiding runs OnHide
    if (previous && previous != Handle() && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
    if (alive.Deleted()) return ModalResult::Cancel;
    if (App().ActiveForm() == this) App().SetActiveForm(nullptr);
    ModalResult result = modalResult_;
    if (action == CloseAction::Free) Release();
    return result;
}

void Form::SetModalResult(ModalResult result) {
    modalResult_ = result;
    // A modal loop further out waits for a message before it looks again.
    if (modal_ && result != ModalResult::None) PostMessageW(Handle(), WM_NULL, 0, 0);
}

// Asks the window instead of a stored flag, since SetWindowPos changes this bit directly.
bool Form::StayOnTop() const {
    return (GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Form::SetStayOnTop(bool on) {
    // Wine keeps an owned window above its owner's place in the z-order, so with the hidden
    // application window high up, a window could never leave the topmost band. The application
    // window is invisible: its place does not matter, so it goes to the bottom first.
    if (!on && GetWindow(Handle(), GW_OWNER) == App().Handle())
        SetWindowPos(App().Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Windows changes the topmost band through SetWindowPos; setting the style bit alone does not
    // move a window.
    SetWindowPos(Handle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Form::AppWindow() const {
    return (GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
}

// Stores the flag and lets SetBorderStyle rebuild the extended style from it, so switching off
// removes the bit as well.
void Form::SetAppWindow(bool on) {
    appWindow_ = on;
    SetBorderStyle(border_);
}

void Form::SetBorderStyle(BorderStyle border) {
    border_ = border;
    HWND h = Handle();
    DWORD style = (static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)) & kKeptStyles) | StyleFor(border);
    // Only topmost and layered are carried over. The taskbar and tool window bits come from
    // ExStyleFor, and keeping the old ones would make them impossible to switch off.
    DWORD ex =
        (static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)) & (WS_EX_TOPMOST | WS_EX_LAYERED)) | ExStyleFor(border);
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(style));
    SetWindowLongPtrW(h, GWL_EXSTYLE, static_cast<LONG_PTR>(ex));
    // Windows caches the frame, and SWP_FRAMECHANGED makes it recalculate. The outer size stays,
    // so the client area may change with the border.
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetAlphaBlend(bool on, int alpha) {
    HWND h = Handle();
    LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    if (on) {
        // The style comes first, because the attributes can be set only on a layered window.
        SetWindowLongPtrW(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        // Without the clamp a value such as 300 would wrap to 44 in the BYTE.
        SetLayeredWindowAttributes(h, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        SetWindowLongPtrW(h, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        RedrawWindow(h, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

WindowState Form::State() const {
    if (IsZoomed(Handle())) return WindowState::Maximized;
    if (IsIconic(Handle())) return WindowState::Minimized;
    // A hidden form that is neither zoomed nor iconic reports the state it will take when shown.
    return Visible() ? WindowState::Normal : pendingState_;
}

void Form::SetState(WindowState state) {
    if (!Visible()) {
        pendingState_ = state;
        return;
    }
    ShowWindow(Handle(), state == WindowState::Maximized   ? SW_MAXIMIZE
                         : state == WindowState::Minimized ? SW_MINIMIZE
                                                           : SW_RESTORE);
}

void Form::SetDefaultButton(Button* button) {
    // The former default button gets its plain border back, so that only one button looks like the
    // default. A button without a window is skipped.
    if (defaultButton_ && defaultButton_ != button && defaultButton_->Handle())
        SendMessageW(defaultButton_->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    defaultButton_ = button;
    if (button && button->Handle()) SendMessageW(button->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void Form::SetFont(const FontSpec& font) {
    font_ = font;
    hfont_ = CreateFontFromSpec(font_, scaled_, dpi_);
    ApplyFontToChildren();
}

void Form::SetFontCharset(int charset) {
    if (charset == font_.charset) return;
    FontSpec f = font_;
    f.charset = charset;
    SetFont(f);
}

void Form::ApplyFontToChildren() {
    struct Ctx {
        HFONT font;
    } ctx{hfont_.Get()};
    // Visits nested controls too. A child that is no Control gives null from the cast and is
    // passed over, as is one with a font of its own. The font travels through the LPARAM because a
    // callback lambda cannot capture.
    EnumChildWindows(
        Handle(),
        [](HWND child, LPARAM lp) -> BOOL {
            auto* c = dynamic_cast<Control*>(Window::FromHandle(child));
            if (c && c->UsesParentFont()) c->ParentFontChanged(reinterpret_cast<Ctx*>(lp)->font);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
}

void Form::SetColor(Color color) {
    color_ = color;
    brush_.Reset(CreateSolidBrush(ToColorRef(color_)));
    // Children are redrawn as well, since controls may paint their background with this brush.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void Form::SetMenu(MainMenu* menu) {
    int w = ClientWidth(), h = ClientHeight();
    menu_ = menu;
    ::SetMenu(Handle(), menu ? menu->Handle() : nullptr);
    if (menu) menu->SetOwnerWindow(Handle());
    SetClientSize(w, h); // the menu bar takes its room from the window, not from the client
}

bool Form::HandleShortcut(const MSG& m) {
    unsigned key = static_cast<unsigned>(m.wParam);
    // A modifier pressed alone is no shortcut. For Ctrl+S the Ctrl message stops here, and the S
    // message arrives with ctrl set.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN || key == VK_RWIN) return false;
    ShiftState s = CurrentShiftState();
    Shortcut shortcut{key, s.shift, s.ctrl, s.alt};
    // The action list is asked before the menu, so it wins when both know the same keys. False
    // leaves the message to normal handling.
    if (actions_ && actions_->ExecuteShortcut(shortcut)) return true;
    return menu_ && menu_->ExecuteShortcut(shortcut);
}

// Used at the next activation, and only if it is then still a visible, enabled child.
void Form::SetPendingFocus(HWND child) {
    focus_ = child;
}

void Form::ClickButton(Button* button) {
    if (button && button->Visible() && button->Enabled()) button->Click();
}

void Form::Paint(HDC dc) {
    Rect client = ClientRect();
    // Buffering is worth it only when OnPaint draws over the background; a single fill goes
    // straight to the window.
    if (doubleBuffered_ && OnPaint) {
        buffer_.SetSize(client.Width(), client.Height());
        PaintBackground(buffer_.DC(), client);
        buffer_.CopyTo(dc, 0, 0);
        return;
    }
    PaintBackground(dc, client);
}

void Form::PaintBackground(HDC dc, const Rect& area) {
    RECT rc = ToRECT(area);
    FillRect(dc, &rc, brush_.Get());
    if (OnPaint) {
        Canvas c(dc, dpi_);
        c.SetFont(font_);
        c.SetBrushColor(color_);
        OnPaint(c);
    }
}

// The brush stays the form's property, and SetColor replaces it, so callers must neither delete
// nor keep it.
HBRUSH Form::ChildBackgroundBrush(HDC dc) {
    SetBkColor(dc, ToColorRef(color_));
    return brush_.Get();
}

// Events that leave the message to the default handling return false: the caller (Dispatch) looks
// whether one of them deleted the form before it goes on.
bool Form::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_CLOSE:
        Close();
        return true;
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED && OnResize) OnResize();
        break;
    case WM_MOVE:
        if (OnMove) OnMove();
        break;
    case WM_DPICHANGED:
        ChangeDpi(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
        return true;
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        if (minWidth_ > 0) mmi->ptMinTrackSize.x = std::max<LONG>(mmi->ptMinTrackSize.x, Scale(minWidth_));
        if (minHeight_ > 0) mmi->ptMinTrackSize.y = std::max<LONG>(mmi->ptMinTrackSize.y, Scale(minHeight_));
        return true;
    }
    case WM_SHOWWINDOW:
        if (lp == 0) {
            if (wp && OnShow) OnShow();
            if (!wp && OnHide) OnHide();
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(Handle(), f)) focus_ = f;
            if (OnDeactivate) OnDeactivate();
            return true;
        } else {
            App().SetActiveForm(this);
            LRESULT r = DefaultProc(msg, wp, lp);
            result = r;
            if (!HIWORD(wp)) { // not minimized
                if (focus_ && IsWindow(focus_) && IsChild(Handle(), focus_) && IsWindowVisible(focus_) &&
                    IsWindowEnabled(focus_))
                    ::SetFocus(focus_);
                else if (dialogKeys_)
                    if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) ::SetFocus(first);
            }
            if (OnActivate) OnActivate();
            return true;
        }
    case WM_ACTIVATEAPP:
        App().NotifyActivateApp(wp != 0);
        break;
    case WM_COMMAND:
        if (lp == 0 && HIWORD(wp) == BN_CLICKED) {
            WORD id = LOWORD(wp);
            if (id == IDCANCEL || (cancelButton_ && id == cancelButton_->Id())) {
                ClickButton(cancelButton_);
                return true;
            }
            if (id == IDOK || (defaultButton_ && id == defaultButton_->Id())) {
                ClickButton(defaultButton_);
                return true;
            }
        }
        break;
    case DM_GETDEFID:
        if (defaultButton_ && defaultButton_->Visible() && defaultButton_->Enabled())
            result = MAKELRESULT(defaultButton_->Id(), DC_HASDEFID);
        return true;
    default:
        break;
    }
    return false;
}

bool Form::IsMaximized() const {
    return State() == WindowState::Maximized;
}

PlacementRect Form::CurrentBounds() const {
    Rect r = BoundsRect();
    return PlacementRect{r.left, r.top, r.Width(), r.Height()};
}

// The rectangle the window restores to, which stays available while it is maximized or minimized.
// Only the position needs converting to screen coordinates.
PlacementRect Form::NormalBounds() const {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(Handle(), &wp);
    RECT r = wp.rcNormalPosition;
    POINT off = WorkspaceOffset(Handle(), r);
    return PlacementRect{r.left + off.x, r.top + off.y, r.right - r.left, r.bottom - r.top};
}

void Form::SetBounds(const PlacementRect& b) {
    // Bounds saved on a monitor of another dpi than the form's now: the form takes that dpi before
    // it moves there, so the size is the one saved, laid out for that monitor.
    RECT target{b.left, b.top, b.left + b.width, b.top + b.height};
    ChangeDpi(DpiForRect(target), nullptr);
    if (!IsZoomed(Handle())) {
        SetWindowPos(Handle(), nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
        positioned_ = true;
        return;
    }
    // A maximized form keeps its state; the bounds become the ones it restores to.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(Handle(), &wp);
    RECT r{b.left, b.top, b.left + b.width, b.top + b.height};
    POINT off = WorkspaceOffset(Handle(), r);
    wp.rcNormalPosition = RECT{r.left - off.x, r.top - off.y, r.right - off.x, r.bottom - off.y};
    wp.flags = 0;
    if (Visible()) {
        wp.showCmd = SW_SHOWMAXIMIZED;
    } else {
        wp.showCmd = SW_HIDE;
        pendingState_ = WindowState::Maximized;
    }
    SetWindowPlacement(Handle(), &wp);
    positioned_ = true;
}

void Form::UseDesignedPositionCentredInWorkArea() {
    // With the position left at a centring value over another form, SetVisible would move the
    // window again.
    position_ = FormPosition::Designed;
    CenterInWorkArea(Handle());
    positioned_ = true;
}

bool Form::HasMaximizeButton() const {
    return (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_MAXIMIZEBOX) != 0;
}

} // namespace fw
