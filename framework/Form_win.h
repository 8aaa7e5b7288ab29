// A top-level window: caption, bounds, border styles, stay-on-top, taskbar button, modal showing,
// closing with a close action, default and cancel buttons, a font for its controls, and the hooks a
// program's form fills. It implements FormPlacement, so the settings can save and restore it.
//
// A form is made with CreateForm<T>(...), which runs AfterConstruction (and so OnCreate) once the
// whole object exists. Sizes given in FormOptions are at 96 dpi; everything after is in pixels.
// A form has the dpi of its monitor (Dpi()) and follows WM_DPICHANGED: it takes the suggested
// rectangle, makes its fonts and each control's for the new dpi, puts the controls at their
// designed bounds for it, runs OnDpiChanged (the form's own layout and pictures) and repaints once.
#pragma once

#include "framework/Action.h"
#include "framework/Gdi_win.h"
#include "framework/Window_win.h"
#include "support/FormPlacement.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace fw {

class Button;
class MainMenu;

enum class BorderStyle { Sizeable, Single, Dialog, None, SizeableToolWindow, ToolWindow };
enum class FormPosition { Designed, ScreenCenter, MainFormCenter, OwnerCenter };
enum class CloseAction { None, Hide, Free, Minimize };
enum class WindowState { Normal, Minimized, Maximized };

struct FormOptions {
    std::wstring className = L"QuorvantForm"; // the registered window class ("TMainForm" for the main window)
    std::wstring caption;
    int left = 0, top = 0; // screen position when designed
    int clientWidth = 300, clientHeight = 200;
    BorderStyle border = BorderStyle::Sizeable;
    bool systemMenu = true, minimizeBox = true, maximizeBox = true; // for borders with a caption
    FormPosition position = FormPosition::Designed;
    bool stayOnTop = false;
    bool appWindow = false;  // a taskbar button even when owned (WS_EX_APPWINDOW)
    bool toolWindow = false; // no taskbar button (WS_EX_TOOLWINDOW), whatever the border; Wine's taskbar
                             // ignores it and shows a button for any visible unowned window
    Form* owner = nullptr;   // the window owner; the application window when null...
    bool unowned = false;    // ...or none at all (a top-level window with its own taskbar button)
    Color color = colors::BtnFace;
    FontSpec font;
    int minWidth = 0, minHeight = 0; // of the whole window
    bool dialogKeys = true;          // Tab moves the focus, Enter = default button, Esc = cancel button
    bool doubleBuffered = false;     // OnPaint draws off screen first
    bool scaled = true;              // sizes and the font height follow the form's dpi
    bool activateOnShow = true;
    int alpha = 255; // below 255: a layered window with that opacity
    bool layered = false;
    CloseAction closeAction = CloseAction::Hide;
};

class Form : public Window, public FormPlacement {
public:
    explicit Form(const FormOptions& options);
    ~Form() override;

    Form* OwnerForm() const override { return const_cast<Form*>(this); }
    // Runs once the most-derived constructor has finished (CreateForm calls it): OnCreate.
    virtual void AfterConstruction();
    // Destroys the window after the current message; an adopted form is deleted then as well.
    void Release();

    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption) { SetText(caption); }
    int Scale(int n) const; // n at 96 dpi in this form's pixels
    bool Scaled() const { return scaled_; }
    int Dpi() const { return dpi_; }
    // What WM_DPICHANGED does; suggested (the window's new bounds) may be null.
    void ChangeDpi(int dpi, const RECT* suggested);

    using Window::SetBounds;
    void SetClientSize(int width, int height);
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

    void SetVisible(bool visible) override;
    void BringToFront();
    // The close query, then the close action; true when the form was closed (hidden or freed).
    bool Close();
    ModalResult ShowModal();
    void SetModalResult(ModalResult result);
    ModalResult GetModalResult() const { return modalResult_; }
    bool IsModal() const { return modal_; }

    void SetBorderStyle(BorderStyle border);
    bool StayOnTop() const;
    void SetStayOnTop(bool on);
    bool AppWindow() const;
    void SetAppWindow(bool on);
    void SetAlphaBlend(bool on, int alpha = 255);
    FormPosition Position() const { return position_; }
    void SetPosition(FormPosition position) { position_ = position; }
    WindowState State() const;
    void SetState(WindowState state);
    void SetCloseAction(CloseAction action) { closeAction_ = action; }

    Button* DefaultButton() const { return defaultButton_; }
    void SetDefaultButton(Button* button);
    Button* CancelButton() const { return cancelButton_; }
    void SetCancelButton(Button* button) { cancelButton_ = button; }

    const FontSpec& GetFont() const { return font_; }
    void SetFont(const FontSpec& font); // also on every control that uses the form's font
    void SetFontCharset(int charset);
    HFONT FontHandle() const { return hfont_.Get(); }
    Color GetColor() const { return color_; }
    void SetColor(Color color);

    void SetActionList(ActionList* actions) { actions_ = actions; }
    ActionList* Actions() const { return actions_; }
    void SetMenu(MainMenu* menu);
    MainMenu* Menu() const { return menu_; }
    bool UsesDialogKeys() const { return dialogKeys_; }

    std::function<void()> OnCreate, OnShow, OnHide, OnResize, OnMove, OnActivate, OnDeactivate;
    // After a dpi change, once the fonts, the controls' designed bounds and the window's size follow it.
    std::function<void()> OnDpiChanged;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(CloseAction& action)> OnClose;
    std::function<void(Canvas& canvas)> OnPaint;

    // FormPlacement (bounds in pixels; restored onto a monitor of another dpi, the form takes that
    // dpi first, so the bounds come back as they were saved there)
    std::wstring PlacementClassName() const override { return className_; }
    bool IsMaximized() const override;
    PlacementRect CurrentBounds() const override;
    PlacementRect NormalBounds() const override;
    void SetBounds(const PlacementRect& bounds) override;
    bool IsScreenCentred() const override { return position_ == FormPosition::ScreenCenter; }
    void UseDesignedPositionCentredInWorkArea() override;
    bool HasMaximizeButton() const override;
    void SetMaximized(bool maximized) override { SetState(maximized ? WindowState::Maximized : WindowState::Normal); }

    // For the framework: shortcuts of the action list while this form is active.
    bool HandleShortcut(const MSG& m);
    void SetPendingFocus(HWND child);
    int NextControlId() { return nextControlId_++; }
    void PaintBackground(HDC dc, const Rect& area) override;

    HBRUSH ChildBackgroundBrush(HDC dc) override;

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void ApplyPosition();
    void Paint(HDC dc) override;
    void Destroyed() override;
    void ClickButton(Button* button);
    void ApplyFontToChildren();
    DWORD StyleFor(BorderStyle border) const;
    DWORD ExStyleFor(BorderStyle border) const;

    std::wstring className_;
    BorderStyle border_;
    FormPosition position_;
    bool systemMenu_, minimizeBox_, maximizeBox_;
    bool appWindow_, toolWindow_;
    bool dialogKeys_, doubleBuffered_, scaled_, activateOnShow_;
    Form* ownerForm_;
    CloseAction closeAction_;
    Color color_;
    int dpi_;
    Brush brush_;
    FontSpec font_;
    Font hfont_;
    int minWidth_, minHeight_;
    bool modal_ = false;
    ModalResult modalResult_ = ModalResult::None;
    WindowState pendingState_ = WindowState::Normal;
    bool positioned_ = false;
    bool releasing_ = false;
    HWND focus_ = nullptr;
    Button* defaultButton_ = nullptr;
    Button* cancelButton_ = nullptr;
    ActionList* actions_ = nullptr;
    MainMenu* menu_ = nullptr;
    int nextControlId_ = 100;
    OffscreenBitmap buffer_;
};

template <class F, class... Args> std::unique_ptr<F> CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

} // namespace fw
