// What a screen reader hears of the timer list: each item's label, time and schedule instead of the
// raw line the list box would otherwise not even have (its items are painted, not stored).
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>

namespace quorvant {

// The list box's own accessible object, with the names of its items (child ids 1 to n) taken from
// itemName (index 0 to n - 1). Null when Windows offers no standard object for the window.
IAccessible* CreateTimerListAccessible(HWND list, std::function<std::wstring(int index)> itemName);

// Installs the object on the list: WM_GETOBJECT for the client answers with it.
void ServeTimerListAccessible(HWND list, std::function<std::wstring(int index)> itemName);

} // namespace quorvant
