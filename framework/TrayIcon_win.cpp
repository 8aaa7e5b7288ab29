#include "framework/TrayIcon_win.h"

#include "framework/Application_win.h"
#include "framework/Messages_win.h"

#include <shellapi.h>

namespace fw {

TrayIcon::TrayIcon() {
    static UINT next = 1;
    id_ = next++;
    App().AddTray(this);
}

TrayIcon::~TrayIcon() {
    SetActive(false);
    App().RemoveTray(this);
}

bool TrayIcon::Notify(DWORD message) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = App().Handle();
    nid.uID = id_;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = msg::TrayCallback;
    nid.hIcon = icon_;
    lstrcpynW(nid.szTip, tip_.c_str(), static_cast<int>(std::size(nid.szTip)));
    return Shell_NotifyIconW(message, &nid) != FALSE;
}

void TrayIcon::SetIcon(HICON icon) {
    // Each change is a round trip to the shell, and the engine hands over its picture at every
    // refresh; an icon the shell refused is offered again all the same.
    if (icon == icon_ && shown_ == active_) return;
    icon_ = icon;
    if (shown_ && !Notify(NIM_MODIFY)) shown_ = Notify(NIM_ADD);
}

void TrayIcon::SetTip(const std::wstring& tip) {
    if (tip == tip_) return;
    tip_ = tip;
    if (shown_ && !Notify(NIM_MODIFY)) shown_ = Notify(NIM_ADD);
}

bool TrayIcon::SetActive(bool active) {
    active_ = active;
    if (active && !shown_) {
        shown_ = Notify(NIM_ADD);
    } else if (!active && shown_) {
        Notify(NIM_DELETE);
        shown_ = false;
    }
    // If the add is refused, this gives false while active_ stays true, which lets Readd try
    // again.
    return shown_ == active;
}

void TrayIcon::Readd() {
    // The new taskbar knows nothing of us; a failed earlier add gets its second chance here too.
    if (!active_) return;
    shown_ = Notify(NIM_ADD);
}

void TrayIcon::Callback(LPARAM mouseMessage) {
    POINT pt;
    GetCursorPos(&pt);
    Point p{pt.x, pt.y};
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONUP:
        if (OnClick) OnClick(MouseButton::Left, p);
        break;
    case WM_RBUTTONUP:
        if (OnClick) OnClick(MouseButton::Right, p);
        break;
    case WM_MBUTTONUP:
        if (OnClick) OnClick(MouseButton::Middle, p);
        break;
    case WM_LBUTTONDBLCLK:
        if (OnDblClick) OnDblClick(MouseButton::Left, p);
        break;
    case WM_RBUTTONDBLCLK:
        if (OnDblClick) OnDblClick(MouseButton::Right, p);
        break;
    default:
        break;
    }
}

} // namespace fw
