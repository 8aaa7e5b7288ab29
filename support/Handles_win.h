// Move-only owners of Win32 handles: kernel handles, GDI objects, icons, device contexts and registry
// keys, and a SelectObject guard. The one set of them: the Win32 code of every layer uses these.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace win {

// A move-only owner of one handle, closed by Close.
template <class H, class Close> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : h_(handle) {}
    ~UniqueHandle() { Reset(); }
    // The source is left null, so its destructor closes nothing and one owner remains.
    UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        // The source is emptied before the handle held here is closed, so two owners never hold
        // the same one.
        if (this != &o) Reset(std::exchange(o.h_, nullptr));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    H Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Closes the held handle before storing the new one, so the argument must not be the handle
    // already held. Without an argument it just closes early.
    void Reset(H handle = nullptr) {
        if (h_) Close()(h_);
        h_ = handle;
    }
    // Gives up ownership without closing; the caller must close the result.
    H Release() { return std::exchange(h_, nullptr); }

private:
    H h_ = nullptr;
};

struct CloseKernelHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
// GDI does not delete a pen or brush that is still selected into a DC, so a SelectGuard using the
// object has to end before its owner does.
struct DeleteGdiObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DestroyIconHandle {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct CloseRegistryKey {
    void operator()(HKEY h) const { RegCloseKey(h); }
};

// CloseHandle; INVALID_HANDLE_VALUE (what failed file functions return) counts as none.
class KernelHandle : public UniqueHandle<HANDLE, CloseKernelHandle> {
public:
    KernelHandle() = default;
    // CreateFileW fails with INVALID_HANDLE_VALUE but OpenProcess with null; folding both into
    // null lets one bool test serve either. The inherited Reset stores its argument unconverted.
    explicit KernelHandle(HANDLE h) : UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
};

template <class H> using GdiObject = UniqueHandle<H, DeleteGdiObject>;
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;
using Icon = UniqueHandle<HICON, DestroyIconHandle>;

// GetDC / ReleaseDC (or GetWindowDC with whole = true).
class WindowDC {
public:
    explicit WindowDC(HWND window, bool whole = false)
        : hwnd_(window), dc_(whole ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// Owns a DC it created, hence DeleteDC instead of ReleaseDC. Null means compatible with the
// screen. A new memory DC holds a 1 by 1 monochrome bitmap, so a real bitmap must be selected
// before drawing.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatible = nullptr) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

class PaintDC {
public:
    explicit PaintDC(HWND window) : hwnd_(window) { dc_ = BeginPaint(window, &ps_); }
    ~PaintDC() { EndPaint(hwnd_, &ps_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// Selects an object into a DC for the guard's lifetime.
class SelectGuard {
public:
    // A null object or a failed selection leaves old_ null, and the destructor then restores
    // nothing. Declare the guard after the DC and the object, so that it is destroyed first;
    // nested guards unwind in reverse order.
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectGuard() {
        if (old_) SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A registry key opened for reading; a key that cannot be opened reads as empty.
class RegistryKey {
public:
    RegistryKey(HKEY root, const wchar_t* path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) handle_.Reset(key);
    }

    std::optional<DWORD> Number(const wchar_t* name) const {
        // The size passed in caps the value at four bytes; larger data makes the query fail.
        // Shorter data of another type gets through the call and is refused by the type check.
        DWORD value = 0, size = sizeof(value), type = 0;
        if (!handle_ ||
            RegQueryValueExW(handle_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return std::nullopt;
        return value;
    }
    std::wstring Text(const wchar_t* name) const {
        wchar_t buffer[256];
        // One character is held back because registry strings may be stored without a terminator.
        // That leaves 255 characters; a longer text makes the query fail and reads as empty.
        DWORD size = sizeof(buffer) - sizeof(wchar_t), type = 0;
        if (!handle_ ||
            RegQueryValueExW(handle_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return {};
        // The size comes back in bytes: an unterminated "ab" gives 4, so the terminator goes to
        // index 2. Variables in a REG_EXPAND_SZ text stay unexpanded.
        buffer[size / sizeof(wchar_t)] = L'\0';
        return buffer;
    }

private:
    UniqueHandle<HKEY, CloseRegistryKey> handle_;
};

} // namespace win
