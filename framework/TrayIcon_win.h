// An icon in the notification area. It comes back by itself when Explorer restarts
// ("TaskbarCreated"). Clicks report the button and the cursor position on the screen.
#pragma once

#include "framework/Types.h"

#include <windows.h>

#include <functional>
#include <string>

namespace fw {

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    void SetIcon(HICON icon);             // not owned; keep it alive while shown
    HICON GetIcon() const { return icon_; }
    void SetTip(const std::wstring& tip); // at most 127 characters are shown
    // Shows or removes the icon; false when the shell refused (it is tried again on TaskbarCreated).
    bool SetActive(bool active);
    bool Active() const { return active_; }
    bool Shown() const { return shown_; }

    std::function<void(MouseButton, Point)> OnClick; // button released
    std::function<void(MouseButton, Point)> OnDblClick;

    UINT Id() const { return id_; }
    void Callback(LPARAM mouseMessage); // for the application window
    void Readd();                       // the taskbar was created anew

private:
    bool Notify(DWORD message);
    UINT id_;
    HICON icon_ = nullptr;
    std::wstring tip_;
    bool active_ = false, shown_ = false;
};

} // namespace fw
