// Window and screen utilities (Win32 side).
#pragma once

#include <windows.h>

int ScreenDpi();  // the system DPI; the process is system-DPI-aware, so it holds for the run
double ScaleFactor();
int ScaleValue(int n);
