#include "core/Engine_win.h"

#include "core/TimeMath_win.h"
#include "support/AppError.h"
#include "support/KxLib.h"

#include <algorithm>

#include <string>

namespace {

// Figures for the benchmark: when the environment names a file, each value is appended as a line.
// Nothing is opened otherwise.
class FigureLog {
public:
    explicit FigureLog(const wchar_t* variable) {
        wchar_t path[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(variable, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) path_.assign(path, n);
    }
    bool On() const { return !path_.empty(); }
    void Append(int64_t value) const { Append(std::to_string(value)); }
    void Append(const std::string& line) const {
        if (path_.empty()) return;
        win::KernelHandle file(CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return;
        std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

private:
    std::wstring path_;
};

const FigureLog& TickLog() {
    static const FigureLog log(L"QUORVANT_TICK_LOG");
    return log;
}
const FigureLog& AlarmLog() {
    static const FigureLog log(L"QUORVANT_ALARM_LOG");
    return log;
}

// Growing pauses between the retries of an alarm wait that keeps failing.
constexpr DWORD kFirstRetryMs = 1000, kLongestRetryMs = 60000;

} // namespace

bool SetWaitableTimerAt(HANDLE timer, const FILETIME& dueUtc, bool wakeUp) {
    LARGE_INTEGER due;
    due.LowPart = dueUtc.dwLowDateTime;
    due.HighPart = static_cast<LONG>(dueUtc.dwHighDateTime);
    SetLastError(ERROR_SUCCESS);
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, wakeUp)) return false;
    if (wakeUp && GetLastError() == ERROR_NOT_SUPPORTED)
        return SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != FALSE;
    return true;
}

WaitableTimer WaitableTimer::CreateNamed(const std::wstring& name) {
    WaitableTimer t;
    t.handle_.Reset(CreateWaitableTimerW(nullptr, TRUE, name.c_str()));
    return t;
}

bool WaitableTimer::SetAt(DateTime localMoment, bool wakeUp) {
    if (!handle_) return false;
    std::optional<FILETIME> due = LocalToUtcFileTime(localMoment);
    return due && SetWaitableTimerAt(handle_.Get(), *due, wakeUp);
}

bool WaitableTimer::Reopen(const std::wstring& name) {
    HANDLE fresh = CreateWaitableTimerW(nullptr, TRUE, name.c_str());
    if (!fresh) return false;
    // A handle closed behind our back can come back as the fresh one: then it is ours as it is.
    if (fresh != handle_.Get()) handle_.Reset(fresh);
    return true;
}

bool WaitableTimer::SignalSoon() {
    if (!handle_) return false;
    LARGE_INTEGER due;
    due.QuadPart = -10000; // 1 ms, relative
    return SetWaitableTimer(handle_.Get(), &due, 0, nullptr, nullptr, FALSE) != FALSE;
}

// ---- TSecondTimer

namespace {

constexpr wchar_t kTickWindowClass[] = L"QuorvantSecondTimer";
constexpr UINT_PTR kTickTimerId = 1;

} // namespace

TSecondTimer::TSecondTimer(std::function<void()> tick) : tick_(std::move(tick)) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kTickWindowClass;
    RegisterClassExW(&wc); // a second one finds the class there already
    window_.Reset(CreateWindowExW(0, kTickWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
    if (window_) SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TSecondTimer::~TSecondTimer() {
    Stop();
}

void TSecondTimer::Start(DateTime firstTick) {
    if (started_ || stopped_) return;
    started_ = true;
    schedule_.Start(firstTick);
    SetTimerForNextTick();
}

void TSecondTimer::SetTicking(bool on) {
    if (!started_ || stopped_ || on != schedule_.Paused()) return;
    if (!on) {
        schedule_.Pause();
        if (window_) KillTimer(window_.Get(), kTickTimerId);
        return;
    }
    schedule_.Resume(NowWithMilliseconds());
    SetTimerForNextTick();
}

void TSecondTimer::Stop() {
    stopped_ = true;
    window_.Reset(); // its timer goes with it, and a WM_TIMER already due is never dispatched
}

void TSecondTimer::SetTimerFor(int64_t ms) {
    if (!window_) return;
    // Without coalescing: by default the system may delay a timer to fire it together with others.
    // Below the system's minimum (10 ms) it waits the minimum.
    SetCoalescableTimer(window_.Get(), kTickTimerId, static_cast<UINT>(ms), nullptr, TIMERV_NO_COALESCING);
}

void TSecondTimer::SetTimerForNextTick() {
    // Never a tick from here, only from the message loop: the engine switches the ticks on from
    // inside its own refresh. A tick due at once waits the system's minimum.
    SetTimerFor(schedule_.MillisecondsToWait(NowWithMilliseconds()));
}

void TSecondTimer::Elapsed() {
    if (!Ticking()) {
        if (window_) KillTimer(window_.Get(), kTickTimerId);
        return;
    }
    DateTime now = NowWithMilliseconds();
    int64_t wait = schedule_.MillisecondsToWait(now);
    if (wait > 0) {
        // Came early: set again for the rest, so no tick comes before its boundary. The timer is
        // set for the whole wait, not a little less: it comes as soon after it as the system's
        // clock allows (under Wine within a millisecond, on Windows within its clock interval),
        // and one set early would come twice a second, its rest waiting the system's minimum.
        SetTimerFor(wait);
        return;
    }
    DateTime boundary = schedule_.NextTick();
    // The tick shows the second of now, however late it comes: the next one is the first boundary
    // after now (TickDone takes the first at or after its moment, so a tick that came exactly on
    // a later boundary, as after a clock set forward, would tick that second twice). It is set
    // before the tick runs: a tick that lasts past it, or a main thread busy across several, gets
    // the one WM_TIMER that waits meanwhile, and so one tick, no backlog.
    schedule_.TickDone(now.AddMilliseconds(1));
    SetTimerFor(schedule_.MillisecondsToWait(now));
    TickLog().Append(now.MillisecondsSince(boundary));
    // Last: the tick may switch the ticks off or stop them (it sees what still needs them).
    tick_();
}

LRESULT CALLBACK TSecondTimer::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kTickTimerId) {
        auto* self = reinterpret_cast<TSecondTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // No exception leaves a window procedure: it goes to the application's handler, as from
        // any other handler on the main thread.
        try {
            if (self) self->Elapsed();
        } catch (...) {
            HandleCurrentException();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// ---- TTimerThread

TTimerThread::TTimerThread(HANDLE alarmTimer, std::function<void()> fire, RecoverFunction recover, WaitFunction wait)
    : timer_(alarmTimer), stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), fire_(std::move(fire)),
      recover_(std::move(recover)), wait_(std::move(wait)) {
    if (!wait_)
        wait_ = [](DWORD count, const HANDLE* handles) {
            return WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        };
}

TTimerThread::~TTimerThread() {
    Stop();
    WaitFor();
}

void TTimerThread::Stop() {
    Terminate();
    if (stopEvent_) SetEvent(stopEvent_.Get());
}

bool TTimerThread::Pause(DWORD ms) {
    if (!stopEvent_) {
        ::Sleep(ms);
        return !Terminated();
    }
    return WaitForSingleObject(stopEvent_.Get(), ms) == WAIT_TIMEOUT;
}

void TTimerThread::Execute() {
    auto stopping = [this] { return Terminated() || win::MainThreadEnding(); };
    HANDLE handles[2] = {timer_, stopEvent_.Get()};
    DWORD retryMs = 0;
    for (;;) {
        DWORD r = wait_(stopEvent_ ? 2 : 1, handles);
        if (r == WAIT_OBJECT_0 + 1 || stopping()) return;
        if (r == WAIT_OBJECT_0) {
            retryMs = 0;
            Synchronize(fire_);
            continue;
        }
        // Left alone, no alarm would fire again and nobody would know: the main thread reports it
        // and sets the alarm timer up again, and the wait begins anew.
        DWORD error = GetLastError();
        waitError_ = error != 0 ? error : r;
        if (retryMs != 0 && !Pause(retryMs)) return;
        retryMs = retryMs == 0 ? kFirstRetryMs : std::min(retryMs * 2, kLongestRetryMs);
        if (stopping()) return;
        HANDLE fresh = nullptr;
        Synchronize([&] {
            if (recover_) fresh = recover_(waitError_);
        });
        if (fresh) handles[0] = timer_ = fresh;
    }
}

// ---- EngineRuntime

EngineRuntime::EngineRuntime(const std::wstring& alarmName, const std::wstring& wakeName)
    : alarmName_(alarmName), alarm_(WaitableTimer::CreateNamed(alarmName)),
      wake_(WaitableTimer::CreateNamed(wakeName)) {}

EngineRuntime::~EngineRuntime() {
    Shutdown();
}

void EngineRuntime::CreateTickAndAlarm(std::function<void()> tick, std::function<void()> fire) {
    second_ = std::make_unique<TSecondTimer>(std::move(tick));
    // Both run on the main thread, inside the alarm thread's synchronous call.
    timerThread_ = std::make_unique<TTimerThread>(
        alarm_.Get(), [this, fire = std::move(fire)] { AlarmSignalled(fire); },
        [this](DWORD error) { return RecoverAlarmWait(error); }, alarmWait_);
}

void EngineRuntime::AlarmSignalled(const std::function<void()>& fire) {
    if (!AlarmLog().On()) {
        fire();
        return;
    }
    // For the benchmark: the lateness against the armed second when the firing begins and when it
    // has ended, on the main thread; negative for a signal that came early.
    DateTime armed = armedAlarm_;
    int64_t begun = NowWithMilliseconds().MillisecondsSince(armed);
    fire();
    int64_t ended = NowWithMilliseconds().MillisecondsSince(armed);
    AlarmLog().Append(std::to_string(begun) + " " + std::to_string(ended));
}

HANDLE EngineRuntime::RecoverAlarmWait(DWORD error) {
    if (shutDown_) return nullptr;
    bool reopened = alarm_.Reopen(alarmName_);
    // A fresh handle may be a fresh timer: set it again. A moment passed meanwhile signals at
    // once, so an alarm due during the failure rings late instead of never.
    if (reopened && armedAlarm_ != kNoMoment) alarm_.SetAt(armedAlarm_, false);
    std::wstring text = L"Waiting for the alarm timer failed (system error " + std::to_wstring(error) + L"). " +
                        (reopened ? L"The alarm timer was set up again." : L"Quorvant tries again shortly.");
    WriteLog(text);
    if (!waitFailureReported_) {
        waitFailureReported_ = true;
        // Posted: a message box must not hold up the alarm thread's new wait.
        win::PostToMainThread([report = onAlarmWaitFailed_, text] {
            if (report) report(text);
        });
    }
    return reopened ? alarm_.Get() : nullptr;
}

void EngineRuntime::StartTicking(DateTime firstTick) {
    if (!second_ || shutDown_) return;
    tickingAllowed_ = true;
    if (!tickingWanted_) return; // a program that starts hidden sets no tick timer until one is needed
    second_->Start(firstTick);
}

void EngineRuntime::SetTicking(bool on) {
    tickingWanted_ = on;
    if (!second_ || shutDown_ || !tickingAllowed_) return;
    if (on && !second_->Started())
        second_->Start(NowSeconds().AddSeconds(1)); // what needs the tick refreshed the current second
    else
        second_->SetTicking(on);
}

bool EngineRuntime::Arm(Which timer, DateTime localMoment, bool wakeUp) {
    if (shutDown_) return false;
    WaitableTimer& t = timer == Alarm ? alarm_ : wake_;
    if (!t.SetAt(localMoment, wakeUp)) return false;
    if (timer == Alarm) armedAlarm_ = localMoment;
    if (timerThread_ && !timerThread_->Started()) timerThread_->Start();
    return true;
}

void EngineRuntime::Shutdown(const std::function<void()>& dropFloatingWindows, bool leaveTimers) {
    if (shutDown_) return;
    shutDown_ = true;
    if (second_) second_->Stop();
    if (dropFloatingWindows) dropFloatingWindows();
    if (timerThread_) timerThread_->Stop();
    if (!leaveTimers) {
        alarm_.SignalSoon();
        wake_.SignalSoon();
    }
    // WaitFor serves a firing that is already on its way to the main thread; a tick due no longer runs.
    if (timerThread_) timerThread_->WaitFor(5000);
    // The stopped tick timer stays until the runtime goes: a shutdown may come from inside a tick.
    timerThread_.reset();
    alarm_.Close();
    wake_.Close();
}
