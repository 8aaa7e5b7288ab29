// Small forms for the framework's Wine tests.
#pragma once

#include "framework/Controls_win.h"
#include "framework/Form_win.h"

#include <string>
#include <vector>

// A dialog with OK (default) and Cancel (cancel) buttons.
class TestDialog : public fw::Form {
public:
    // The buttons are built after the Form base, so each receives a form whose base part is
    // already constructed.
    explicit TestDialog(const fw::FormOptions& options = Options())
        : Form(options),
          btnOk(*this,
                {.bounds = {60, 60, 75, 25}, .caption = L"OK", .isDefault = true, .modalResult = fw::ModalResult::Ok}),
          btnCancel(*this, {.bounds = {140, 60, 75, 25},
                            .caption = L"Cancel",
                            .cancel = true,
                            .modalResult = fw::ModalResult::Cancel}) {}
    // The window goes here, while the buttons, seen and this class's HandleMessage still exist; in
    // the base destructor they would be gone.
    ~TestDialog() override { DestroyHandle(); }

    static fw::FormOptions Options() {
        fw::FormOptions o;
        o.caption = L"Test dialog";
        o.clientWidth = 230;
        o.clientHeight = 100;
        o.border = fw::BorderStyle::Dialog;
        o.left = 200;
        o.top = 150;
        return o;
    }

    // Records the application messages the form's override point sees.
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        // Takes WM_APP up to WM_APP + 0xFF and declines the rest. A message with wParam 7 adds
        // "form 7" and answers 0; lParam is ignored.
        if (msg < WM_APP || msg >= WM_APP + 0x100) return false;
        seen.push_back(L"form " + std::to_wstring(wp));
        result = 0;
        return true;
    }

    fw::Button btnOk, btnCancel;
    std::vector<std::wstring> seen;
};
