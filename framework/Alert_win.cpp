/*
 * Shows small topmost notices that stack up in a corner of the primary monitor, fade in and go
 * away after a set time, on a click or on request. AlertManager::Show creates an alert, places it
 * beyond the height already taken and starts its timers; from then on window messages drive the
 * fade, the hover state and the closing. AlertWindow::Close leads to AlertManager::Closed, which
 * takes the alert off the list at once but deletes it only through a posted call. An alert
 * therefore outlives its own closing for a while, and closing_ marks that stretch.
 */
#include "framework/Alert_win.h"

#include "framework/Application_win.h"
#include "framework/ImageList_win.h"
#include "framework/Layout.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <windowsx.h>

#include <algorithm>

namespace fw {

namespace {
// Timer ids belong to a window, so all alerts can share these two numbers.
constexpr UINT_PTR kFadeTimer = 1, kDisplayTimer = 2;
// This sets only how often the fade is redrawn; the opacity comes from the elapsed time, so late
// ticks do not lengthen it.
constexpr UINT kFadeStepMs = 15;

int Gap(int dpi) {
    return ScaleValueAt(8, dpi);
}

Rect PrimaryWorkArea() {
    MONITORINFO mi{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return FromRECT(mi.rcWork);
}
} // namespace

// The window starts hidden at a dummy 10 by 10 size. ApplyDpi comes last because measuring needs
// the window's device context; it only computes size_, and AlertManager::Show applies it.
AlertWindow::AlertWindow(AlertManager& manager, const std::wstring& caption, const std::wstring& text, int imageIndex,
                         int dpi)
    : manager_(manager), caption_(caption), text_(text), imageIndex_(imageIndex) {
    selfPainted_ = true;
    CreateOwn(L"QuorvantAlertWindow", CS_DROPSHADOW, WS_POPUP | WS_BORDER,
              WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE,
              caption + L"\r\n" + text, 0, 0, 10, 10, // what a screen reader reads: both texts
              App().Handle(), nullptr);
    // Fully transparent at first, so showing the window does not flash it before the fade begins.
    SetLayeredWindowAttributes(Handle(), 0, 0, LWA_ALPHA);
    ApplyDpi(dpi);
}

int AlertWindow::Pad() const {
    return ScaleValueAt(8, dpi_);
}

void AlertWindow::Destroyed() {
    ForgetWindowDpi(Handle());
}

// Fonts and pictures have to be replaced before Layout, which measures with them. The window
// itself is not resized here; callers apply the new size_.
void AlertWindow::ApplyDpi(int dpi) {
    dpi_ = dpi;
    SetWindowDpi(Handle(), dpi);
    const AlertOptions& o = manager_.options_;
    captionFont_ = CreateFontFromSpec(o.captionFont, true, dpi);
    textFont_ = CreateFontFromSpec(o.textFont, true, dpi);
    images_ = manager_.imagesAt_ ? manager_.imagesAt_(dpi) : manager_.images_;
    Layout();
}

AlertWindow::~AlertWindow() {
    DestroyHandle(); // painting reads the texts, which go before the base's destructor runs
}

void AlertWindow::Layout() {
    const AlertOptions& o = manager_.options_;
    WindowDC dc(Handle());
    int imageSize = images_ && imageIndex_ >= 0 ? images_->Size() : 0;
    // The metric is for the screen's dpi and is converted to the alert's: 18 at 96 dpi becomes 27
    // at 144.
    int closeSize = MulDiv(GetSystemMetrics(SM_CYSMSIZE), dpi_, ScreenDpi());
    // The width: the options', or what the texts need within sensible bounds.
    int width;
    RECT cap{0, 0, 0, 0}, body{0, 0, 0, 0};
    {
        SelectGuard g(dc.Get(), captionFont_.Get());
        DrawTextW(dc.Get(), caption_.c_str(), static_cast<int>(caption_.size()), &cap,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    }
    {
        SelectGuard g(dc.Get(), textFont_.Get());
        // Without DT_WORDBREAK this gives the natural width, broken only at the text's own line
        // breaks; the wrapped height is measured once the width is known.
        DrawTextW(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &body, DT_CALCRECT | DT_NOPREFIX);
    }
    if (o.width > 0) {
        width = ScaleValueAt(o.width, dpi_);
    } else {
        // With Pad() at 8, a 150 wide caption and an 18 wide button need 192; a 300 wide text and
        // a 32 wide picture need 356. The larger, 356, lies within bounds of 240 and 400 and is
        // kept.
        int needed = std::max<int>(cap.right + closeSize + 3 * Pad(), body.right + imageSize + 3 * Pad());
        width = std::clamp(needed, ScaleValueAt(240, dpi_), ScaleValueAt(400, dpi_));
    }
    // A picture adds one more gap, between itself and the text: 356 - 32 - 24 leaves 300, just
    // what the unwrapped text needs.
    int textWidth = width - imageSize - (imageSize ? 3 : 2) * Pad();
    RECT wrapped{0, 0, textWidth, 0};
    {
        SelectGuard g(dc.Get(), textFont_.Get());
        // The wrapping flags must match those in Paint, or the measured height would not fit the
        // drawn lines.
        DrawTextW(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &wrapped,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    }
    captionHeight_ = std::max<int>(cap.bottom - cap.top, closeSize) + Pad();
    int bodyHeight = std::max<int>(wrapped.bottom - wrapped.top, imageSize);
    int height = std::max(captionHeight_ + bodyHeight + Pad(), ScaleValueAt(o.minHeight, dpi_));
    // Cap the height to half the work area; longer texts end with an ellipsis.
    height = std::min<int>(height, PrimaryWorkArea().Height() / 2);
    // The size so far is the client area. SetWindowPos takes the outer size, so the border is
    // added.
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    size_ = Size{r.right - r.left, r.bottom - r.top};
}

// Painting and mouse handling both use this rectangle, so the drawn cross and the clickable area
// stay the same.
Rect AlertWindow::CloseButtonRect() const {
    int s = MulDiv(GetSystemMetrics(SM_CYSMSIZE), dpi_, ScreenDpi());
    Rect client = ClientRect();
    return Rect{client.right - s - Pad() / 2, Pad() / 2, client.right - Pad() / 2, Pad() / 2 + s};
}

void AlertWindow::Paint(HDC target) {
    Rect client = ClientRect();
    // Everything is drawn off screen and copied once at the end, so hover repaints do not flicker.
    OffscreenBitmap buffer;
    buffer.SetSize(client.Width(), client.Height());
    HDC dc = buffer.DC();
    RECT rc = ToRECT(client);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    // Caption band.
    RECT band{0, 0, client.right, captionHeight_};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    // Ends short of the close button, so a long caption gets an ellipsis instead of running under
    // the cross.
    RECT capText{Pad(), 0, CloseButtonRect().left - Pad() / 2, captionHeight_};
    {
        SelectGuard g(dc, captionFont_.Get());
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &capText,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The close button: a cross, framed while the mouse is over it.
    RECT close = ToRECT(CloseButtonRect());
    if (closeHot_) {
        FillRect(dc, &close, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &close, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    DrawGlyph(dc, CloseButtonRect(), Glyph::Cross, colors::BtnText);
    // Picture and text.
    int x = Pad();
    int top = captionHeight_ + Pad() / 2;
    if (images_ && imageIndex_ >= 0) {
        images_->Draw(dc, imageIndex_, x, top);
        x += images_->Size() + Pad();
    }
    RECT text{x, top, client.right - Pad(), client.bottom - Pad() / 2};
    {
        SelectGuard g(dc, textFont_.Get());
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text,
                  DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS);
    }
    buffer.CopyTo(target, 0, 0);
}

void AlertWindow::Close(bool fireEvents) {
    // A handler for OnClose may call Close or CloseAll again; without this guard the alert would
    // be posted for deletion twice.
    if (closing_) return;
    closing_ = true;
    KillTimer(Handle(), kFadeTimer);
    KillTimer(Handle(), kDisplayTimer);
    ShowWindow(Handle(), SW_HIDE); // no hiding animation
    manager_.Closed(*this, fireEvents);
}

bool AlertWindow::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // The click is still delivered, so WM_LBUTTONUP arrives while the user's active window
        // keeps the focus.
        result = MA_NOACTIVATE;
        return true;
    case WM_DPICHANGED:
        // The place suggested, the size the alert's own layout gives at the new dpi.
        if (HIWORD(wp) != dpi_) {
            // Must precede SetWindowPos, which uses the size_ computed here.
            ApplyDpi(HIWORD(wp));
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(Handle(), nullptr, r ? r->left : Left(), r ? r->top : Top(), size_.width, size_.height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            Invalidate();
        }
        return true;
    case WM_TIMER:
        if (wp == kFadeTimer) {
            alpha_ =
                AlertAlpha(GetTickCount() - shownAt_, manager_.options_.showAnimationMs, manager_.options_.opacity);
            SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(alpha_), LWA_ALPHA);
            if (alpha_ >= manager_.options_.opacity) KillTimer(Handle(), kFadeTimer);
        } else if (wp == kDisplayTimer) {
            Close(true);
        }
        return true;
    case WM_MOUSEMOVE: {
        bool hot = CloseButtonRect().Contains(Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        // Repaints only when the mouse crosses the button's edge, not on every move.
        if (hot != closeHot_) {
            closeHot_ = hot;
            Invalidate();
        }
        break;
    }
    case WM_MOUSELEAVE:
        if (closeHot_) {
            closeHot_ = false;
            Invalidate();
        }
        break;
    case WM_LBUTTONUP: {
        Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // Tested before the client area, which contains the button, so closing with the cross does
        // not raise OnClick.
        if (CloseButtonRect().Contains(p)) {
            Close(true);
            return true;
        }
        if (ClientRect().Contains(p)) {
            LiveCheck alive(this); // the program's handler may close and delete the alert
            if (manager_.OnClick) manager_.OnClick(*this);
            // Deleted() has to be asked first, since the members after it cannot be read once the
            // alert is gone. closing_ covers a handler that closed the alert while its deletion is
            // still pending.
            if (!alive.Deleted() && manager_.options_.closeOnClick && !closing_) Close(true);
        }
        return true;
    }
    default:
        break;
    }
    return Window::Behaviour(msg, wp, lp, result);
}

AlertManager::~AlertManager() {
    // Deletes directly without raising OnClose. The alert's destructor does not call Closed, so
    // the list stays unchanged during the loop.
    for (AlertWindow* a : alerts_) delete a;
    alerts_.clear();
}

int AlertManager::StackHeight() const {
    int h = 0;
    // Heights of 90 and 120 with gaps of 8 give 226, the offset for the next alert.
    for (AlertWindow* a : alerts_) h += a->size_.height + Gap(a->dpi_);
    return h;
}

AlertWindow& AlertManager::Show(const std::wstring& caption, const std::wstring& text, int imageIndex) {
    // In the primary monitor's corner, at its dpi.
    const int dpi = MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
    auto* alert = new AlertWindow(*this, caption, text, imageIndex, dpi);
    // The stack height is taken before the alert joins the list, or it would be moved by its own
    // height.
    Rect r = AlertBounds(PrimaryWorkArea(), alert->size_, StackHeight(), Gap(dpi));
    alerts_.push_back(alert);
    SetWindowPos(alert->Handle(), HWND_TOPMOST, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
    // Set before the fade timer starts, because each tick measures from this moment.
    alert->shownAt_ = GetTickCount();
    if (options_.showAnimationMs == 0) {
        alert->alpha_ = options_.opacity;
        SetLayeredWindowAttributes(alert->Handle(), 0, static_cast<BYTE>(alert->alpha_), LWA_ALPHA);
    } else {
        SetTimer(alert->Handle(), kFadeTimer, kFadeStepMs, nullptr);
    }
    // The display time runs from here and so includes the fade. With 0 no timer is set, and the
    // alert stays until it is clicked or closed by the program.
    if (options_.displayTimeMs > 0) SetTimer(alert->Handle(), kDisplayTimer, options_.displayTimeMs, nullptr);
    ShowWindow(alert->Handle(), SW_SHOWNOACTIVATE);
    return *alert;
}

void AlertManager::CloseAll(bool fireEvents) {
    // Loops over a copy, because each Close removes its alert from alerts_. Pointers in the copy
    // stay valid even if a handler closes another alert, as deletion is posted.
    for (AlertWindow* a : std::vector<AlertWindow*>(alerts_)) a->Close(fireEvents);
}

void AlertManager::Closed(AlertWindow& alert, bool fireEvents) {
    // Removed before OnClose runs, so an alert shown from the handler is not stacked on top of
    // this one.
    alerts_.erase(std::remove(alerts_.begin(), alerts_.end(), &alert), alerts_.end());
    if (fireEvents && OnClose) OnClose(alert);
    // The window may be inside its own window procedure: it goes once this message is done.
    AlertWindow* doomed = &alert;
    App().Post([doomed] { delete doomed; });
}

} // namespace fw
