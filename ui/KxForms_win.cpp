#include "ui/KxForms_win.h"

#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "support/KxLanguages.h"
#include "support/KxLibWindows_win.h"
#include "ui/KxForms.h"

TKxForm::TKxForm(const fw::FormOptions& options) : fw::Form(options) {
    // The skin's question for every window of the program: skinned, unless the window says
    // otherwise (the main window takes the visual style, the floating windows nothing).
    fw::TakeLook(*this, fw::LookScope::Client);
}

void TKxForm::AfterConstruction() {
    ApplyLanguage();
    fw::Form::AfterConstruction();
}

void TKxForm::ApplyLanguage() { SetFontCharset(CharsetForLanguage(CurrentLangId)); }

void TKxForm::FitClientToControl(const fw::Window& control, int bottomMargin, int rightMargin) {
    int height = control.Top() + control.Height() + Scale(bottomMargin);
    int width = control.Left() + control.Width() + Scale(rightMargin);
    if (height != ClientHeight()) SetClientHeight(height);
    if (width != ClientWidth()) SetClientWidth(width);
}

std::vector<PlacementRect> TKxForm::WorkAreas() const {
    std::vector<PlacementRect> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM param) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(monitor, &info)) {
                const RECT& w = info.rcWork;
                reinterpret_cast<std::vector<PlacementRect>*>(param)->push_back(
                    {w.left, w.top, w.right - w.left, w.bottom - w.top});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

LanguageFollower& OpenForms() {
    static OpenFormsLanguage forms;
    return forms;
}

void ApplyLanguageToOpenForms() {
    // A copy: a form may close while it re-translates itself.
    for (fw::Form* form : std::vector<fw::Form*>(fw::App().Forms())) {
        if (auto* kx = dynamic_cast<TKxForm*>(form)) {
            kx->ApplyLanguage();
            kx->Invalidate();
        }
    }
}
