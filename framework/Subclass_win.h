// Procedures chained in front of a window's own, as the common controls' SetWindowSubclass does,
// with the chains kept in the process. Wine looks the common controls' chain up through a window
// property, a round trip to its server for every message and every pass down the chain; a
// subclassed label counting seconds paid three of them per second.
// For windows of the calling thread only (the chains are not shared between threads).
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace fw {

// Puts PROC with ID in front of the window's procedures; for a PROC and ID already there, sets
// its DATA. False for a window of another thread or one that is gone.
bool SetSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
// Takes PROC with ID out; safe from inside that procedure's own message.
bool RemoveSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id);
// From inside a subclass procedure: the next procedure down, at last the window's own.
LRESULT DefSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

} // namespace fw
