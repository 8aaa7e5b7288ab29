// Pop-up alerts: small topmost windows in the bottom-right corner of the work area, newest above
// the older ones, with a caption, a text, a picture, a close button in the caption, a show
// animation (fade in) and a display time after which they close. Each has the dpi of the monitor
// it shows on and follows WM_DPICHANGED: fonts, picture, size and place.
#pragma once

#include "framework/Gdi_win.h"
#include "framework/Window_win.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class AlertManager;
class ImageList;

struct AlertOptions {
    int opacity = 250;               // of 255
    unsigned showAnimationMs = 200;  // fade in; hiding has no animation
    unsigned displayTimeMs = 600000; // then the alert closes by itself
    bool closeOnClick = true;        // a click on the alert closes it (after OnClick)
    FontSpec captionFont{L"Tahoma", -13, 0, Bold};
    FontSpec textFont{L"Tahoma", -13, 0, Regular};
    int minHeight = 50; // at 96 dpi
    int width = 0;      // at 96 dpi; 0: fitted to the texts
};

class AlertWindow : public Window {
public:
    AlertWindow(AlertManager& manager, const std::wstring& caption, const std::wstring& text, int imageIndex, int dpi);
    ~AlertWindow() override;
    const std::wstring& Caption() const { return caption_; }
    const std::wstring& Body() const { return text_; }
    int ImageIndex() const { return imageIndex_; }
    int Alpha() const { return alpha_; }
    int Dpi() const { return dpi_; }
    const ImageList* Images() const { return images_; }
    Rect CloseButtonRect() const; // client coordinates
    // Closes it; with fireEvents the manager's OnClose runs.
    void Close(bool fireEvents);

protected:
    bool TracksMouseLeave() const override { return true; } // the hot close button
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    friend class AlertManager;
    void ApplyDpi(int dpi); // fonts and picture for dpi, then the size
    void Layout();
    void Paint(HDC dc) override;
    void Destroyed() override;
    int Pad() const;
    AlertManager& manager_;
    std::wstring caption_, text_;
    int imageIndex_;
    int dpi_ = 0;
    const ImageList* images_ = nullptr;
    Font captionFont_, textFont_;
    int alpha_ = 0;
    DWORD shownAt_ = 0;
    bool closeHot_ = false, closing_ = false;
    Size size_;
    int captionHeight_ = 0;
};

class AlertManager {
public:
    AlertManager() = default;
    ~AlertManager();
    AlertManager(const AlertManager&) = delete;
    AlertManager& operator=(const AlertManager&) = delete;

    AlertOptions& Options() { return options_; }
    const ImageList* Images() const { return images_; }
    void SetImages(const ImageList* images) { images_ = images; }
    // The pictures for an alert at a dpi, in place of Images(); asked again when its dpi changes.
    void SetImagesAt(std::function<const ImageList*(int dpi)> images) { imagesAt_ = std::move(images); }

    AlertWindow& Show(const std::wstring& caption, const std::wstring& text, int imageIndex = -1);
    // Closes every alert; without fireEvents OnClose does not run.
    void CloseAll(bool fireEvents = false);
    const std::vector<AlertWindow*>& Alerts() const { return alerts_; }

    std::function<void(AlertWindow&)> OnClick; // a click on the alert's body
    std::function<void(AlertWindow&)> OnClose; // closed by a click, its close button or its time

private:
    friend class AlertWindow;
    void Closed(AlertWindow& alert, bool fireEvents);
    int StackHeight() const;

    AlertOptions options_;
    const ImageList* images_ = nullptr;
    std::function<const ImageList*(int dpi)> imagesAt_;
    std::vector<AlertWindow*> alerts_;
};

} // namespace fw
