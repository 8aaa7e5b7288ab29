// The one application object of the process: the message loop with its hook, the hidden
// application window (owner of message boxes and pop-ups, home of the timers, the tray icons and the
// synchronous call onto the main thread), the forms in creation order, the active form, hints,
// and the exception handler.
#pragma once

#include "framework/Tooltip_win.h"
#include "framework/Types.h"
#include "framework/Window_win.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Form;
class Timer;
class TrayIcon;

class Application {
public:
    static Application& Instance();

    // Common controls, the application window. Call once on the main thread before any window.
    void Init();
    HWND Handle() const; // the hidden application window
    bool IsMainThread() const { return GetCurrentThreadId() == mainThreadId_; }

    // Runs the message loop until Terminate.
    void Run();
    // Waits for one message and handles it; false once the application is ending.
    bool HandleMessage();
    // Handles every message already waiting, then returns.
    void ProcessMessages();
    void Terminate(); // ends the loop (from any thread)
    bool Terminated() const { return terminated_; }
    // The application ends once what runs now is done: from here on a modal form answers Cancel at
    // once instead of waiting for the user.
    void BeginClosing() { closing_ = true; }
    bool Closing() const { return closing_; }

    void SetTitle(const std::wstring& title);

    // Sees every posted message before it is dispatched (also in modal loops); true = handled.
    std::function<bool(MSG&)> OnMessage;
    // The exception handler: every exception that escapes a handler ends here (support/AppError.h).
    void SetOnException(std::function<void(const std::exception&)> handler);
    std::function<void()> OnActivate, OnDeactivate;      // the application gains or loses activation
    std::function<void(WPARAM, LPARAM)> OnSettingChange; // WM_SETTINGCHANGE reached the application

    const std::vector<Form*>& Forms() const { return forms_; }
    std::vector<HWND> FormHandles() const; // in creation order
    Form* ActiveForm() const { return activeForm_; }
    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }
    // Takes a form whose close action frees it, or that calls Release: deleted once its window is gone.
    Form& Adopt(std::unique_ptr<Form> form);

    // Runs fn on the main thread and waits for it (SendMessage to the application window, so it is
    // served inside modal loops and message pumps too). Exceptions stay on the main thread and are
    // dropped. Returns false without running fn when the application is ending.
    bool RunOnMainThread(const std::function<void()>& fn);
    // Runs fn later on the main thread, from the message loop (safe to call from any thread).
    void Post(std::function<void()> fn);

    // Hints: shown after a pause over a window (or tool-bar button) with a hint. The handler may
    // show them itself (true = handled); an empty text asks to hide the current hint.
    std::function<bool(const std::wstring& text, Point screen)> OnShowHint;
    void SetHintPause(unsigned ms) { hintPause_ = ms; }
    unsigned HintPause() const { return hintPause_; }
    void SetHintHidePause(unsigned ms) { hintHidePause_ = ms; }
    void CancelHint(); // hides the hint and forgets its target
    void HideHint();   // hides the hint; it shows again only for another target
    TrackingTooltip& HintWindow() { return hintTip_; }

    // A table of cursors by number, as forms refer to them ("cursor 6").
    void SetCursorSlot(int slot, HCURSOR cursor) { cursors_[slot] = cursor; }
    HCURSOR CursorSlot(int slot) const;

    // For the framework's own classes.
    void AddForm(Form* form);
    void RemoveForm(Form* form);
    void SetActiveForm(Form* form) { activeForm_ = form; }
    void ReleaseAdopted(Form* form);
    UINT_PTR AddTimer(Timer* timer);
    void RemoveTimer(UINT_PTR id);
    UINT_PTR StartSingleShot(unsigned ms, std::function<void()> fn);
    void AddTray(TrayIcon* tray);
    void RemoveTray(TrayIcon* tray);
    UINT TaskbarCreatedMessage() const { return taskbarCreated_; }
    void NotifyActivateApp(bool active);

private:
    class AppWindow;
    Application() = default;
    void Dispatch(MSG& m);
    void TrackHint(const MSG& m);
    void ShowPendingHint();
    bool HandleAppMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    std::unique_ptr<AppWindow> window_;
    DWORD mainThreadId_ = 0;
    std::atomic<bool> terminated_{false};
    bool closing_ = false;
    std::wstring title_;
    std::vector<Form*> forms_;
    std::vector<std::unique_ptr<Form>> adopted_;
    Form* activeForm_ = nullptr;
    Form* mainForm_ = nullptr;
    std::map<UINT_PTR, Timer*> timers_;
    std::map<UINT_PTR, std::function<void()>> singleShots_;
    UINT_PTR nextTimerId_ = 1000;
    std::vector<TrayIcon*> trays_;
    UINT taskbarCreated_ = 0;
    std::map<int, HCURSOR> cursors_;
    // hints
    TrackingTooltip hintTip_;
    HWND hintWindow_ = nullptr;
    std::wstring hintText_;
    Point hintPoint_;
    unsigned hintPause_ = 500, hintHidePause_ = 5000;
    bool hintShown_ = false;
    bool appActive_ = false;
};

inline Application& App() {
    return Application::Instance();
}

// The active form's window, else the application window: the owner for message boxes.
HWND MessageOwnerHandle();
// Gives every form the modal result Cancel, which ends any modal dialog that is open, and cancels
// the system's dialogs of this thread (file boxes, system message boxes) as their Cancel would.
void CancelAllModalForms();

} // namespace fw
