/*
 * Drives real windows through the framework's message loop and reads the results back from the
 * screen, so tests can judge what was painted. The waits are rounds of App().ProcessMessages
 * against a GetTickCount deadline, and the cursor and steady-window waits build on the simpler
 * pumps. Captures copy a screen rectangle into a ScreenPixels, which the counting, contrast and
 * comparison code then reads. Exception text and count are shared by the whole process and filled
 * by the handler EnsureApp installs. Cursor clip, system colours and monitor dpi are changed by
 * constructors and reset by destructors, so the object's scope bounds the change.
 */
#include "tests/framework/WinTestUtil.h"

#include "support/AppError.h"
#include "support/KxLibWindows_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace fwtest {

bool ScreenHasTheRigsDpi() {
    const char* dpi = std::getenv("QUORVANT_EXPECT_DPI");
    if (!dpi) return true;
    // Text that is not a number parses as 0, which matches no screen, so a malformed value reads
    // as a mismatch.
    return GetDpiForSystem() == std::strtoul(dpi, nullptr, 10);
}

int AtScreenDpi(std::initializer_list<std::pair<int, int>> table) {
    // The first match wins: {{96, 10}, {144, 15}} gives 15 on a 144 dpi screen. A value of 0 in
    // the table cannot be told from a missing dpi.
    for (const auto& [dpi, value] : table)
        if (dpi == ScreenDpi()) return value;
    return 0;
}

namespace {
// Holds only the latest text; a count above 1 tells that earlier ones were overwritten.
std::wstring lastException;
int exceptionCount = 0;
} // namespace

// Calling it again leaves the recorded text and count alone, so a fixture that checks them also
// calls ClearExceptions.
void EnsureApp() {
    fw::App().Init();
    fw::App().SetOnException([](const std::exception& e) {
        lastException = ExceptionText(e);
        ++exceptionCount;
    });
}

// The reference is to the shared string: the next exception or ClearExceptions changes what the
// caller sees.
const std::wstring& LastException() {
    return lastException;
}
int ExceptionCount() {
    return exceptionCount;
}
void ClearExceptions() {
    lastException.clear();
    exceptionCount = 0;
}

// Runs at least one round, so Pump(0) handles what is queued and returns without waiting.
void Pump(unsigned ms) {
    DWORD start = GetTickCount();
    for (;;) {
        fw::App().ProcessMessages();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) break;
        // Sleeps until a message arrives or the time is up. The break above keeps the remainder
        // from reaching 0 or wrapping to a huge wait.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

// The predicate is asked before the clock, so a condition that already holds succeeds even with a
// timeout of 0.
bool PumpUntil(const std::function<bool()>& pred, unsigned timeoutMs) {
    DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start >= timeoutMs) return false;
        fw::App().ProcessMessages();
        // The wait is capped at 10 ms because the condition may come true without any message to
        // wake this thread.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

bool PumpPosted(unsigned timeoutMs) {
    // No waiting between rounds: the queue is empty once handling it posted nothing more.
    const DWORD start = GetTickCount();
    for (;;) {
        fw::App().ProcessMessages();
        // The high word tells what is in the queue now; the low word would tell only what was
        // added since the last check. Timers and paints are not in the mask, so either may still
        // be pending on true, and a repeating timer cannot keep this loop going.
        if (HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE | QS_INPUT)) == 0) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
    }
}

bool SettleCursor(int x, int y, unsigned timeoutMs) {
    DWORD start = GetTickCount();
    SetCursorPos(x, y);
    // Three quiet rounds in a row are needed, about 90 ms at the least. One stray position starts
    // the count over and moves the cursor back.
    for (int still = 0; still < 3;) {
        if (GetTickCount() - start >= timeoutMs) return false;
        Pump(30); // the cursor must stay put a while: a late pointer report comes within this
        POINT c{};
        GetCursorPos(&c);
        if (c.x == x && c.y == y) {
            ++still;
        } else {
            still = 0;
            SetCursorPos(x, y);
        }
    }
    return true;
}

HeldCursor::HeldCursor(int x, int y) {
    // The right and bottom edges are exclusive, so adding 1 leaves exactly the pixel (x, y).
    const RECT point{x, y, x + 1, y + 1};
    ClipCursor(&point);
    SettleCursor(x, y);
}

// Lifts the clip altogether instead of putting an earlier one back, so the end of an inner object
// also frees the cursor of an outer one.
HeldCursor::~HeldCursor() { ClipCursor(nullptr); }

void SetModifiers(bool ctrl, bool shift, bool alt) {
    BYTE keys[256];
    // Starts from the present state so that keys other than those set below keep theirs.
    GetKeyboardState(keys);
    // GetKeyState reports a key as down through the high bit, hence 0x80.
    auto set = [&](int vk, bool down) { keys[vk] = down ? 0x80 : 0; };
    set(VK_CONTROL, ctrl);
    set(VK_LCONTROL, ctrl);
    set(VK_SHIFT, shift);
    set(VK_LSHIFT, shift);
    set(VK_MENU, alt);
    set(VK_LMENU, alt);
    SetKeyboardState(keys);
}

void PostKey(HWND hwnd, unsigned vk) {
    // Alt is read from the thread's key state when posting, so SetModifiers has to come before
    // this call.
    bool alt = GetKeyState(VK_MENU) < 0;
    UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // Bits 0 to 15 hold the repeat count, 16 to 23 the scan code, and 29 is set while Alt is down.
    // Scan code 0x1E without Alt gives 0x001E0001.
    LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1 << 29) : 0);
    PostMessageW(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
    // Bit 30 says the key was down before and bit 31 that it is being released: 0x001E0001 becomes
    // 0xC01E0001 in the low 32 bits.
    PostMessageW(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, down | (1u << 30) | (1u << 31));
}

bool SaveWindowBitmap(HWND hwnd, const std::wstring& path) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return false;
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h; // bottom-up, as BMP files store it
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Copies from the screen, not from the window, so whatever covers the window is in the picture
    // too.
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch drawing calls; the flush completes the copy before the bits are read directly
    // through the pointer.
    GdiFlush();
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    int stride = ((w * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(stride * h);
    bool ok = false;
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f) == 1 &&
             fwrite(bits, static_cast<size_t>(stride) * h, 1, f) == 1;
        fclose(f);
    }
    // The bitmap must be selected out of the context before it can be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

// An inverted rectangle is clamped to size 0. An empty capture holds no pixels, and At then
// answers CLR_INVALID everywhere.
ScreenPixels::ScreenPixels(const RECT& r) : width_(std::max<int>(r.right - r.left, 0)), height_(std::max<int>(r.bottom - r.top, 0)) {
    if (width_ == 0 || height_ == 0) return;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width_;
    // A negative height stores the top row first, so pixel (x, y) is at y * width_ + x, as At
    // expects.
    bi.bmiHeader.biHeight = -height_; // top-down
    bi.bmiHeader.biPlanes = 1;
    // With 32 bits a pixel the rows need no padding, which lets the loop below run straight
    // through them.
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width_, height_, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    pixels_.resize(static_cast<size_t>(width_) * height_);
    auto* p = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        uint32_t bgra = p[i];
        // The bitmap keeps red in the higher byte and COLORREF in the lowest, so 0x00FF8000
        // becomes 0x000080FF. The unused top byte is dropped, or equal colours might compare
        // unequal.
        pixels_[i] = RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

COLORREF ScreenPixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

// The area's right and bottom are exclusive. Parts outside the capture match no real colour, but
// asking for CLR_INVALID counts them.
int ScreenPixels::Count(const RECT& a, COLORREF color) const {
    int n = 0;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            if (At(x, y) == color) ++n;
    return n;
}

// Positions outside the capture are ignored, and an area wholly outside gives CLR_INVALID. The map
// is ordered by colour value and only a larger count replaces the best, so a tie goes to the lower
// value: black before white.
COLORREF ScreenPixels::Dominant(const RECT& a) const {
    std::map<COLORREF, int> counts;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            if (COLORREF c = At(x, y); c != CLR_INVALID) ++counts[c];
    COLORREF best = CLR_INVALID;
    int most = 0;
    for (auto [c, n] : counts)
        if (n > most) {
            best = c;
            most = n;
        }
    return best;
}

COLORREF ScreenPixels::Ink(const RECT& a, COLORREF background) const {
    COLORREF best = background;
    // 1.0 is the contrast of a colour with itself, so an area of plain background returns the
    // background. Of equally strong pixels the first one, row by row, is kept.
    double most = 1.0;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x)
            if (COLORREF c = At(x, y); c != CLR_INVALID && Contrast(c, background) > most) {
                most = Contrast(c, background);
                best = c;
            }
    return best;
}

int ScreenPixels::Differing(const ScreenPixels& other) const {
    if (width_ != other.width_ || height_ != other.height_) return -1;
    int n = 0;
    for (size_t i = 0; i < pixels_.size(); ++i) n += pixels_[i] != other.pixels_[i];
    return n;
}

bool ScreenPixels::SaveBmp(const std::wstring& path) const {
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = width_;
    ih.biHeight = -height_;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels_.size() * 4);
    std::vector<uint32_t> bgra(pixels_.size());
    // Undoes the channel swap of the constructor, since the file wants blue in the lowest byte.
    for (size_t i = 0; i < pixels_.size(); ++i)
        bgra[i] = (GetRValue(pixels_[i]) << 16) | (GetGValue(pixels_[i]) << 8) | GetBValue(pixels_[i]);
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f) return false;
    // Writing an empty block would return 0 and look like a failure, so a capture without pixels
    // writes just its headers.
    bool ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&ih, sizeof(ih), 1, f) == 1 &&
              (bgra.empty() || fwrite(bgra.data(), bgra.size() * 4, 1, f) == 1);
    fclose(f);
    return ok;
}

ScreenPixels CaptureWindow(HWND hwnd) {
    // Zeroed so that a failed GetWindowRect yields an empty capture, which PumpUntilSteady relies
    // on.
    RECT r{};
    GetWindowRect(hwnd, &r);
    return ScreenPixels(r);
}

bool PumpUntilSteady(HWND hwnd, unsigned timeoutMs) {
    fw::App().ProcessMessages(); // what is queued first: a capture before it would count as steady
    ScreenPixels last = CaptureWindow(hwnd);
    int same = 0;
    return PumpUntil(
        [&] {
            ScreenPixels now = CaptureWindow(hwnd);
            // An empty capture never counts as equal; otherwise a window that is gone would soon
            // pass as steady instead of timing out.
            bool equal = now.Width() == last.Width() && now.Height() == last.Height() && now.Width() > 0;
            for (int y = 0; equal && y < now.Height(); ++y)
                for (int x = 0; equal && x < now.Width(); ++x) equal = now.At(x, y) == last.At(x, y);
            same = equal ? same + 1 : 0;
            last = std::move(now);
            // Four equal comparisons in a row mean five identical captures, the first being the
            // one taken before the wait.
            return same >= 4;
        },
        timeoutMs);
}

ScreenPixels CaptureClient(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // Passing the rectangle as 2 points moves both corners from client to screen coordinates.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return ScreenPixels(r);
}

RECT ChildRect(HWND child, HWND form) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

namespace {
const int kSchemeIndex[] = {COLOR_WINDOW,    COLOR_WINDOWTEXT, COLOR_BTNFACE,       COLOR_BTNTEXT,  COLOR_GRAYTEXT,
                            COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_3DSHADOW,   COLOR_3DHILIGHT, COLOR_3DDKSHADOW,
                            COLOR_3DLIGHT,   COLOR_MENU,       COLOR_MENUTEXT,      COLOR_INFOBK,   COLOR_INFOTEXT,
                            COLOR_MENUBAR,   COLOR_MENUHILIGHT};
// Paired with kSchemeIndex by position. The assertion below compares only the lengths, so an entry
// must be added at the same place in both.
const COLORREF kScheme[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),       RGB(255, 255, 255),
                            RGB(63, 242, 63),   RGB(26, 235, 255),  RGB(0, 0, 0),       RGB(255, 255, 255),
                            RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),
                            RGB(255, 255, 255), RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),
                            RGB(26, 235, 255)};
static_assert(std::size(kSchemeIndex) == std::size(kScheme));
} // namespace

HighContrastScheme::HighContrastScheme() {
    // Must run before SetSysColors, and in the table's order, because the destructor hands saved_
    // back against the same indexes.
    for (int i : kSchemeIndex) saved_.push_back(GetSysColor(i));
    SetSysColors(static_cast<int>(std::size(kSchemeIndex)), kSchemeIndex, kScheme);
}

HighContrastScheme::~HighContrastScheme() {
    SetSysColors(static_cast<int>(std::size(kSchemeIndex)), kSchemeIndex, saved_.data());
}

HWND Taskbar() {
    return FindWindowW(L"Shell_TrayWnd", nullptr);
}

// Each button's id is the handle of the window it stands for.
std::vector<TaskbarButton> VisibleTaskbarButtons(HWND taskbar) {
    std::vector<TaskbarButton> buttons;
    // Visits direct children only, so buttons nested deeper are not found.
    for (HWND c = GetWindow(taskbar, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = L"";
        GetClassNameW(c, cls, 32);
        if (!IsWindowVisible(c) || _wcsicmp(cls, L"Button") != 0) continue;
        buttons.push_back({reinterpret_cast<HWND>(GetWindowLongPtrW(c, GWLP_ID)), ChildRect(c, taskbar)});
    }
    return buttons;
}

bool HasTaskbarButton(HWND taskbar, HWND window) {
    const std::vector<TaskbarButton> buttons = VisibleTaskbarButtons(taskbar);
    return std::any_of(buttons.begin(), buttons.end(), [&](const TaskbarButton& b) { return b.window == window; });
}

// The order of the arguments does not matter, as the lighter colour is put on top. Black and white
// give 1.05 / 0.05 = 21; equal colours give 1. Mid grey (128, 128, 128) has a luminance near
// 0.216, so it gives about 5.3 against black and 3.9 against white.
double Contrast(COLORREF a, COLORREF b) {
    auto lin = [](int v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto lum = [&](COLORREF c) {
        return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
    };
    double la = lum(a), lb = lum(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

std::vector<std::string> LayoutOf(HWND window) {
    std::vector<std::string> lines;
    char line[320];
    RECT w{}, c{};
    GetWindowRect(window, &w);
    GetClientRect(window, &c);
    std::snprintf(line, sizeof(line), "dpi %d window %ldx%ld client %ldx%ld", WindowDpi(window), w.right - w.left,
                  w.bottom - w.top, c.right, c.bottom);
    lines.push_back(line);
    // The callback has to be a plain function and cannot capture, so its state travels through the
    // LPARAM. The enumeration ends before this function returns, so the pointer to a local stays
    // valid.
    struct Walk {
        HWND window;
        std::vector<std::string>* lines;
    } walk{window, &lines};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM lp) -> BOOL {
            auto& walk = *reinterpret_cast<Walk*>(lp);
            wchar_t cls[64] = {};
            GetClassNameW(child, cls, 64);
            std::string name;
            for (const wchar_t* p = cls; *p; ++p) name += static_cast<char>(*p < 128 ? *p : '?');
            const RECT r = ChildRect(child, walk.window);
            // Stays 0 for a control that reports no font, as one drawing in the system font does.
            int fontHeight = 0;
            if (auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0))) {
                LOGFONTW lf{};
                if (GetObjectW(font, sizeof(lf), &lf)) fontHeight = static_cast<int>(lf.lfHeight);
            }
            std::string extra;
            auto pictureSize = [](HIMAGELIST list) {
                int x = 0, y = 0;
                if (list) ImageList_GetIconSize(list, &x, &y);
                return std::to_string(x) + "x" + std::to_string(y);
            };
            if (name == "ListBox") {
                extra = " item " + std::to_string(SendMessageW(child, LB_GETITEMHEIGHT, 0, 0));
            } else if (name == "ToolbarWindow32") {
                const LRESULT buttons = SendMessageW(child, TB_GETBUTTONSIZE, 0, 0);
                extra = " pictures " +
                        pictureSize(reinterpret_cast<HIMAGELIST>(SendMessageW(child, TB_GETIMAGELIST, 0, 0))) +
                        " button height " + std::to_string(HIWORD(buttons));
                // Each button's width: whether it shows its caption, and how wide it is.
                const auto count = static_cast<int>(SendMessageW(child, TB_BUTTONCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    // Zeroed because a hidden button gets no rectangle; it is then listed with
                    // width 0.
                    RECT b{};
                    SendMessageW(child, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
                    extra += (i ? "," : " widths ") + std::to_string(b.right - b.left);
                }
            } else if (name == "Button") {
                BUTTON_IMAGELIST bil{};
                if (SendMessageW(child, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil)) && bil.himl)
                    extra = " picture " + pictureSize(bil.himl);
            }
            char line[320];
            // Tests the child's own style bit, since IsWindowVisible would call every child hidden
            // while the form is not shown. Text beyond the buffer is cut off.
            std::snprintf(line, sizeof(line), "%s [%ld,%ld,%ld,%ld]%s font %d%s", name.c_str(), r.left, r.top, r.right,
                          r.bottom, (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) ? "" : " hidden", fontHeight,
                          extra.c_str());
            walk.lines->push_back(line);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return lines;
}

ScopedMonitorDpi::ScopedMonitorDpi(int dpi) {
    SetMonitorDpiForTesting(dpi);
}

ScopedMonitorDpi::~ScopedMonitorDpi() {
    // Passes 0, not the earlier value, so when these objects are nested the inner one's end also
    // ends the outer one's dpi.
    SetMonitorDpiForTesting(0);
}

void SendDpiChange(HWND window, int dpi, POINT topLeft, SIZE size) {
    // The system passes a rectangle of edges, not a size: (100, 50) with 300x200 becomes {100, 50,
    // 400, 250}. Being sent, not posted, the message is handled before this local goes.
    RECT suggested{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

} // namespace fwtest
