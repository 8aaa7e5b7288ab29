// Wake from sleep on Windows: "powercfg" through the shell and the wake-support test.
#pragma once

#include <windows.h>

#include <string>

// "powercfg" with parameters through the shell's default verb, hidden, not awaited; failures are
// not reported.
void RunPowercfg(HWND owner, const std::wstring& parameters);

// False only when Windows answers "not supported" to a waitable timer with the resume flag; true
// also when the test timer cannot be made.
bool TestWakeSupport();
