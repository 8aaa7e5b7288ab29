// Start-up on Windows: the initialisation before the program entry, the search for a running
// instance with the hand-over of this start's request, the message filter and the autostart entry.
#pragma once

#include "settings/Startup.h"
#include "support/KxLib_win.h"

#include <windows.h>

#include <functional>
#include <string>

// What needs no store, in this order: the folders, the switches, the support library (with the
// steps other units own), the languages.
void InitializeProgram(StartupSteps& steps);
// For the start that holds the instance lock: Settings (registry), then Data.ini with PORTABLE.
// Returns the text of an error the user must see (an unreadable Data.ini), else empty; the program
// goes on either way.
std::wstring OpenSettingsStore();
// At process end: the support library's finalisation, then Settings is freed, then the lock.
void FinalizeProgram();

// One instance per user and program file: the start that takes the lock (InstanceLockName) holds it
// until FinalizeProgram and goes on; any other start waits for the holder's main window, hands it
// this start's request (FindRunningInstance) and ends. A holder that ends before it showed a window
// leaves the lock to a waiting start. onWaiting runs once, when the holder has no window yet.
enum class InstanceClaim { Holder, HandedOver };
InstanceClaim ClaimInstance(HWND senderWindow, InstanceRequest request, const std::wstring& icsValue,
                            const std::function<void()>& onWaiting = {});
// With this start's switches.
InstanceClaim ClaimInstance(HWND senderWindow);
// The text of this process's user's security identifier; empty when it cannot be read.
std::wstring CurrentUserSid();

// Posts this start's request (with the markers; the ICS text as a copy-data message sent with
// senderWindow in wParam) to every other instance's main window: class "TMainForm", the same
// program file, neither owned nor WS_EX_NOACTIVATE. ownMainWindow (may be null) is skipped, and
// lowerHandle tells whether a found window's handle is lower than it.
struct InstanceSearch {
    bool found = false;
    bool lowerHandle = false;
};
InstanceSearch FindRunningInstance(HWND ownMainWindow, HWND senderWindow, InstanceRequest request,
                                   const std::wstring& icsValue);
// With this start's switches.
InstanceSearch FindRunningInstance(HWND ownMainWindow, HWND senderWindow);

// Lets the show and exit requests and the system notifications the main window needs through
// the per-process message filter, where the system has one.
void AllowInstanceMessages();

// The per-user Run value "Orvane"; in a store package the system's startup-apps page instead.
bool EnableAutostart();
void DisableAutostart();
bool AutostartEnabled();

// The switch on the Run value (or the startup-apps page) itself.
class RunValueAutostart final : public AutostartSwitch {
public:
    bool Enabled() override { return AutostartEnabled(); }
    void Toggle() override;
    // The first start's step: written whatever the state (an entry of an earlier form is renewed).
    void Enable() { EnableAutostart(); }
};
