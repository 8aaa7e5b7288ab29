// KxBringWindow.exe: brings the window whose handle is the first argument to the foreground and
// restores it when minimized. Its manifest asks for user-interface access, which lets it take the
// foreground where the main program may not. It shows nothing, writes nothing and always ends
// with exit code 0. It has its own entry point and no C or C++ runtime, which keeps it a few KB.
#include "bringwindow/HandleArgument.h"

#include <windows.h>

namespace {

void BringToFront(HWND window) {
    if (!IsWindow(window)) return;
    if (GetForegroundWindow() == window) {
        if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
        return;
    }
    if (!IsWindowVisible(window)) return;

    // The value travels in the pointer parameter; no profile write, no broadcast. A timeout that
    // cannot be read is left as it is, so nothing is ever written back that was not there.
    DWORD saved = 0;
    const bool lifted = SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &saved, 0) != FALSE;
    if (lifted) SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    if (GetForegroundWindow() != window) {
        // An input event makes this process the last one to receive input, which Windows asks
        // before it hands over the foreground. The record goes with its real size: SendInput
        // refuses any other.
        if (!SetForegroundWindow(window)) {
            INPUT input;
            SecureZeroMemory(&input, sizeof(input));
            input.type = INPUT_MOUSE;
            SendInput(1, &input, sizeof(INPUT));
        }
        SetForegroundWindow(window);
    }
    if (lifted)
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(saved)),
                              0);
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
}

} // namespace

extern "C" void __stdcall BringWindowEntry() {
    // As long as the longest command line Windows accepts; static, so no stack probe is needed.
    static wchar_t argument[32768];
    if (bringwindow::FirstArgument(GetCommandLineW(), argument, 32768)) {
        // A handle's 32 significant bits, widened the way Windows widens them.
        const int32_t value = bringwindow::ToInt32OrZero(argument);
        if (value != 0) BringToFront(reinterpret_cast<HWND>(static_cast<intptr_t>(value)));
    }
    ExitProcess(0);
}
