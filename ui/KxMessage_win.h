// TKxMessageForm: an icon, up to four lines of text, OK and optionally Cancel, and "Don't show
// again" (remembered in "ExceptMessage" with an OK only). Left alone for 60 seconds a box answers by
// itself: OK when it only informs, Cancel when it asks.
#pragma once

#include "framework/Controls_win.h"
#include "framework/Timer_win.h"
#include "ui/KxForms_win.h"

#include <functional>

class TKxMessageForm : public TKxForm {
public:
    TKxMessageForm();
    ~TKxMessageForm() override;

    // True when the box closed with OK (OK, Enter, Esc without Cancel, the countdown of a box
    // without Cancel).
    bool ShowMessageBox(const std::wstring& text, bool showCancel, const std::wstring& key, unsigned beepType,
                        const wchar_t* iconId, fw::Form* owner);
    void ApplyLanguage() override;

    int OkSecondsLeft = 60;
    std::wstring OkCaption;

    fw::Image imgInfo;
    fw::Label lblInfo;
    fw::Shape shpBottom;
    fw::Button btnOk;
    fw::Button btnCancel;
    fw::CheckBox chkNeverAsk;
    fw::Timer tmrOk{1000};

    // Tests shorten the countdown and look at a box while it is shown.
    struct TestHooks {
        int seconds = 60;
        unsigned tickMs = 1000;
        std::function<void(TKxMessageForm&)> shown;
    };
    static TestHooks& Hooks();
    void PaintBackground(HDC dc, const fw::Rect& area) override;

protected:
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void LoadInfoIcon();
    void tmrOkTimer();

    fw::Brush bandBrush_;
    bool asking_ = false;       // the box has Cancel: its countdown ends with Cancel
    const wchar_t* iconId_ = nullptr; // the system icon shown, loaded at the box's dpi
    std::wstring cancelCaption_; // Cancel's caption without the countdown
};
