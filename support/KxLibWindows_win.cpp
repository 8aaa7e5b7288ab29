#include "support/KxLibWindows_win.h"

#include "support/AppPaths.h"
#include "support/FileIo.h"
#include "support/KxLib.h"
#include "support/Handles_win.h"
#include "support/KxLibWindows.h"

#include <psapi.h>
#include <shellapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <unordered_map>

using Microsoft::WRL::ComPtr;

namespace {

// COM for the calling thread while the scope lasts.
class ComScope {
public:
    // CoInitializeEx also succeeds when the thread already has COM in this mode, and that success
    // needs its own CoUninitialize. It fails when the thread runs in another mode; then nothing
    // may be undone here, and COM stays usable.
    ComScope() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (initialized_) CoUninitialize();
    }
    // A copy would call CoUninitialize a second time for one initialization.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialized_;
};

// The imaging GUIDs, defined here: libuuid would link its whole table of imaging GUIDs for them.
constexpr GUID kWicImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID kPngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
constexpr GUID kPixelFormat24bppBgr = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

// The portable code keeps handles as plain integers so that it needs no windows.h; these two casts
// are the crossing points.
HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}
WindowHandle ToHandle(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

// ---- Placement

Rect BoundsOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

Rect AreaOf(HWND window) {
    RECT r = WorkAreaOf(window);
    return {r.left, r.top, r.right, r.bottom};
}

// Only what changed is passed on. A form moved from left 1500 to 1120 at an unchanged 800 by 600
// gets SWP_NOSIZE, so it is moved without being resized. The z-order and the activation stay as
// they are in either case.
void ApplyBounds(HWND window, const Rect& before, const Rect& after) {
    if (after == before) return;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (after.Width() == before.Width() && after.Height() == before.Height()) flags |= SWP_NOSIZE;
    if (after.left == before.left && after.top == before.top) flags |= SWP_NOMOVE;
    SetWindowPos(window, nullptr, after.left, after.top, after.Width(), after.Height(), flags);
}

// ---- Stay-on-top

std::vector<HWND> stayOnTopHandles;
// The form to lift again in RestoreStayOnTop; null outside a suspend and restore pair, or when no
// form was active.
HWND savedActiveForm = nullptr;

bool IsStayOnTop(HWND window) {
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Changes the z-order group only: the zero position and size are ignored because of the flags.
// Either value also puts the window at the top of its group, which the suspend and restore
// functions rely on to lift a form.
void SetStayOnTop(HWND window, bool on) {
    SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Foreground

class Win32Foreground final : public ForegroundSystem {
public:
    bool IsWindow(WindowHandle window) override { return ::IsWindow(ToHwnd(window)) != FALSE; }
    WindowHandle ForegroundWindow() override { return ToHandle(GetForegroundWindow()); }
    bool IsMinimized(WindowHandle window) override { return IsIconic(ToHwnd(window)) != FALSE; }
    bool IsVisible(WindowHandle window) override { return IsWindowVisible(ToHwnd(window)) != FALSE; }
    // ShowWindowAsync only posts the request, so a window whose thread hangs cannot block the
    // caller.
    void RestoreWithoutWaiting(WindowHandle window) override { ShowWindowAsync(ToHwnd(window), SW_RESTORE); }
    // The leading :: selects the free function; without it this member would call itself without
    // end.
    bool FileExists(const std::wstring& path) override { return ::FileExists(path); }
    bool StartHidden(const std::wstring& program, const std::wstring& parameter) override {
        // No error box of the shell's own: a failed start is answered by the caller.
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        // No process handle is asked for, so there is none to close after the start.
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.lpFile = program.c_str();
        info.lpParameters = parameter.c_str();
        info.nShow = SW_HIDE;
        return ShellExecuteExW(&info) != FALSE;
    }
    uint32_t ForegroundLockTimeout() override {
        // Stays 0 when the system call fails.
        DWORD value = 0;
        SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &value, 0);
        return value;
    }
    void SetForegroundLockTimeout(uint32_t milliseconds) override {
        // The value travels in the pointer parameter; no profile write, no broadcast.
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(uintptr_t(milliseconds)), 0);
    }
    bool SetForegroundWindow(WindowHandle window) override { return ::SetForegroundWindow(ToHwnd(window)) != FALSE; }
    void SendEmptyMouseInput() override {
        // A zeroed mouse record has no movement and no button flags, so the pointer stays where it
        // is and nothing is clicked.
        INPUT input{};
        input.type = INPUT_MOUSE;
        SendInput(1, &input, sizeof(INPUT));
    }
};

// ---- Fonts

int CALLBACK FindFullName(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    // Returning 0 ends the enumeration, and EnumFontFamiliesExW passes that last value on to
    // ScreenFontExists. The comparison is exact, including upper and lower case.
    const auto* wanted = reinterpret_cast<const std::wstring*>(data);
    // With EnumFontFamiliesExW the record is an ENUMLOGFONTEXW, which carries the full name.
    return reinterpret_cast<const ENUMLOGFONTEXW*>(font)->elfFullName == *wanted ? 0 : 1;
}

// ---- Messages

std::function<void()> messageProcessor;

} // namespace

// ---- Scaling

int ScreenDpi() {
    // Read once, at the first call, and kept for the run. Without a screen device context the
    // value is 96, which means a factor of 1.0.
    static const int dpi = [] {
        win::WindowDC screen(nullptr);
        return screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    }();
    return dpi;
}

double ScaleFactor() {
    return ScaleFactorAt(ScreenDpi());
}
// At 144 dpi the factor is 1.5: 10 becomes 15, while 3 gives 4.5 and ends as 4 because halves go
// to the even neighbour.
int ScaleValue(int n) {
    return ScaleValueAt(n, ScreenDpi());
}

namespace {
std::unordered_map<HWND, int> windowDpis;
int testingDpi = 0;

// Through GetProcAddress: per-monitor dpi exists on Windows 8.1 (shcore) and 10 (user32) only.
template <class F> F SystemFunction(const wchar_t* module, const char* name) {
    HMODULE m = GetModuleHandleW(module);
    if (!m) m = LoadLibraryW(module);
    return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}
} // namespace

int WindowDpi(HWND window) {
    if (HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr) {
        auto found = windowDpis.find(root);
        if (found != windowDpis.end()) return found->second;
        if (testingDpi) return testingDpi;
        using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
        static const auto forWindow = SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
        if (UINT dpi = forWindow ? forWindow(root) : 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

double ScaleFactor(HWND window) {
    return ScaleFactorAt(WindowDpi(window));
}

int ScaleValue(int n, HWND window) {
    return ScaleValueAt(n, WindowDpi(window));
}

void SetWindowDpi(HWND window, int dpi) {
    if (window && dpi > 0) windowDpis[window] = dpi;
}

void ForgetWindowDpi(HWND window) {
    windowDpis.erase(window);
}

int MonitorDpi(HMONITOR monitor) {
    if (testingDpi) return testingDpi;
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto forMonitor = SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (monitor && forMonitor && SUCCEEDED(forMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)) && y > 0)
        return static_cast<int>(y);
    return ScreenDpi();
}

int DpiForRect(const RECT& bounds) {
    return MonitorDpi(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST));
}

void SetMonitorDpiForTesting(int dpi) {
    testingDpi = dpi;
}

// ---- Placement

RECT WorkAreaOf(HWND window) {
    // The nearest monitor is taken, so a window lying entirely off the screens still gets a work
    // area. If the monitor cannot be queried, the primary monitor's work area stands in.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

void KeepInWorkArea(HWND window) {
    // A minimized window reports a parking position instead of its normal place, and a maximized
    // one is laid out by Windows, so neither rectangle is fit for correcting.
    if (!window || IsIconic(window) || IsZoomed(window)) return;
    Rect bounds = BoundsOf(window);
    ApplyBounds(window, bounds, KeptInWorkArea(bounds, AreaOf(window)));
}

void FitToWorkArea(HWND window) {
    if (!window) return;
    Rect bounds = BoundsOf(window);
    ApplyBounds(window, bounds, FittedToWorkArea(bounds, AreaOf(window)));
}

void CenterInWorkArea(HWND window) {
    if (!window) return;
    Rect bounds = BoundsOf(window);
    // The size is handed over unchanged, so ApplyBounds can only move the window.
    ApplyBounds(window, bounds, CentredRect(AreaOf(window), Size{bounds.Width(), bounds.Height()}));
}

// ---- Stay-on-top and the system error box

void SuspendStayOnTop(const std::vector<HWND>& forms, HWND activeForm) {
    // Stored even when null, so a handle from an earlier call cannot be lifted by mistake.
    savedActiveForm = activeForm;
    for (HWND form : forms) {
        if (IsStayOnTop(form)) {
            // Remembered before the style goes, because afterwards nothing on the window tells
            // that it had been on top.
            stayOnTopHandles.push_back(form);
            SetStayOnTop(form, false);
        }
    }
    // Up and at once down again: the form ends on top of the normal windows, so the box that
    // follows shows in front of it.
    if (savedActiveForm) {
        SetStayOnTop(savedActiveForm, true);
        SetStayOnTop(savedActiveForm, false);
    }
}

void RestoreStayOnTop(const std::vector<HWND>& forms) {
    // Going backwards keeps the order of the forms: with A and B both suspended, B is raised first
    // and A then lands above it. Handles not listed in forms are passed over, even if they were
    // suspended.
    for (auto form = forms.rbegin(); form != forms.rend(); ++form)
        if (std::find(stayOnTopHandles.begin(), stayOnTopHandles.end(), *form) != stayOnTopHandles.end())
            SetStayOnTop(*form, true);
    stayOnTopHandles.clear();
    // The form may have been destroyed while the box was open, hence the check with IsWindow.
    if (savedActiveForm && IsWindow(savedActiveForm)) {
        // Read after the loop, when the form has its style back. Switching to the opposite and
        // back lifts the form to the top of its group and leaves the style unchanged: a topmost
        // form goes off and on, a normal one on and off.
        const bool onTop = IsStayOnTop(savedActiveForm);
        SetStayOnTop(savedActiveForm, !onTop);
        SetStayOnTop(savedActiveForm, onTop);
    }
    savedActiveForm = nullptr;
}

void ShowSystemErrorBox(const std::wstring& text, HWND owner, const std::vector<HWND>& forms, HWND activeForm) {
    SuspendStayOnTop(forms, activeForm);
    // MessageBoxW runs its own message loop until the user answers, so the program's windows keep
    // receiving messages while the forms are suspended.
    MessageBoxW(owner, text.c_str(), ProgramCaption().c_str(), MB_ICONERROR | MB_OK);
    RestoreStayOnTop(forms);
}

// ---- Foreground

void RaiseTopmostWindow(HWND window) {
    if (!window || !IsWindowVisible(window) || !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) return;
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, keep);
}

void BringWindowToFront(HWND window) {
    Win32Foreground system;
    BringWindowToFrontWith(ToHandle(window), system, IsWin8OrLater(), JoinPath(ProgramFolder(), L"KxBringWindow.exe"));
}

// ---- Theme and colours

bool IsLightSystemTheme() {
    // Leaves before the registry is touched; the true passed on below therefore holds for every
    // call that gets there.
    if (!IsWin10OrLater()) return true;
    win::RegistryKey key(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    std::optional<DWORD> value = key.Number(L"AppsUseLightTheme");
    return IsLightThemeFrom(true, value ? std::optional<uint32_t>(*value) : std::nullopt);
}

COLORREF ResolveColor(COLORREF color) {
    // 0xFF000005 asks Windows for system colour 5, while 0x02123456 merely loses its top byte and
    // becomes 0x123456. The contrast functions below need this step because they calculate with
    // real colour parts.
    return (color & 0xFF000000u) == kSystemColorFlag ? GetSysColor(static_cast<int>(color & 0xFF)) : color & 0xFFFFFF;
}

COLORREF ContrastTextColor(COLORREF color) {
    return ContrastTextColorFor(ResolveColor(color));
}
COLORREF AlertTextColor(COLORREF background) {
    return AlertTextColorFor(ResolveColor(background));
}

// ---- Fonts

bool ScreenFontExists(const std::wstring& fullName) {
    win::WindowDC screen(nullptr);
    if (!screen.Get()) return false;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET; // every character set; an empty face name lists every family
    // The result is 0 only when the callback stopped at a match; a list that runs to its end
    // returns the callback's 1.
    return EnumFontFamiliesExW(screen.Get(), &all, FindFullName, reinterpret_cast<LPARAM>(&fullName), 0) == 0;
}

void DetectUiFont() {
    // Before Windows 8 the answer is "Tahoma" whatever is installed: no need to list the fonts.
    SetUseSegoeUi(IsWin8OrLater() && ScreenFontExists(L"Segoe UI"));
}

// ---- Foreign windows

std::wstring GetWindowClassText(HWND window) {
    if (!window) return {};
    wchar_t name[256];
    UINT n = RealGetWindowClassW(window, name, 256);
    // The count is held to 255, the longest text that fits beside the terminator; a failed call
    // gives 0 and so an empty text.
    return std::wstring(name, std::min<UINT>(n, 255));
}

std::wstring GetWindowProcessPath(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // GetModuleFileNameExW needs both rights. A process that refuses them, or an invalid window
    // that leaves the id at 0, ends in an empty path.
    win::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return {};
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameExW(process.Get(), nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

// ---- Miscellaneous

void ProcessPendingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit request belongs to the message loop that called us: hand it back.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // Leaving at once is essential: the next PeekMessageW would fetch the reposted WM_QUIT
            // and the loop would never end.
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void SetMessageProcessor(std::function<void()> processor) {
    messageProcessor = std::move(processor);
}

// With 0 milliseconds nothing is processed at all. The wait can run over by a sleep step plus the
// time the handlers take, and handlers run inside this call, so the caller's state may have
// changed when it returns. A WM_QUIT does not shorten the wait.
void WaitProcessingMessages(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    // Unsigned difference: a wrap of the tick counter does no harm.
    while (GetTickCount() - start < milliseconds) {
        // Alertable, so completion routines and other asynchronous calls queued to this thread can
        // run during the sleep.
        SleepEx(10, TRUE);
        if (messageProcessor)
            messageProcessor();
        else
            ProcessPendingMessages();
    }
}

int DrawTextInRect(HDC dc, RECT& rect, const std::wstring& text, UINT flags) {
    // DT_MODIFYSTRING may write an ellipsis into the buffer: give it a copy with room to spare.
    std::wstring buffer = text;
    // DrawTextExW may add up to four characters. The length passed below is still that of the
    // text, so the padding is not drawn.
    buffer.resize(text.size() + 4, L'\0');
    return DrawTextExW(dc, buffer.data(), static_cast<int>(text.size()), &rect, flags, nullptr);
}

bool SaveScreenshot(HWND window, const std::wstring& fileName) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;

    win::Bitmap bitmap;
    {
        // The inner block ends the selection and releases both device contexts before the imaging
        // code reads the bitmap, which must not be selected into a device context at that time.
        win::WindowDC source(window, true);
        if (!source.Get()) return false;
        win::MemoryDC memory(source.Get());
        bitmap.Reset(CreateCompatibleBitmap(source.Get(), width, height));
        if (!memory.Get() || !bitmap) return false;
        win::SelectGuard select(memory.Get(), bitmap.Get());
        if (!BitBlt(memory.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY)) return false;
    }

    // Declared before the COM pointers so that it is destroyed after them: they must be released
    // while COM is still initialized.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmap> image;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(CoCreateInstance(kWicImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateBitmapFromHBITMAP(bitmap.Get(), nullptr, WICBitmapIgnoreAlpha, &image)) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
        FAILED(factory->CreateEncoder(kPngContainer, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(width, height)))
        return false;
    // SetPixelFormat may write back a different format that the encoder supports, so it needs a
    // variable instead of the constant.
    WICPixelFormatGUID format = kPixelFormat24bppBgr;
    if (FAILED(frame->SetPixelFormat(&format)) || FAILED(frame->WriteSource(image.Get(), nullptr)) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return false;

    // The picture is complete in memory before the file is written, so no half file is left.
    HGLOBAL memory = nullptr;
    // The memory block can be larger than the picture, so the length comes from the stream. The
    // stream also owns the block and frees it when released, which is why it is only unlocked
    // here.
    STATSTG stat{};
    if (FAILED(GetHGlobalFromStream(stream.Get(), &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    const void* bytes = GlobalLock(memory);
    if (!bytes) return false;
    const bool written =
        WriteFileAtomic(fileName, std::string_view(static_cast<const char*>(bytes), size_t(stat.cbSize.QuadPart)));
    GlobalUnlock(memory);
    return written;
}
