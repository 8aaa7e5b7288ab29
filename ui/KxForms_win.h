// TKxForm: the base of every window of the program that shows translated text. ApplyLanguage runs
// once before the form's OnCreate and again on every language switch. Its client area takes the
// skin (fw::TakeLook with LookScope::Client) unless the form takes another scope.
#pragma once

#include "framework/Form_win.h"
#include "support/KxLanguages.h"

#include <vector>

class TKxForm : public fw::Form {
public:
    explicit TKxForm(const fw::FormOptions& options);

    // ApplyLanguage, then the framework's creation (OnCreate).
    void AfterConstruction() override;
    // Sets the font's character set from the current language; overrides call it first.
    virtual void ApplyLanguage();
    // The client area ends bottomMargin / rightMargin (96-dpi units) after control.
    void FitClientToControl(const fw::Window& control, int bottomMargin, int rightMargin);
    // Every monitor's work area, so that a restored placement stays reachable.
    std::vector<PlacementRect> WorkAreas() const override;
};

// Re-applies the texts of every open TKxForm in creation order and repaints it.
void ApplyLanguageToOpenForms();
// The same as the translation's follower (Lang.Forms).
class OpenFormsLanguage : public LanguageFollower {
public:
    void ApplyLanguageToForms() override { ApplyLanguageToOpenForms(); }
};
LanguageFollower& OpenForms();
