// A tracking tooltip: a topmost tooltip window that shows a text at a screen position, kept inside
// the monitor, and re-shown only when the text changes.
#pragma once

#include "framework/Gdi_win.h"
#include "framework/Types.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace fw {

class TrackingTooltip {
public:
    TrackingTooltip() = default;
    ~TrackingTooltip();
    TrackingTooltip(const TrackingTooltip&) = delete;
    TrackingTooltip& operator=(const TrackingTooltip&) = delete;

    // owner: the window that owns the tooltip (the application window when null). A different
    // owner than the current one re-creates the tooltip. The text takes the dpi of the point's monitor.
    void Show(const std::wstring& text, Point screen, HWND owner = nullptr);
    void Hide(); // and forgets the text
    bool IsVisible() const { return visible_; }
    const std::wstring& Text() const { return text_; }
    HWND Handle() const { return tip_; }
    int ShowCount() const { return shows_; } // how often it was (re)positioned and shown
    int Dpi() const { return fontDpi_; }     // the one of its last showing

private:
    void Destroy();

    void ApplyDpi(int dpi);

    HWND tip_ = nullptr;
    HWND owner_ = nullptr;
    Font font_;
    int fontDpi_ = 0;
    std::wstring text_;
    bool visible_ = false;
    int shows_ = 0;
};

} // namespace fw
