#include "framework/Window_win.h"

#include "framework/Form_win.h"
#include "framework/Gdi_win.h"
#include "framework/Menu_win.h"
#include "support/AppError.h"

#include <windowsx.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace fw {

namespace {
// The macros keep the sign: a low word of 0xFFFF gives -1, where LOWORD would give 65535. Negative
// values occur on monitors left of or above the primary one and during mouse capture.
Point LParamPoint(LPARAM lp) {
    return Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

// The one record of which object a window belongs to (parts map to the control that owns them).
// The framework's windows live on the main thread. Never destroyed: windows of static objects go at
// the process's end, after every ordinary static.
struct Binding {
    Window* object;
    uint64_t serial; // of the object, in LiveObjects
};
std::unordered_map<HWND, Binding>& Table() {
    static auto* table = new std::unordered_map<HWND, Binding>;
    return *table;
}

// What runs beneath our procedure: a standard control's own procedure, or the system default for our
// classes. We subclass only windows we have just made, so the class's procedure is what we replaced;
// a window whose object is gone keeps working through it.
WNDPROC BaseProcOf(HWND hwnd) {
    auto proc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC));
    return proc ? proc : DefWindowProcW;
}
} // namespace

namespace {
// Every framework window object that exists, with its serial number: an object made later at the
// same address has another. Kept apart from the stack, since Wine may abandon a window procedure's
// stack (an exception it swallows) without running its destructors.
std::unordered_map<const Window*, uint64_t>& LiveObjects() {
    static auto* live = new std::unordered_map<const Window*, uint64_t>;
    return *live;
}
// Raised before use, so the first object gets 1 and 0 is left to mean "not found" in LiveCheck.
uint64_t nextSerial = 0;
} // namespace

// Remembers the serial as well as the address. If the object with serial 7 is deleted and a new
// one with serial 8 lands at the same address, Deleted still answers true. An object that was not
// alive at the start counts as deleted too.
Window::LiveCheck::LiveCheck(const Window* window) : window_(window) {
    auto it = LiveObjects().find(window);
    serial_ = it == LiveObjects().end() ? 0 : it->second;
}

bool Window::LiveCheck::Deleted() const {
    auto it = LiveObjects().find(window_);
    return it == LiveObjects().end() || it->second != serial_;
}

Window::Window() {
    LiveObjects()[this] = ++nextSerial;
}

ShiftState CurrentShiftState() {
    // A negative value means the high bit is set, that is, the key is down. GetKeyState reflects
    // the keyboard as of the message being processed, not the instant of the call.
    ShiftState s;
    s.shift = GetKeyState(VK_SHIFT) < 0;
    s.ctrl = GetKeyState(VK_CONTROL) < 0;
    s.alt = GetKeyState(VK_MENU) < 0;
    return s;
}

namespace {
// The place of the first move a window of ours was sent, and whether one came elsewhere since.
struct CursorMoves {
    bool known = false, moved = false;
    DWORD first = 0;
};
CursorMoves& Moves() {
    static CursorMoves moves;
    return moves;
}
} // namespace

bool MouseMoved() {
    CursorMoves& m = Moves();
    if (m.moved) return true;
    DWORD pos = GetMessagePos();
    if (!m.known) {
        m.known = true;
        m.first = pos;
    }
    m.moved = pos != m.first;
    return m.moved;
}

void ForgetMouseMoves() {
    Moves() = {};
}

// Registers a class once per name; later calls with that name ignore the other arguments. The
// returned pointer stays valid because elements of a std::set do not move when others are
// inserted.
const wchar_t* RegisterFrameworkClass(const wchar_t* name, UINT style, HBRUSH background, WNDPROC proc) {
    static std::set<std::wstring> registered;
    auto it = registered.find(name);
    if (it != registered.end()) return it->c_str();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("RegisterClassEx failed");
    return registered.insert(name).first->c_str();
}

Window* Window::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = Table().find(hwnd);
    if (it == Table().end()) return nullptr;
    // Only the live object it was bound to answers: an entry that outlived its object (its window
    // went without a WM_NCDESTROY we saw) goes, and the window answers through its own procedure.
    auto live = LiveObjects().find(it->second.object);
    if (live == LiveObjects().end() || live->second != it->second.serial) {
        Table().erase(it);
        return nullptr;
    }
    return it->second.object;
}

Window::~Window() {
    // Code still running for this object further up the stack (a handler deleted it) stops there.
    LiveObjects().erase(this);
    DestroyHandle();
}

void Window::DestroyHandle() {
    // Unbound first: the messages destruction sends reach the windows' own procedures, not this
    // object, which may be half destroyed already.
    std::vector<Part> parts;
    // Taken out of the object first, so nothing that runs during destruction can change the list
    // being walked.
    parts.swap(parts_);
    for (const Part& p : parts) Table().erase(p.hwnd);
    // Unbind sets hwnd_ to null, so the handle is saved for the DestroyWindow below.
    HWND h = hwnd_;
    Unbind();
    for (const Part& p : parts) DestroyWindow(p.hwnd);
    if (h) DestroyWindow(h);
}

// Overwrites an older entry for the same handle value, which Windows may reuse. The serial stored
// here is what FromHandle later compares with the live object.
void Window::Bind(HWND hwnd, WNDPROC base) {
    hwnd_ = hwnd;
    baseProc_ = base;
    Table()[hwnd] = Binding{this, LiveObjects()[this]};
}

// Cuts only the link; the window itself lives on and answers through its class's procedure. A
// second call does nothing.
void Window::Unbind() {
    if (!hwnd_) return;
    Table().erase(hwnd_);
    hwnd_ = nullptr;
}

namespace {
WNDPROC Subclass(HWND hwnd, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}
} // namespace

// Passes this object as the creation parameter, and Procedure binds it on WM_NCCREATE. So hwnd_ is
// set before CreateWindowExW returns, and messages such as WM_CREATE already reach Dispatch. The
// returned handle is therefore only checked, not stored.
void Window::CreateOwn(const wchar_t* className, UINT classStyle, DWORD style, DWORD exStyle, const std::wstring& text,
                       int x, int y, int width, int height, HWND parent, HMENU menuOrId, HBRUSH background) {
    const wchar_t* cls = RegisterFrameworkClass(className, classStyle, background, Procedure);
    // The default procedure of our own classes reports no clicks, so HandleInput makes them from
    // button down and up.
    ownClicks_ = true;
    HWND h = CreateWindowExW(exStyle, cls, text.c_str(), style, x, y, width, height, parent, menuOrId,
                             GetModuleHandleW(nullptr), this);
    if (!h) throw std::runtime_error("CreateWindowEx failed");
}

void Window::CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text, int x,
                            int y, int width, int height, HWND parent, UINT id) {
    HWND h = CreateWindowExW(exStyle, className, text.c_str(), style, x, y, width, height, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!h) throw std::runtime_error("CreateWindowEx failed");
    // The control is bound only after its creation, so the messages sent while it was being made
    // went to its own procedure and were not seen by this object. The procedure replaced here
    // becomes the base that DefaultProc calls.
    Bind(h, Subclass(h, Procedure));
}

// The part's handle maps to this object, but hwnd_ stays the main window; that difference is how
// Procedure tells a part from the control. From here on DestroyHandle also destroys the part.
void Window::AttachPart(HWND part) {
    Table()[part] = Binding{this, LiveObjects()[this]};
    parts_.push_back(Part{part, Subclass(part, Procedure)});
}

LRESULT Window::PartProc(HWND part, UINT msg, WPARAM wp, LPARAM lp) {
    return DefaultPartProc(part, msg, wp, lp);
}

LRESULT Window::DefaultPartProc(HWND part, UINT msg, WPARAM wp, LPARAM lp) {
    for (const Part& p : parts_)
        if (p.hwnd == part) return CallWindowProcW(p.base, part, msg, wp, lp);
    // Reached when the part is not in the list, for instance when a message arrives between its
    // subclassing and its entry in parts_.
    return CallWindowProcW(BaseProcOf(part), part, msg, wp, lp);
}

// The one entry from Win32 for every window of the framework: own classes, subclassed standard
// controls and the parts of composite controls.
LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        // Only CreateOwn passes the object along here. Messages that come even earlier, such as
        // WM_GETMINMAXINFO for a top-level window, find no object and get the default treatment.
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        if (self) self->Bind(hwnd, DefWindowProcW);
    } else {
        self = FromHandle(hwnd);
    }
    if (!self) {
        WNDPROC base = BaseProcOf(hwnd);
        // For one of our own classes the class procedure is Procedure itself; calling it would
        // recurse without end, so DefWindowProcW takes its place.
        return CallWindowProcW(base == Procedure ? DefWindowProcW : base, hwnd, msg, wp, lp);
    }
    const bool part = hwnd != self->hwnd_;
    if (msg == WM_NCDESTROY) {
        // The base procedure runs first, while the object still exists to supply it; Destroyed
        // below may delete the object.
        LRESULT r = part ? self->DefaultPartProc(hwnd, msg, wp, lp) : self->DefaultProc(msg, wp, lp);
        if (part) {
            Table().erase(hwnd);
            auto& parts = self->parts_;
            parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const Part& p) { return p.hwnd == hwnd; }),
                        parts.end());
            return r;
        }
        LiveCheck alive(self);
        try {
            self->Destroyed();
        } catch (...) {
            HandleCurrentException();
        }
        // A deleted object was already unbound by its destructor, so only a surviving one is
        // unbound here.
        if (!alive.Deleted()) self->Unbind();
        return r;
    }
    // Exceptions end here because they must not unwind through the system code that called this
    // procedure.
    try {
        return part ? self->PartProc(hwnd, msg, wp, lp) : self->Dispatch(msg, wp, lp);
    } catch (...) {
        HandleCurrentException();
        // The object may be gone with the exception: the window's own procedure answers.
        if (Window* now = FromHandle(hwnd); now && now->hwnd_ == hwnd) return now->DefaultProc(msg, wp, lp);
        WNDPROC base = BaseProcOf(hwnd);
        return CallWindowProcW(base == Procedure ? DefWindowProcW : base, hwnd, msg, wp, lp);
    }
}

LRESULT Window::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return CallWindowProcW(baseProc_, hwnd_, msg, wp, lp);
}

// The first stage that handles the message ends it with its result. If a stage deletes the object,
// the result set so far is returned, 0 if none was, and even the base procedure is skipped because
// baseProc_ and hwnd_ are gone.
LRESULT Window::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    LiveCheck alive(this);
    LRESULT result = 0;
    // A handler reached from here may delete this object: then nothing here touches it again.
    // The program's override only once its object is whole: a form's members are still being made
    // while its window already receives messages.
    if (overridesReady_ && (HandleMessage(msg, wp, lp, result) || alive.Deleted())) return result;
    if (Behaviour(msg, wp, lp, result) || alive.Deleted()) return result;
    if (selfPainted_) {
        switch (msg) {
        case WM_ERASEBKGND:
            // Claims the background is erased, which avoids flicker; whatever Paint leaves
            // uncovered keeps its old pixels.
            return 1;
        case WM_PAINT: {
            PaintDC pdc(hwnd_);
            Paint(pdc.Get());
            return 0;
        }
        case WM_PRINTCLIENT:
            // The sender supplies the device context in wParam, so no paint cycle is begun here.
            Paint(reinterpret_cast<HDC>(wp));
            return 0;
        default:
            break;
        }
    }
    if (Reflect(msg, wp, lp, result) || alive.Deleted()) return result;
    if (HandleInput(msg, wp, lp, result) || alive.Deleted()) return result;
    return DefaultProc(msg, wp, lp);
}

bool Window::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

bool Window::Behaviour(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

HBRUSH Window::ChildBackgroundBrush(HDC) {
    return nullptr;
}

void Window::PaintBackground(HDC dc, const Rect& area) {
    RECT rc = ToRECT(area);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
}

// Maps this window's client origin into the parent's client area and lets the parent draw that
// piece. Plain button face fills in when the parent is not a framework window.
void Window::PaintParentBackground(HDC dc) {
    const Rect area = ClientRect();
    POINT origin{0, 0};
    MapWindowPoints(hwnd_, GetParent(hwnd_), &origin, 1);
    if (!PaintParentBackground(dc, origin, area.Width(), area.Height())) {
        RECT rc = ToRECT(area);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// Shifts the origin so that the parent can draw in its own coordinates. For a 50 by 30 control at
// (10, 20), the parent paints the rectangle 10, 20, 60, 50, and its point (10, 20) lands on the
// control's (0, 0). The old origin is restored for the caller's further drawing.
bool Window::PaintParentBackground(HDC dc, POINT origin, int width, int height) {
    Window* p = FromHandle(GetParent(hwnd_));
    if (!p) return false;
    POINT old;
    OffsetWindowOrgEx(dc, origin.x, origin.y, &old);
    p->PaintBackground(dc, Rect{origin.x, origin.y, origin.x + width, origin.y + height});
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
    return true;
}

// Win32 sends a control's notifications to its parent; this hands them back to the object that
// owns the control. The test against this matters because a part maps to its owner: a composite
// control that is the parent of its own part would otherwise reflect to itself.
bool Window::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lp);
        if (from) {
            Window* child = FromHandle(from);
            return child && child != this && child->ReflectCommand(from, LOWORD(wp), HIWORD(wp), result);
        }
        // Without a control handle the command comes from a menu (high word 0) or an accelerator
        // (high word 1); only the menu kind is dispatched here.
        if (HIWORD(wp) == 0 && DispatchMenuCommand(LOWORD(wp))) {
            result = 0;
            return true;
        }
        return false;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        Window* child = FromHandle(nm->hwndFrom);
        return child && child != this && child->ReflectNotify(*nm, result);
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (dis->CtlType == ODT_MENU) {
            if (!DrawMenuItem(*dis)) return false;
            result = TRUE;
            return true;
        }
        Window* child = FromHandle(dis->hwndItem);
        if (child && child != this && child->ReflectDrawItem(*dis)) {
            result = TRUE;
            return true;
        }
        return false;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        if (mis->CtlType == ODT_MENU) {
            if (!MeasureMenuItem(*mis)) return false;
            result = TRUE;
            return true;
        }
        // This message carries a control id instead of a window handle, so the child is looked up
        // by that id.
        Window* child = FromHandle(GetDlgItem(hwnd_, static_cast<int>(mis->CtlID)));
        if (child && child != this && child->ReflectMeasureItem(*mis)) {
            result = TRUE;
            return true;
        }
        return false;
    }
    case WM_MENUCHAR:
        return HandleMenuChar(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp), result);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
        HDC dc = reinterpret_cast<HDC>(wp);
        Window* child = FromHandle(reinterpret_cast<HWND>(lp));
        // The child chooses first. Failing that, statics and buttons take this window's background
        // brush, while edits, list boxes and scroll bars go on to the default colours.
        if (child && child != this)
            if (HBRUSH b = child->ReflectCtlColor(msg, dc)) {
                result = reinterpret_cast<LRESULT>(b);
                return true;
            }
        if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN)
            if (HBRUSH b = ChildBackgroundBrush(dc)) {
                result = reinterpret_cast<LRESULT>(b);
                return true;
            }
        return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        HWND from = reinterpret_cast<HWND>(lp);
        Window* child = FromHandle(from);
        // The handle is null when the message comes from the window's own scroll bars; those are
        // left to the later stages.
        if (from && child && child != this && child->ReflectScroll(from, LOWORD(wp))) {
            result = 0;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool Window::HandleInput(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Each event may delete this object; true ("handled") then ends the message here.
    LiveCheck alive(this);
    switch (msg) {
    case WM_NCHITTEST:
        if (!mouseTransparent_) return false;
        result = HTTRANSPARENT;
        return true;
    case WM_SETCURSOR:
        if (!cursor_ || reinterpret_cast<HWND>(wp) != hwnd_ || LOWORD(lp) != HTCLIENT) return false;
        ::SetCursor(cursor_);
        result = TRUE;
        return true;
    case WM_MOUSEMOVE: {
        if (OnMouseEnter || OnMouseLeave || TracksMouseLeave()) {
            if (!tracking_ && MouseMoved()) {
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
                tracking_ = TrackMouseEvent(&tme) != FALSE;
            }
            if (!mouseInside_) {
                mouseInside_ = true;
                if (OnMouseEnter) OnMouseEnter();
                if (alive.Deleted()) return true;
            }
        }
        if (OnMouseMove) OnMouseMove(CurrentShiftState(), LParamPoint(lp));
        return alive.Deleted();
    }
    case WM_MOUSELEAVE:
        tracking_ = false;
        mouseInside_ = false;
        if (OnMouseLeave) OnMouseLeave();
        return alive.Deleted();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        MouseButton button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)   ? MouseButton::Left
                             : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK) ? MouseButton::Right
                                                                                  : MouseButton::Middle;
        if (OnMouseDown) OnMouseDown(button, CurrentShiftState(), LParamPoint(lp));
        if (alive.Deleted()) return true;
        if (ownClicks_ && button == MouseButton::Left) {
            if (msg == WM_LBUTTONDBLCLK) {
                if (OnDblClick) OnDblClick();
                return alive.Deleted();
            } else {
                clickPending_ = true;
                SetCapture(hwnd_);
            }
        }
        return false;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        MouseButton button = msg == WM_LBUTTONUP   ? MouseButton::Left
                             : msg == WM_RBUTTONUP ? MouseButton::Right
                                                   : MouseButton::Middle;
        Point p = LParamPoint(lp);
        if (ownClicks_ && button == MouseButton::Left && clickPending_) {
            clickPending_ = false;
            if (GetCapture() == hwnd_) ReleaseCapture();
            if (ClientRect().Contains(p) && OnClick) OnClick();
            if (alive.Deleted()) return true;
        }
        if (OnMouseUp) OnMouseUp(button, CurrentShiftState(), p);
        return alive.Deleted();
    }
    case WM_CAPTURECHANGED:
        clickPending_ = false;
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (!OnKeyDown) return false;
        KeyEvent e{static_cast<unsigned>(wp), CurrentShiftState(), false};
        OnKeyDown(e);
        if (alive.Deleted()) return true;
        if (!e.handled) return false;
        result = 0;
        return true;
    }
    case WM_CONTEXTMENU: {
        if (!OnContextPopup && !popup_) return false;
        bool keyboard = GET_X_LPARAM(lp) == -1 && GET_Y_LPARAM(lp) == -1;
        Point screen = LParamPoint(lp);
        ContextPopupEvent e{keyboard ? Point{-1, -1} : ScreenToClient(screen), false};
        if (OnContextPopup) OnContextPopup(e);
        if (alive.Deleted()) return true;
        if (!e.handled && popup_) {
            if (keyboard) screen = ClientToScreen(Point{0, 0});
            popup_->Popup(screen, GetAncestor(hwnd_, GA_ROOT));
        }
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

// A child's rectangle is in its parent's client coordinates, a top-level window's in screen
// coordinates. These are the coordinates SetWindowPos expects, so the single-side setters below
// can pass the other values straight back.
Rect Window::BoundsRect() const {
    RECT r{};
    if (!hwnd_) return {};
    GetWindowRect(hwnd_, &r);
    if (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return FromRECT(r);
}

void Window::SetBounds(int left, int top, int width, int height) {
    if (hwnd_) SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetLeft(int left) {
    Rect r = BoundsRect();
    SetBounds(left, r.top, r.Width(), r.Height());
}

void Window::SetWidth(int width) {
    Rect r = BoundsRect();
    SetBounds(r.left, r.top, width, r.Height());
}

Rect Window::ClientRect() const {
    RECT r{};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return FromRECT(r);
}

Point Window::ScreenToClient(Point p) const {
    POINT pt{p.x, p.y};
    ::ScreenToClient(hwnd_, &pt);
    return Point{pt.x, pt.y};
}

Point Window::ClientToScreen(Point p) const {
    POINT pt{p.x, p.y};
    ::ClientToScreen(hwnd_, &pt);
    return Point{pt.x, pt.y};
}

bool Window::Visible() const {
    // Reads the window's own style bit, so a control on a hidden form still counts as visible;
    // IsWindowVisible would answer false there.
    return hwnd_ && (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::SetVisible(bool visible) {
    if (hwnd_ && visible != Visible()) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    // SW_SHOWNA shows a window without activating it. The parts are set even when the main window
    // already has the wanted state.
    for (const Part& p : parts_) ShowWindow(p.hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool Window::Enabled() const {
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void Window::SetEnabled(bool enabled) {
    if (!hwnd_) return;
    EnableWindow(hwnd_, enabled);
    for (const Part& p : parts_) EnableWindow(p.hwnd, enabled);
}

void Window::Invalidate() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::Repaint() {
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, TRUE);
    // Sends WM_PAINT at once instead of waiting for the message queue to run empty.
    UpdateWindow(hwnd_);
}

void Window::SetFocus() {
    if (!hwnd_) return;
    // A hidden form takes the focus when it is shown and activated.
    Form* form = OwnerForm();
    if (form && form != this && form->Handle() && !IsWindowVisible(form->Handle())) {
        form->SetPendingFocus(hwnd_);
        return;
    }
    ::SetFocus(hwnd_);
}

std::wstring Window::Text() const {
    if (!hwnd_) return {};
    int n = GetWindowTextLengthW(hwnd_);
    // One more for the terminator: for "abc" n is 3, the buffer holds 4, and the text is cut back
    // to 3. The reported length may exceed the real one, so the count actually copied decides the
    // final size.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd_, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

void Window::SetText(const std::wstring& text) {
    if (hwnd_) SetWindowTextW(hwnd_, text.c_str());
}

void Window::SetCursor(HCURSOR cursor) {
    // Takes effect with the next WM_SETCURSOR; null gives the choice back to the base procedure.
    cursor_ = cursor;
}

} // namespace fw
