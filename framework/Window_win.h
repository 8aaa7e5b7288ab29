// The base of every framework window: one window procedure for the framework's own classes (the
// object is bound at WM_NCCREATE and unbound at WM_NCDESTROY) and a subclass procedure for the
// standard controls; both catch every exception and hand it to the application's exception handler.
// WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR* and WM_H/VSCROLL are reflected to
// the control object that owns the child window. Geometry after creation is in pixels.
#pragma once

#include "framework/Types.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace fw {

class Form;
class PopupMenu;

struct KeyEvent {
    unsigned key = 0; // virtual-key code
    ShiftState shift;
    bool handled = false; // set to swallow the key
};

struct ContextPopupEvent {
    Point position;       // client coordinates; (-1, -1) when asked from the keyboard
    bool handled = false; // set to keep the popup menu closed
};

class Window {
public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Handle() const { return hwnd_; }
    // The framework object of a window, or null for a window that is not ours.
    static Window* FromHandle(HWND hwnd);

    // For a child, relative to its parent's client area; for a top-level window, on the screen.
    Rect BoundsRect() const;
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const { return BoundsRect().Width(); }
    int Height() const { return BoundsRect().Height(); }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left);
    void SetWidth(int width);
    Rect ClientRect() const;
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    Point ScreenToClient(Point p) const;
    Point ClientToScreen(Point p) const;

    bool Visible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void Invalidate();
    void Repaint(); // paints at once
    void SetFocus();

    std::wstring Text() const; // the window text
    void SetText(const std::wstring& text);

    void SetCursor(HCURSOR cursor); // null: the class cursor
    PopupMenu* Popup() const { return popup_; }
    void SetPopupMenu(PopupMenu* menu) { popup_ = menu; }
    const std::wstring& Hint() const { return hint_; }
    virtual void SetHint(const std::wstring& hint) { hint_ = hint; }
    // The hint for a point in client coordinates; controls with parts (tool bars) override it.
    virtual std::wstring HintAt(Point) const { return hint_; }
    // Mouse messages go to the window below (HTTRANSPARENT), as for labels on a self-painted form.
    void SetMouseTransparent(bool transparent) { mouseTransparent_ = transparent; }
    // Whether the mouse is over the window; kept only for windows that follow it (handlers set, or
    // TracksMouseLeave), since asking for the leave notice makes Wine poll the cursor.
    bool MouseInside() const { return mouseInside_; }

    std::function<void(MouseButton, ShiftState, Point)> OnMouseDown, OnMouseUp;
    std::function<void(ShiftState, Point)> OnMouseMove;
    std::function<void()> OnMouseEnter, OnMouseLeave;
    std::function<void()> OnClick, OnDblClick;
    std::function<void(KeyEvent&)> OnKeyDown;
    std::function<void(ContextPopupEvent&)> OnContextPopup;

protected:
    // Controls that paint a hot state override this to get WM_MOUSELEAVE without the handlers.
    virtual bool TracksMouseLeave() const { return false; }

public:
    // The form this window belongs to (itself for a form); null for windows outside forms.
    virtual Form* OwnerForm() const { return nullptr; }

    // The program's override point for any message (power, session end, copy data, hit tests, ...):
    // it sees every message first; true when handled, with the result to return. An override need
    // not call the base: what it leaves goes on through the framework's own handling.
    virtual bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

protected:
    Window();

    // Creates a window of one of the framework's own classes (registered on first use).
    void CreateOwn(const wchar_t* className, UINT classStyle, DWORD style, DWORD exStyle, const std::wstring& text,
                   int x, int y, int width, int height, HWND parent, HMENU menuOrId, HBRUSH background = nullptr);
    // Creates a standard control and subclasses it.
    void CreateStandard(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text, int x, int y,
                        int width, int height, HWND parent, UINT id);
    // Binds another window (a part of a composite control) to this object: its notifications reach
    // this object's Reflect* and its messages PartProc. Parts are destroyed with the object.
    void AttachPart(HWND part);
    virtual LRESULT PartProc(HWND part, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefaultPartProc(HWND part, UINT msg, WPARAM wp, LPARAM lp);

    // The framework's own handling of a message by a class (a control's keys, a form's closing):
    // true when handled. Overrides call their base class's for the rest.
    virtual bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
    // The one path of every message: HandleMessage, Behaviour, painting, the notifications of child
    // controls (Reflect*), mouse and key events (On*), then the window's default procedure.
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);

    // A window that paints all of itself sets selfPainted_: erasing is skipped (no flicker) and
    // WM_PAINT and WM_PRINTCLIENT both come to Paint.
    virtual void Paint(HDC) {}
    bool selfPainted_ = false;

    // Notifications the parent reflects to the control that sent them; true when handled.
    virtual bool ReflectCommand(HWND, WORD /*id*/, WORD /*code*/, LRESULT&) { return false; }
    virtual bool ReflectNotify(NMHDR&, LRESULT&) { return false; }
    virtual bool ReflectDrawItem(DRAWITEMSTRUCT&) { return false; }
    virtual bool ReflectMeasureItem(MEASUREITEMSTRUCT&) { return false; }
    virtual HBRUSH ReflectCtlColor(UINT, HDC) { return nullptr; }
    virtual bool ReflectScroll(HWND, WORD) { return false; }

public:
    // The brush static children (labels, check boxes, radio buttons) paint their background with.
    virtual HBRUSH ChildBackgroundBrush(HDC dc);
    // Paints this window's background (what a transparent child shows through) into dc, whose
    // origin is this window's client origin.
    virtual void PaintBackground(HDC dc, const Rect& area);
    // Paints the parent's background under this window into dc (origin: this window's client origin).
    void PaintParentBackground(HDC dc);
    // The same under the width x height rectangle at origin, in the parent's client coordinates,
    // which is where dc's origin lies (a window DC: origin the window's corner). False when the
    // parent is no framework window.
    bool PaintParentBackground(HDC dc, POINT origin, int width, int height);

protected:
    // Unbinds and destroys the window and its parts now. A derived class whose handlers use its own
    // members calls it first in its destructor, so that no message reaches members already gone.
    void DestroyHandle();

    // Tells code that runs user handlers whether one of them deleted the object meanwhile.
    class LiveCheck {
    public:
        explicit LiveCheck(const Window* window);
        bool Deleted() const;

    private:
        const Window* window_;
        uint64_t serial_;
    };
    // Off while a form's constructors run: HandleMessage overrides see messages once the object is
    // whole (Form::AfterConstruction).
    bool overridesReady_ = true;

    // Called once the window is gone (WM_NCDESTROY), before the object is unbound.
    virtual void Destroyed() {}
    // Own-class windows (forms, labels, images) make clicks from the mouse; standard controls from
    // their notifications.
    bool ownClicks_ = false;

private:
    struct Part {
        HWND hwnd;
        WNDPROC base;
    };
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    bool HandleInput(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void Bind(HWND hwnd, WNDPROC base);
    void Unbind();

    HWND hwnd_ = nullptr;
    WNDPROC baseProc_ = DefWindowProcW;
    bool mouseTransparent_ = false;
    bool tracking_ = false, mouseInside_ = false, clickPending_ = false;
    HCURSOR cursor_ = nullptr;
    PopupMenu* popup_ = nullptr;
    std::wstring hint_;
    std::vector<Part> parts_;
};

ShiftState CurrentShiftState();
// Whether the cursor has moved since the first move a window of ours was sent (the system sends
// one when a window appears under a resting cursor), as seen from the WM_MOUSEMOVE being handled.
// Windows ask for their leave notice only from then on: under Wine that notice polls the cursor
// for as long as it rests on the window, and a program shown under a resting cursor need not.
bool MouseMoved();
// Back to the state at start, for tests.
void ForgetMouseMoves();
// Registers a framework window class once; returns its name.
const wchar_t* RegisterFrameworkClass(const wchar_t* name, UINT style, HBRUSH background, WNDPROC proc);

} // namespace fw
