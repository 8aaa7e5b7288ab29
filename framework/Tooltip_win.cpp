#include "framework/Tooltip_win.h"

#include "framework/Application_win.h"
#include "framework/Gdi_win.h"
#include "framework/Layout.h"
#include "framework/Look_win.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

namespace fw {

namespace {
TOOLINFOW ToolInfo(HWND owner, const std::wstring* text) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = 1;
    ti.lpszText = text ? const_cast<wchar_t*>(text->c_str()) : nullptr;
    return ti;
}
constexpr int kMaxTipWidth = 600; // at 96 dpi
} // namespace

TrackingTooltip::~TrackingTooltip() {
    Destroy();
}

void TrackingTooltip::Destroy() {
    if (tip_) {
        TOOLINFOW ti = ToolInfo(owner_, nullptr);
        SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        DestroyWindow(tip_);
    }
    tip_ = nullptr;
    visible_ = false;
    fontDpi_ = 0;
}

void TrackingTooltip::ApplyDpi(int dpi) {
    if (dpi == fontDpi_) return;
    // The system's tooltip font is made for the system's dpi.
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    ncm.lfStatusFont.lfHeight = MulDiv(ncm.lfStatusFont.lfHeight, dpi, ScreenDpi());
    Font next(CreateFontIndirectW(&ncm.lfStatusFont));
    SendMessageW(tip_, WM_SETFONT, reinterpret_cast<WPARAM>(next.Get()), FALSE);
    font_ = std::move(next);
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, ScaleValueAt(kMaxTipWidth, dpi));
    fontDpi_ = dpi;
}

void TrackingTooltip::Show(const std::wstring& text, Point screen, HWND owner) {
    if (!owner) owner = App().Handle();
    if (text.empty()) {
        Hide();
        return;
    }
    if (tip_ && owner != owner_) Destroy();
    if (text == text_ && visible_ && tip_) return;
    if (!tip_) {
        owner_ = owner;
        tip_ = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
            WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_NOANIMATE | TTS_NOFADE | TTS_USEVISUALSTYLE, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!tip_) return;
        SetWindowPos(tip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        TOOLINFOW ti = ToolInfo(owner_, &text);
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    text_ = text;
    HMONITOR monitor = MonitorFromPoint(POINT{screen.x, screen.y}, MONITOR_DEFAULTTONEAREST);
    ApplyDpi(MonitorDpi(monitor));
    StyleTooltip(tip_, owner_);
    TOOLINFOW ti = ToolInfo(owner_, &text_);
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));

    // Measure the text with the tooltip's own font so the placement keeps it on the monitor.
    Size size;
    {
        WindowDC dc(tip_);
        SelectGuard font(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(tip_, WM_GETFONT, 0, 0)));
        RECT r{0, 0, ScaleValueAt(kMaxTipWidth, fontDpi_), 0};
        DrawTextW(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &r,
                  DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
        size = Size{r.right - r.left, r.bottom - r.top};
    }
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(monitor, &mi);
    Point p = TooltipPosition(screen, size,
                              Rect{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom});
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(p.x, p.y));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    visible_ = true;
    ++shows_;
}

void TrackingTooltip::Hide() {
    text_.clear();
    if (!tip_ || !visible_) {
        visible_ = false;
        return;
    }
    TOOLINFOW ti = ToolInfo(owner_, nullptr);
    SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    visible_ = false;
}

} // namespace fw
