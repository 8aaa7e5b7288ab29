// The framework's own window messages. They take WM_APP + 0x3F00 and up, so the program's
// application messages (WM_APP + n, n small) never meet them.
#pragma once

#include <windows.h>

namespace fw::msg {

constexpr UINT kBase = WM_APP + 0x3F00;
constexpr UINT SyncCall = kBase + 1;     // application window: wParam = the call to run (SendMessage)
constexpr UINT PostedCall = kBase + 2;   // application window: lParam = a heap call to run and free
constexpr UINT TrayCallback = kBase + 3; // application window: wParam = tray icon id, lParam = mouse message
constexpr UINT ReleaseForm = kBase + 4;  // a form: destroy the window (and the object when adopted)

} // namespace fw::msg
