#include "framework/Window_win.h"

#include "framework/Form_win.h"
#include "framework/Gdi_win.h"
#include "framework/Menu_win.h"
#include "support/AppError.h"

#include <windowsx.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace fw {

namespace {
const wchar_t kObjectProp[] = L"QvFwWindow";
constexpr UINT_PTR kSubclassId = 1, kPartSubclassId = 2;

Point LParamPoint(LPARAM lp) {
    return Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}
} // namespace

ShiftState CurrentShiftState() {
    ShiftState s;
    s.shift = GetKeyState(VK_SHIFT) < 0;
    s.ctrl = GetKeyState(VK_CONTROL) < 0;
    s.alt = GetKeyState(VK_MENU) < 0;
    return s;
}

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
    return hwnd ? static_cast<Window*>(GetPropW(hwnd, kObjectProp)) : nullptr;
}

Window::~Window() {
    DestroyHandle();
}

void Window::DestroyHandle() {
    for (HWND part : std::vector<HWND>(parts_)) {
        RemoveWindowSubclass(part, PartSubclassProc, kPartSubclassId);
        RemovePropW(part, kObjectProp);
        DestroyWindow(part);
    }
    parts_.clear();
    if (hwnd_) {
        // Unbind first: the messages destruction sends must not reach a half-destroyed object.
        HWND h = hwnd_;
        Unbind();
        DestroyWindow(h);
    }
}

void Window::Bind(HWND hwnd) {
    hwnd_ = hwnd;
    SetPropW(hwnd, kObjectProp, this);
}

void Window::Unbind() {
    if (!hwnd_) return;
    RemovePropW(hwnd_, kObjectProp);
    if (subclassed_)
        RemoveWindowSubclass(hwnd_, SubclassProc, kSubclassId);
    else
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
}

void Window::CreateOwn(const wchar_t* className, UINT classStyle, DWORD style, DWORD exStyle, const std::wstring& text,
                       int x, int y, int width, int height, HWND parent, HMENU menuOrId, HBRUSH background) {
    const wchar_t* cls = RegisterFrameworkClass(className, classStyle, background, StaticProc);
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
    Bind(h);
    subclassed_ = true;
    SetWindowSubclass(h, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Window::AttachPart(HWND part) {
    SetPropW(part, kObjectProp, this);
    SetWindowSubclass(part, PartSubclassProc, kPartSubclassId, reinterpret_cast<DWORD_PTR>(this));
    parts_.push_back(part);
}

LRESULT Window::PartProc(HWND part, UINT msg, WPARAM wp, LPARAM lp) {
    return DefSubclassProc(part, msg, wp, lp);
}

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        if (self) {
            self->Bind(hwnd);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        try {
            self->Destroyed();
        } catch (...) {
            HandleCurrentException();
        }
        self->Unbind();
        return r;
    }
    try {
        return self->WndProc(msg, wp, lp);
    } catch (...) {
        HandleCurrentException();
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Window*>(data);
    if (msg == WM_NCDESTROY) {
        try {
            self->Destroyed();
        } catch (...) {
            HandleCurrentException();
        }
        self->Unbind();
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    try {
        return self->WndProc(msg, wp, lp);
    } catch (...) {
        HandleCurrentException();
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK Window::PartSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Window*>(data);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, PartSubclassProc, kPartSubclassId);
        RemovePropW(hwnd, kObjectProp);
        self->parts_.erase(std::remove(self->parts_.begin(), self->parts_.end(), hwnd), self->parts_.end());
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    try {
        return self->PartProc(hwnd, msg, wp, lp);
    } catch (...) {
        HandleCurrentException();
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
}

LRESULT Window::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    return subclassed_ ? DefSubclassProc(hwnd_, msg, wp, lp) : DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Window::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (Reflect(msg, wp, lp, result)) return result;
    if (HandleInput(msg, wp, lp, result)) return result;
    return DefaultProc(msg, wp, lp);
}

HBRUSH Window::ChildBackgroundBrush(HDC) {
    return nullptr;
}

void Window::PaintBackground(HDC dc, const Rect& area) {
    RECT rc = ToRECT(area);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
}

void Window::PaintParentBackground(HDC dc) {
    HWND parent = GetParent(hwnd_);
    Window* p = FromHandle(parent);
    Rect area = ClientRect();
    if (!p) {
        RECT rc = ToRECT(area);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    POINT origin{0, 0};
    MapWindowPoints(hwnd_, parent, &origin, 1);
    POINT old;
    OffsetWindowOrgEx(dc, origin.x, origin.y, &old);
    p->PaintBackground(dc, Rect{origin.x, origin.y, origin.x + area.Width(), origin.y + area.Height()});
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

bool Window::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lp);
        if (from) {
            Window* child = FromHandle(from);
            return child && child != this && child->ReflectCommand(from, LOWORD(wp), HIWORD(wp), result);
        }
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
        if (!tracking_) {
            TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
            tracking_ = TrackMouseEvent(&tme) != FALSE;
        }
        if (!mouseInside_) {
            mouseInside_ = true;
            if (OnMouseEnter) OnMouseEnter();
        }
        if (OnMouseMove) OnMouseMove(CurrentShiftState(), LParamPoint(lp));
        return false;
    }
    case WM_MOUSELEAVE:
        tracking_ = false;
        mouseInside_ = false;
        if (OnMouseLeave) OnMouseLeave();
        return false;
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
        if (ownClicks_ && button == MouseButton::Left) {
            if (msg == WM_LBUTTONDBLCLK) {
                if (OnDblClick) OnDblClick();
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
        }
        if (OnMouseUp) OnMouseUp(button, CurrentShiftState(), p);
        return false;
    }
    case WM_CAPTURECHANGED:
        clickPending_ = false;
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (!OnKeyDown) return false;
        KeyEvent e{static_cast<unsigned>(wp), CurrentShiftState(), false};
        OnKeyDown(e);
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

void Window::SetTop(int top) {
    Rect r = BoundsRect();
    SetBounds(r.left, top, r.Width(), r.Height());
}

void Window::SetWidth(int width) {
    Rect r = BoundsRect();
    SetBounds(r.left, r.top, width, r.Height());
}

void Window::SetHeight(int height) {
    Rect r = BoundsRect();
    SetBounds(r.left, r.top, r.Width(), height);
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
    return hwnd_ && (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::SetVisible(bool visible) {
    if (hwnd_ && visible != Visible()) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
    for (HWND part : parts_) ShowWindow(part, visible ? SW_SHOWNA : SW_HIDE);
}

bool Window::Enabled() const {
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void Window::SetEnabled(bool enabled) {
    if (!hwnd_) return;
    EnableWindow(hwnd_, enabled);
    for (HWND part : parts_) EnableWindow(part, enabled);
}

void Window::Invalidate() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::Repaint() {
    if (!hwnd_) return;
    InvalidateRect(hwnd_, nullptr, TRUE);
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

bool Window::Focused() const {
    return hwnd_ && GetFocus() == hwnd_;
}

std::wstring Window::Text() const {
    if (!hwnd_) return {};
    int n = GetWindowTextLengthW(hwnd_);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd_, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

void Window::SetText(const std::wstring& text) {
    if (hwnd_) SetWindowTextW(hwnd_, text.c_str());
}

void Window::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
}

} // namespace fw
