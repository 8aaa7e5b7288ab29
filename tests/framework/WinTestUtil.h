// Helpers of the framework's Wine tests: the application, message pumping, keyboard state, and
// saving a window as a bitmap file.
#pragma once

#include "framework/Application_win.h"

#include <windows.h>

#include <functional>
#include <string>

namespace fwtest {

// The application (once per process), with an exception handler that records what reaches it.
void EnsureApp();
const std::wstring& LastException();
int ExceptionCount();
void ClearExceptions();

// Handles messages (through the framework's loop, hook and dialog keys) for ms milliseconds.
void Pump(unsigned ms);
// Handles messages until pred holds; false when timeoutMs passed first.
bool PumpUntil(const std::function<bool()>& pred, unsigned timeoutMs = 3000);

// Sets the thread's view of Ctrl, Shift and Alt, as GetKeyState reports them.
void SetModifiers(bool ctrl, bool shift, bool alt);
// Posts WM_KEYDOWN (WM_SYSKEYDOWN with Alt) and the key's release, as the keyboard would.
void PostKey(HWND hwnd, unsigned vk);

// The window with its frame, as on screen, into a 24-bit BMP file.
bool SaveWindowBitmap(HWND hwnd, const std::wstring& path);

} // namespace fwtest
