/*
 * Runs the process's message loop and the hidden window behind it. Run waits in HandleMessage,
 * which passes messages to Dispatch: first the OnMessage hook, then hint tracking, form shortcuts,
 * dialog keys and at last the window procedure. What reaches the hidden window itself arrives in
 * HandleAppMessage: calls from other threads, timers, tray callbacks and system broadcasts. Init
 * must run first on the main thread, because it records the thread id and makes the window that
 * timers and cross-thread calls need. terminated_ is the shared end flag, tested by the loop and
 * by synchronous calls.
 */
#include "framework/Application_win.h"

#include "framework/Dialogs_win.h"
#include "framework/Form_win.h"
#include "framework/Messages_win.h"
#include "framework/Timer_win.h"
#include "framework/TrayIcon_win.h"
#include "support/AppError.h"
#include "support/Thread_win.h"

#include <commctrl.h>

#include <algorithm>

namespace fw {

namespace {
// Ids of the hint timers on the application window. AddTimer and StartSingleShot count upwards
// from 1000, so the two ranges do not meet in WM_TIMER.
constexpr UINT_PTR kHintShowTimer = 1, kHintHideTimer = 2, kHintCheckTimer = 3;

// Lives on the stack of the waiting thread; its address travels in wParam and stays valid because
// SendMessageW does not return before the message is dealt with. ran stays false when the main
// thread declined the call.
struct SyncCall {
    const std::function<void()>* fn;
    bool ran;
};

// The application object is the main thread of every worker thread, the engine's too.
class ApplicationMainThread final : public win::MainThread {
public:
    bool IsCurrent() const override { return App().IsMainThread(); }
    bool Ending() const override { return App().Terminated(); }
    bool Call(const std::function<void()>& fn) override { return App().RunOnMainThread(fn); }
    void Post(std::function<void()> fn) override { App().Post(std::move(fn)); }
};

// A null, destroyed or hidden window counts as not under the cursor, so a stale hint target ends
// its hint.
bool CursorOver(HWND hwnd) {
    POINT pt;
    RECT r;
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) && GetCursorPos(&pt) && GetWindowRect(hwnd, &r) &&
           PtInRect(&r, pt);
}
} // namespace

// An unshown, zero-sized top-level window rather than a message-only one: message-only windows
// miss broadcasts such as TaskbarCreated and WM_SETTINGCHANGE, which HandleAppMessage acts on.
class Application::AppWindow : public Window {
public:
    AppWindow() { CreateOwn(L"QuorvantApplication", 0, WS_POPUP, WS_EX_TOOLWINDOW, L"", 0, 0, 0, 0, nullptr, nullptr); }

    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        return App().HandleAppMessage(msg, wp, lp, result);
    }
};

Application& Application::Instance() {
    static Application app;
    return app;
}

// A second call does nothing once the window exists. A title set before Init is kept in title_ and
// reaches the window in the last step.
void Application::Init() {
    if (window_) return;
    mainThreadId_ = GetCurrentThreadId();
    static ApplicationMainThread mainThread;
    win::BindMainThread(&mainThread);
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                              ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    window_ = std::make_unique<AppWindow>();
    SetWindowTextW(window_->Handle(), title_.c_str());
}

HWND Application::Handle() const {
    return window_ ? window_->Handle() : nullptr;
}

void Application::Run() {
    while (!terminated_) HandleMessage();
}

bool Application::HandleMessage() {
    MSG m;
    BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r == 0) {
        terminated_ = true; // someone posted WM_QUIT
        return false;
    }
    // A result below 0 is an error and leaves no message to dispatch.
    if (r > 0) Dispatch(m);
    return !terminated_;
}

void Application::ProcessMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has taken WM_QUIT off the queue, so the flag has to carry the news to the
        // outer loop.
        if (m.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        Dispatch(m);
    }
}

void Application::Terminate() {
    terminated_ = true;
    // Wake a loop that waits for messages, so it sees the flag at once.
    if (Handle()) PostMessageW(Handle(), WM_NULL, 0, 0);
}

void Application::SetTitle(const std::wstring& title) {
    title_ = title;
    if (Handle()) SetWindowTextW(Handle(), title.c_str());
}

void Application::SetOnException(std::function<void(const std::exception&)> handler) {
    SetApplicationExceptionHandler(std::move(handler));
}

namespace {
// GA_ROOT climbs from a child control to its top-level window; the cast gives null when that
// window is not a Form.
Form* FormOfWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    return dynamic_cast<Form*>(Window::FromHandle(GetAncestor(hwnd, GA_ROOT)));
}
} // namespace

void Application::Dispatch(MSG& m) {
    if (OnMessage) {
        bool handled = false;
        try {
            handled = OnMessage(m);
        } catch (...) {
            // After an exception handled stays false, so the message still goes its normal way.
            HandleCurrentException();
        }
        if (handled) return;
    }
    TrackHint(m);
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
        Form* form = FormOfWindow(m.hwnd);
        if (form && (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN)) {
            bool handled = false;
            try {
                handled = form->HandleShortcut(m);
            } catch (...) {
                HandleCurrentException();
                // A shortcut that threw counts as handled; otherwise the same key would also reach
                // the focused control.
                handled = true;
            }
            if (handled) return;
        }
        // IsDialogMessageW has already translated and dispatched a key it returns true for, so
        // going on would deliver it twice.
        if (form && form->UsesDialogKeys() && form->Handle() && IsDialogMessageW(form->Handle(), &m)) return;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

void Application::TrackHint(const MSG& m) {
    switch (m.message) {
    case WM_MOUSEMOVE: {
        POINT pt = m.pt;
        std::wstring text;
        HWND owner = nullptr;
        // Walks from the window under the mouse to its parents; the innermost one with a hint for
        // this point wins. The walk ends at the first window that is not a child, because
        // GetParent would lead from a pop-up to its owner.
        for (HWND w = m.hwnd; w; w = GetParent(w)) {
            if (Window* fw = Window::FromHandle(w)) {
                POINT c = pt;
                ::ScreenToClient(w, &c);
                text = fw->HintAt(Point{c.x, c.y});
                if (!text.empty()) {
                    owner = w;
                    break;
                }
            }
            if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
        }
        // Moves within the same target leave the timer alone, so the pause counts from entering
        // it, not from the last move.
        if (owner == hintWindow_ && text == hintText_) return;
        CancelHint();
        hintWindow_ = owner;
        hintText_ = text;
        if (!text.empty() && Handle()) SetTimer(Handle(), kHintShowTimer, hintPause_, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEWHEEL:
        HideHint();
        return;
    default:
        return;
    }
}

void Application::ShowPendingHint() {
    // The cursor may have gone to another program during the pause, which sends no mouse move
    // here.
    if (hintText_.empty() || !CursorOver(hintWindow_)) return;
    POINT pt;
    GetCursorPos(&pt);
    // Below the cursor's hot spot, as the system shows its tooltips.
    Point at{pt.x, pt.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
    bool handled = false;
    if (OnShowHint) handled = OnShowHint(hintText_, at);
    if (!handled) hintTip_.Show(hintText_, at);
    hintShown_ = true;
    hintPoint_ = at;
    // Leaving our windows brings no WM_MOUSEMOVE, so the position is polled every 200 ms. A hide
    // pause of 0 leaves out the time limit.
    SetTimer(Handle(), kHintCheckTimer, 200, nullptr);
    if (hintHidePause_) SetTimer(Handle(), kHintHideTimer, hintHidePause_, nullptr);
}

void Application::HideHint() {
    // The target stays: the hint returns only after the mouse moves to another one.
    HWND keepWindow = hintWindow_;
    std::wstring keepText = hintText_;
    CancelHint();
    // CancelHint cleared the target; with it put back, TrackHint sees no change and starts no new
    // timer.
    hintWindow_ = keepWindow;
    hintText_ = keepText;
}

void Application::CancelHint() {
    if (Handle()) {
        KillTimer(Handle(), kHintShowTimer);
        KillTimer(Handle(), kHintHideTimer);
        KillTimer(Handle(), kHintCheckTimer);
    }
    if (hintShown_) {
        // Cleared before the handler runs, so a nested CancelHint does not ask for hiding twice.
        hintShown_ = false;
        bool handled = false;
        if (OnShowHint) handled = OnShowHint(std::wstring(), hintPoint_);
        if (!handled) hintTip_.Hide();
    }
    hintWindow_ = nullptr;
    hintText_.clear();
}

std::vector<HWND> Application::FormHandles() const {
    std::vector<HWND> handles;
    for (Form* f : forms_)
        if (f->Handle()) handles.push_back(f->Handle());
    return handles;
}

Form& Application::Adopt(std::unique_ptr<Form> form) {
    adopted_.push_back(std::move(form));
    return *adopted_.back();
}

// The form is moved out and its entry erased before it is deleted at the end of the function, so
// its destructor finds the list already without it.
void Application::ReleaseAdopted(Form* form) {
    auto it = std::find_if(adopted_.begin(), adopted_.end(), [&](const auto& p) { return p.get() == form; });
    if (it == adopted_.end()) return;
    std::unique_ptr<Form> doomed = std::move(*it);
    adopted_.erase(it);
}

bool Application::RunOnMainThread(const std::function<void()>& fn) {
    if (terminated_ || !fn) return false;
    if (IsMainThread()) {
        // The same rule as for a call from another thread: the exception handler hears of it.
        try {
            fn();
        } catch (...) {
            HandleCurrentException();
        }
        // True means that fn was started, even if it threw.
        return true;
    }
    HWND target = Handle();
    if (!target) return false;
    SyncCall call{&fn, false};
    // Blocks until the main thread has answered; if it declined or the window is gone, ran is
    // still false.
    SendMessageW(target, msg::SyncCall, reinterpret_cast<WPARAM>(&call), 0);
    return call.ran;
}

void Application::Post(std::function<void()> fn) {
    auto* heap = new std::function<void()>(std::move(fn));
    // A posted message hands the heap object to HandleAppMessage, which frees it. When posting
    // fails, it is deleted here and fn is dropped.
    if (!Handle() || !PostMessageW(Handle(), msg::PostedCall, 0, reinterpret_cast<LPARAM>(heap))) delete heap;
}

void Application::NotifyActivateApp(bool active) {
    // Every top-level window of ours reports it; tell the program once per change.
    if (active == appActive_) return;
    appActive_ = active;
    if (active && OnActivate) OnActivate();
    if (!active && OnDeactivate) OnDeactivate();
}

HCURSOR Application::CursorSlot(int slot) const {
    auto it = cursors_.find(slot);
    return it == cursors_.end() ? nullptr : it->second;
}

void Application::AddForm(Form* form) {
    forms_.push_back(form);
}

// Also clears the active and main form, so neither pointer outlives the form.
void Application::RemoveForm(Form* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (activeForm_ == form) activeForm_ = nullptr;
    if (mainForm_ == form) mainForm_ = nullptr;
}

// Reserves an id but starts no system timer here. Ids are not reused, so a WM_TIMER still queued
// for a removed timer cannot reach a newer one.
UINT_PTR Application::AddTimer(Timer* timer) {
    UINT_PTR id = nextTimerId_++;
    timers_[id] = timer;
    return id;
}

void Application::RemoveTimer(UINT_PTR id) {
    if (Handle()) KillTimer(Handle(), id);
    timers_.erase(id);
}

UINT_PTR Application::StartSingleShot(unsigned ms, std::function<void()> fn) {
    UINT_PTR id = nextTimerId_++;
    singleShots_[id] = std::move(fn);
    SetTimer(Handle(), id, ms, nullptr);
    return id;
}

void Application::AddTray(TrayIcon* tray) {
    trays_.push_back(tray);
}

void Application::RemoveTray(TrayIcon* tray) {
    trays_.erase(std::remove(trays_.begin(), trays_.end(), tray), trays_.end());
}

bool Application::HandleAppMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    result = 0;
    switch (msg) {
    case msg::SyncCall: {
        auto* call = reinterpret_cast<SyncCall*>(wp);
        if (terminated_) return true; // the application is ending: the caller goes on without it
        call->ran = true;
        result = 1;
        // Exceptions go to the handler, as from a posted call; the waiting thread never sees them.
        (*call->fn)();
        return true;
    }
    case msg::PostedCall: {
        // Takes ownership first, so the function object is freed even when the call throws.
        std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(lp));
        if (fn && *fn) (*fn)(); // exceptions: the window procedure hands them to the handler
        return true;
    }
    case WM_TIMER: {
        UINT_PTR id = wp;
        if (id == kHintShowTimer) {
            KillTimer(Handle(), id);
            ShowPendingHint();
        } else if (id == kHintHideTimer) {
            KillTimer(Handle(), id);
            HideHint();
        } else if (id == kHintCheckTimer) {
            if (!CursorOver(hintWindow_)) CancelHint();
        } else if (auto t = timers_.find(id); t != timers_.end()) {
            t->second->Fire();
        } else if (auto s = singleShots_.find(id); s != singleShots_.end()) {
            // Stopped and erased before it runs: fn may pump messages or start more single shots,
            // and must not be run a second time.
            KillTimer(Handle(), id);
            std::function<void()> fn = std::move(s->second);
            singleShots_.erase(s);
            if (fn) fn();
        } else {
            // An id nobody holds any more: its timer is stopped.
            KillTimer(Handle(), id);
        }
        return true;
    }
    case msg::TrayCallback:
        // Goes through a copy, because a callback may add or remove tray icons, and leaves the
        // loop after the first match.
        for (TrayIcon* t : std::vector<TrayIcon*>(trays_))
            if (t->Id() == wp) {
                t->Callback(lp);
                break;
            }
        return true;
    case WM_ACTIVATEAPP:
        NotifyActivateApp(wp != 0);
        return true;
    case WM_SETTINGCHANGE:
        if (OnSettingChange) OnSettingChange(wp, lp);
        return true;
    case WM_CLOSE:
        return true; // the application window lives as long as the application
    default:
        // The number comes from RegisterWindowMessageW, so it cannot be a case label. The second
        // test matters if registering failed: 0 would match WM_NULL, which Terminate posts.
        if (msg == taskbarCreated_ && taskbarCreated_) {
            for (TrayIcon* t : std::vector<TrayIcon*>(trays_)) t->Readd();
            return true;
        }
        return false;
    }
}

HWND MessageOwnerHandle() {
    Form* f = App().ActiveForm();
    return f && f->Handle() ? f->Handle() : App().Handle();
}

void CancelAllModalForms() {
    // Works on a copy, so a change to the form list during the loop does no harm.
    for (Form* f : std::vector<Form*>(App().Forms())) f->SetModalResult(ModalResult::Cancel);
    CancelSystemDialogs();
}

} // namespace fw
