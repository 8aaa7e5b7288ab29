/*
 * Puts a colour look on live windows. TakeLook registers a top-level window with a scope and
 * subclasses it, and ApplyToForm then recolours it and every descendant, subclassing those too.
 * From then on LookProc sees their messages, finds the root's entry and through its scope the
 * look, and answers colour requests, paints the control itself or lets the system do it. Entries
 * hold the scope and not the colours, so choosing another skin or style swaps one pointer and
 * applies the forms again. The shared state is plain static data without a lock, so calls belong
 * on the thread that owns the windows.
 */
#include "framework/Look_win.h"

#include "framework/Controls_win.h"
#include "framework/Form_win.h"
#include "framework/Subclass_win.h"
#include "framework/ToolBar_win.h"
#include "support/AppError.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace fw {

namespace {

constexpr UINT_PTR kLookSubclassId = 0x4C6F6F6B; // one subclass per window, whatever its kind

// Travels as the subclass reference value, hence the underlying type, and LookProc casts it back.
// It is worked out when the look is applied, not per message, so a change of a button's type style
// counts from the next pass.
enum class Kind : DWORD_PTR {
    Form,
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    OwnerDrawButton,
    Edit,
    ComboList, // a drop-down list: the box shows the chosen item
    ComboEdit, // a drop-down with an edit part
    UpDown,
    TrackBar,
    ListBox,
    ToolBar,
    Other,
};

// What is kept per top-level window. A scope of None leaves the window subclassed but lets its
// messages through; darkFrame is the state the title bar was last given, so it is set again only
// on a change.
struct FormEntry {
    LookScope scope = LookScope::None;
    bool darkFrame = false;
};

// The colour the program chose and the one the look put in its place. known stays false until the
// first reading, because 0 is a valid colour and can't mark an empty entry.
struct Memory {
    Color designed = 0, applied = 0;
    bool known = false;
};

// skin serves the Client scope and style the Full one. Both point at entries of LookByName and are
// never null, since an unknown name gives the plain look. ApplyToForm works on a reference into
// forms, which a std::map keeps valid while other entries are added.
struct State {
    const LookInfo* skin = &LookByName(looks::Office2019Colorful);
    const LookInfo* style = &LookByName(looks::Windows);
    std::map<HWND, FormEntry> forms;
    std::map<std::pair<HWND, int>, Memory> memory; // designed colours of forms and controls
    std::set<HWND> darkScrollBars;
    HWND hot = nullptr;
    bool hotTracked = false; // the leave notice of the hot control is asked for
    bool dialogsStyled = false;
};

// Built on the first call, because the defaults read the name strings and the table behind
// LookByName, which must exist by then.
State& S() {
    static State state;
    return state;
}

// One Look for each LookInfo, told apart by address and kept to the end of the program. Handing
// out references, and keeping them while a message is handled, relies on this: a change of skin
// selects another Look and destroys none.
const Look& LookOf(const LookInfo& info) {
    static std::map<const LookInfo*, std::unique_ptr<Look>> looks;
    auto& l = looks[&info];
    if (!l) l = std::make_unique<Look>(info);
    return *l;
}

std::wstring ClassOf(HWND h) {
    // If the call fails the name stays empty, which matches no class, and KindOf answers Other.
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

Kind KindOf(HWND h) {
    std::wstring cls = ClassOf(h);
    LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), WC_BUTTONW) == 0) {
        // The button type is a number in the low bits, not a set of flags: BS_CHECKBOX is 2 and
        // BS_AUTOCHECKBOX 3, so testing single bits would confuse them. Mask first, then compare
        // whole values.
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return Kind::PushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return Kind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Kind::RadioButton;
        case BS_GROUPBOX:
            return Kind::GroupBox;
        case BS_OWNERDRAW:
            return Kind::OwnerDrawButton;
        default:
            return Kind::Other;
        }
    }
    if (_wcsicmp(cls.c_str(), WC_EDITW) == 0) return Kind::Edit;
    // The low two bits hold the combo type: 1 simple, 2 drop-down, 3 drop-down list. Only 3 lacks
    // an edit part, so 1 and 2 both become ComboEdit.
    if (_wcsicmp(cls.c_str(), WC_COMBOBOXW) == 0)
        return (style & 3) == CBS_DROPDOWNLIST ? Kind::ComboList : Kind::ComboEdit;
    if (_wcsicmp(cls.c_str(), UPDOWN_CLASSW) == 0) return Kind::UpDown;
    if (_wcsicmp(cls.c_str(), TRACKBAR_CLASSW) == 0) return Kind::TrackBar;
    if (_wcsicmp(cls.c_str(), WC_LISTBOXW) == 0) return Kind::ListBox;
    if (_wcsicmp(cls.c_str(), TOOLBARCLASSNAMEW) == 0) return Kind::ToolBar;
    return Kind::Other;
}

// GA_ROOT follows parents, not owners, so a dialog owned by a form is its own root and needs its
// own entry. A window without a root stands for itself.
HWND FormOf(HWND h) {
    HWND root = GetAncestor(h, GA_ROOT);
    return root ? root : h;
}

// Gives the colour to map from. A label designed in the system's window text is stored on the
// first pass; the dark look then sets its own text colour and records it with Applied. On the next
// pass the current colour equals the applied one, so the stored design is returned. Mapping the
// current colour instead would stick at the first look, as MapLookColor leaves colours that are
// not system ones alone.
Color Designed(HWND h, int slot, Color current) {
    Memory& m = S().memory[{h, slot}];
    // A colour the program set after the look's own is the new design.
    if (!m.known || current != m.applied) {
        m.designed = current;
        m.known = true;
    }
    return m.designed;
}

// Completes the pair with Designed: it must get exactly the colour set on the control, or the next
// pass takes the look's own colour for a new design.
void Applied(HWND h, int slot, Color c) {
    S().memory[{h, slot}].applied = c;
}

// Runs when a window is destroyed. Windows reuses handle values, so a later window could otherwise
// inherit these colours. The keys sort by window first and the slots start at 0, so all entries of
// h lie together from lower_bound on.
void Forget(HWND h) {
    auto& m = S().memory;
    for (auto it = m.lower_bound({h, 0}); it != m.end() && it->first.first == h;) it = m.erase(it);
    S().darkScrollBars.erase(h);
    if (S().hot == h) S().hot = nullptr;
}

// ---- the system's dark-mode support (Windows 10 and later; nothing under Wine)

// uxtheme is loaded when a look first needs it, not with the program.
HRESULT SetTheme(HWND h, const wchar_t* app, const wchar_t* ids) {
    using Fn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    // Looked up once. The library is never freed because the pointer into it is kept; a missing
    // library or entry is remembered as null and every call then gives E_NOTIMPL.
    static Fn set = [] {
        HMODULE ux = LoadLibraryW(L"uxtheme.dll");
        return ux ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(ux, "SetWindowTheme"))) : nullptr;
    }();
    return set ? set(h, app, ids) : E_NOTIMPL;
}

// Wine's ntdll exports this name and the one of Windows does not. The library is loaded in every
// process, so its handle can be asked for without loading it.
bool UnderWine() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

void SetDarkTitleBar(HWND h, bool dark) {
    if (!IsWin10OrLater()) return;
    using Fn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static Fn set = [] {
        HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))
                   : nullptr;
    }();
    if (!set) return;
    BOOL on = dark ? TRUE : FALSE;
    // DWMWA_USE_IMMERSIVE_DARK_MODE is 20 since Windows 10 20H1; earlier builds knew it as 19.
    if (FAILED(set(h, 20, &on, sizeof(on)))) set(h, 19, &on, sizeof(on));
}

// Undocumented uxtheme entries (by ordinal) that let Explorer's dark scroll bars and menus show in
// a program; only on real Windows 10 1809 and later, where they have these meanings.
enum class AppMode { Default = 0, AllowDark = 1, ForceDark = 2, ForceLight = 3 };

// RtlGetVersion is asked because it reports the real version whatever the program's manifest
// declares. It returns 0 on success, and builds from 18362 on pass.
bool DarkModeEntriesUsable() {
    if (!IsWin10OrLater() || UnderWine()) return false;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto get = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    return get && get(&v) == 0 && v.dwBuildNumber >= 18362;
}

// Sets the mode for the whole process, not for one window. The entry has no exported name, so
// MAKEINTRESOURCEA passes its ordinal where a name would go. The check of the system runs once and
// its answer is kept.
void SetAppMode(AppMode mode) {
    static const bool usable = DarkModeEntriesUsable();
    if (!usable) return;
    using Fn = int(WINAPI*)(int);
    static Fn set = [] {
        HMODULE ux = LoadLibraryW(L"uxtheme.dll");
        return ux ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(ux, MAKEINTRESOURCEA(135))))
                  : nullptr;
    }();
    if (set) set(static_cast<int>(mode));
}

// The counterpart of SetAppMode for a single window; both are silent where the entries can't be
// used.
void AllowDarkWindow(HWND h, bool dark) {
    static const bool usable = DarkModeEntriesUsable();
    if (!usable) return;
    using Fn = BOOL(WINAPI*)(HWND, BOOL);
    static Fn allow = [] {
        HMODULE ux = LoadLibraryW(L"uxtheme.dll");
        return ux ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(ux, MAKEINTRESOURCEA(133))))
                  : nullptr;
    }();
    if (allow) allow(h, dark ? TRUE : FALSE);
}

// The set remembers which windows were made dark. One that never was is left with the theme it
// has, and repeated passes of the look don't set the same theme again.
void SetDarkScrollBars(HWND h, bool dark) {
    if (!IsWin10OrLater()) return;
    bool now = S().darkScrollBars.count(h) != 0;
    if (now == dark) return;
    if (dark) S().darkScrollBars.insert(h);
    else S().darkScrollBars.erase(h);
    // The window must be allowed dark parts before its theme is set, as setting the theme makes it
    // read its parts anew. For a light look the null name brings back the default theme.
    AllowDarkWindow(h, dark);
    SetTheme(h, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
}

// ---- painting helpers

void Fill(HDC dc, const RECT& r, COLORREF c) {
    // The stock DC brush takes its colour from the DC, so no brush has to be made or deleted for
    // each fill. The DC keeps this brush colour afterwards.
    SetDCBrushColor(dc, c);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Frame(HDC dc, const RECT& r, COLORREF c) {
    SetDCBrushColor(dc, c);
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// An arrow of a spin box or a drop-down, centred in box: 8 pixels wide at 96 dpi, scaled to the
// window's dpi, as far as the box allows.
void Triangle(HWND window, HDC dc, const RECT& box, bool up, COLORREF c) {
    const int designed = ScaleValueAt(8, WindowDpi(window));
    // The height is half the width, so the box's height allows twice as much width. At 96 dpi a
    // box 16 wide and 10 high gives min(8, 14, 18) = 8 and a height of 4; one only 8 wide gives 6
    // and 3. The lower limits of 3 and 2 keep an arrow visible in a tiny box.
    int w = std::max(3, std::min({designed, static_cast<int>(box.right - box.left) - 2,
                                  static_cast<int>(box.bottom - box.top) * 2 - 2}));
    int h = std::max(2, w / 2);
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    POINT pts[3];
    if (up) {
        pts[0] = {cx - w / 2, cy + h / 2};
        pts[1] = {cx + w / 2, cy + h / 2};
        // Halving loses the odd pixel, which the tip gets back: with h = 3 the base lies at cy + 1
        // and the tip at cy - 2, three apart; with h = 4 they lie at cy + 2 and cy - 2.
        pts[2] = {cx, cy - h / 2 - (h & 1)};
    } else {
        pts[0] = {cx - w / 2, cy - h / 2};
        pts[1] = {cx + w / 2, cy - h / 2};
        pts[2] = {cx, cy + h / 2 + (h & 1)};
    }
    // Polygon outlines with the pen and fills with the brush, so both need the colour or the edge
    // would differ from the inside.
    SetDCBrushColor(dc, c);
    SetDCPenColor(dc, c);
    SelectGuard brush(dc, GetStockObject(DC_BRUSH));
    SelectGuard pen(dc, GetStockObject(DC_PEN));
    Polygon(dc, pts, 3);
}

// Windows hides the underlines of access keys until the keyboard is used. The painters turn this
// into DT_HIDEPREFIX, which still removes the ampersand but draws no line.
bool HidesAccelerators(HWND h) {
    return (SendMessageW(h, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
}

bool HidesFocus(HWND h) {
    return (SendMessageW(h, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

// One buffer for all controls, as they are painted one after another. A painter running inside
// Buffered must not start another Buffered call, which would draw over the unfinished picture.
OffscreenBitmap& Buffer() {
    static OffscreenBitmap buffer;
    return buffer;
}

// Paints through an off-screen buffer, so the control never shows half its look.
template <class Paint> void Buffered(HWND h, HDC target, Paint paint) {
    RECT rc;
    GetClientRect(h, &rc);
    if (rc.right <= 0 || rc.bottom <= 0) return;
    OffscreenBitmap& b = Buffer();
    b.EnsureSize(rc.right, rc.bottom);
    // The font, clipping and colours set for one control are undone by RestoreDC, so they don't
    // leak into the next one using the shared buffer.
    int saved = SaveDC(b.DC());
    // The buffer only grows and may be larger than this control; the clip keeps painters within
    // the control's own size.
    IntersectClipRect(b.DC(), 0, 0, rc.right, rc.bottom);
    // A control that was never given a font answers null and would then be drawn in whatever font
    // the DC holds, so the default one is selected.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    SelectObject(b.DC(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(b.DC(), TRANSPARENT);
    paint(b.DC(), rc);
    RestoreDC(b.DC(), saved);
    BitBlt(target, 0, 0, rc.right, rc.bottom, b.DC(), 0, 0, SRCCOPY);
}

// Lays the ground for controls that don't fill their whole rectangle. A framework window can have
// its real parent painted beneath it; for another's window the look's flat face is the nearest
// match.
void ParentBackground(HWND h, HDC dc, const Look& look) {
    if (Window* w = Window::FromHandle(h); w && w->Handle() == h) {
        w->PaintParentBackground(dc);
        return;
    }
    RECT rc;
    GetClientRect(h, &rc);
    Fill(dc, rc, look.Face());
}

bool IsHot(HWND h) {
    return S().hot == h;
}

void PaintPushButton(HWND h, HDC dc, const RECT& rc, const Look& look) {
    const LookColors& c = look.Colors();
    ParentBackground(h, dc, look);
    LRESULT state = SendMessageW(h, BM_GETSTATE, 0, 0);
    bool enabled = IsWindowEnabled(h) != FALSE;
    bool pushed = (state & BST_PUSHED) != 0;
    bool focused = GetFocus() == h;
    bool isDefault = (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // The order of the tests is the precedence: disabled beats pressed, and pressed beats hot.
    COLORREF face = look.Resolve(!enabled ? c.buttonFace : pushed ? c.buttonPressed : IsHot(h) ? c.buttonHot : c.buttonFace);
    Fill(dc, rc, face);
    Frame(dc, rc, look.Resolve(enabled && (focused || isDefault) ? c.accent : c.buttonBorder));
    // A second frame inside the first makes the focused button's border two pixels thick, while a
    // default button without the focus keeps one. It is left out while the window hides focus
    // marks.
    if (enabled && focused && !HidesFocus(h)) {
        RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
        Frame(dc, inner, look.Resolve(c.accent));
    }
    // The buffer needs room for the terminating zero, which must not stay in the string. For "OK"
    // it is 3 long and is cut to the 2 characters copied. The copied count decides, because the
    // length asked for beforehand may be larger than the real one.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    RECT textRect = rc;
    BUTTON_IMAGELIST bil{};
    if (SendMessageW(h, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil)) && bil.himl) {
        int iw = 0, ih = 0;
        ImageList_GetIconSize(bil.himl, &iw, &ih);
        // A picture alone is centred. With text it stands at the left after the list's margin and
        // a small gap, and the text is then centred in the space that remains.
        int x = text.empty() ? (rc.right - iw) / 2 : rc.left + bil.margin.left + ScaleValue(3, h);
        int y = (rc.bottom - ih) / 2 + (pushed ? 1 : 0);
        // Picture 0 is used for every state; a disabled button blends it half with what lies
        // beneath.
        ImageList_DrawEx(bil.himl, 0, dc, x, y, iw, ih, CLR_NONE, CLR_NONE,
                         enabled ? ILD_TRANSPARENT : (ILD_TRANSPARENT | ILD_BLEND50));
        textRect.left = x + iw;
    }
    if (pushed) OffsetRect(&textRect, 1, 1);
    SetTextColor(dc, look.Resolve(enabled ? c.buttonText : c.disabledText));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | (HidesAccelerators(h) ? DT_HIDEPREFIX : 0));
}

void PaintCheck(HWND h, HDC dc, const RECT& rc, const Look& look, bool radio) {
    const LookColors& c = look.Colors();
    ParentBackground(h, dc, look);
    bool enabled = IsWindowEnabled(h) != FALSE;
    LRESULT check = SendMessageW(h, BM_GETCHECK, 0, 0);
    LRESULT state = SendMessageW(h, BM_GETSTATE, 0, 0);
    // The mark is 13 pixels at 96 dpi and centred in the height: a control 17 high has it 2 pixels
    // from the top.
    int s = ScaleValue(13, h);
    int top = (rc.bottom - rc.top - s) / 2;
    RECT box{rc.left, top, rc.left + s, top + s};
    bool hot = enabled && (IsHot(h) || (state & BST_PUSHED));
    COLORREF frame = look.Resolve(!enabled ? c.disabledText : hot ? c.accent : c.buttonBorder);
    COLORREF inside = look.Resolve(!enabled ? c.face : (state & BST_PUSHED) ? c.buttonPressed : c.content);
    COLORREF mark = look.Resolve(enabled ? c.accent : c.disabledText);
    if (radio) {
        SetDCBrushColor(dc, inside);
        SetDCPenColor(dc, frame);
        SelectGuard b(dc, GetStockObject(DC_BRUSH));
        SelectGuard p(dc, GetStockObject(DC_PEN));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        if (check == BST_CHECKED) {
            // The dot is inset by a quarter of the circle: with s = 13, d is 3 and the dot 7 wide.
            // The stock brush and pen are still selected, so changing the DC's colours is enough
            // for the second ellipse.
            int d = std::max(2, s / 4);
            SetDCBrushColor(dc, mark);
            SetDCPenColor(dc, mark);
            Ellipse(dc, box.left + d, box.top + d, box.right - d, box.bottom - d);
        }
    } else {
        // A checked box is filled with the mark colour and the tick drawn on it in the content
        // colour; an unchecked one shows the inside colour. The third state puts a smaller square
        // on that inside.
        Fill(dc, box, check == BST_CHECKED ? mark : inside);
        Frame(dc, box, check == BST_CHECKED ? mark : frame);
        if (check == BST_CHECKED)
            DrawGlyph(dc, Rect{box.left, box.top, box.right, box.bottom}, Glyph::Check, look.Resolve(c.content));
        else if (check == BST_INDETERMINATE) {
            RECT inner{box.left + s / 4, box.top + s / 4, box.right - s / 4, box.bottom - s / 4};
            Fill(dc, inner, mark);
        }
    }
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    RECT t{box.right + ScaleValue(4, h), rc.top, rc.right, rc.bottom};
    bool multi = (GetWindowLongPtrW(h, GWL_STYLE) & BS_MULTILINE) != 0;
    UINT flags = (multi ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) | (HidesAccelerators(h) ? DT_HIDEPREFIX : 0);
    if (multi) {
        // DT_VCENTER works for single lines only, so wrapped text is measured and centred by hand.
        // Text 26 high in a control of 40 starts at 7; text taller than the control starts at its
        // top instead of above it.
        RECT calc = t;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, flags | DT_CALCRECT);
        int hgt = calc.bottom - calc.top;
        t.top = std::max(rc.top, (rc.bottom - hgt) / 2);
    }
    SetTextColor(dc, look.Resolve(enabled ? c.text : c.disabledText));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, flags);
    if (GetFocus() == h && !HidesFocus(h) && !text.empty()) {
        RECT f = t;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &f, flags | DT_CALCRECT);
        // The measured rectangle is moved to the centred line whatever top it came with:
        // subtracting f.top first brings it to 0. Wrapped text was placed above and needs no move.
        if (!multi) OffsetRect(&f, 0, (rc.bottom - rc.top - (f.bottom - f.top)) / 2 - f.top + rc.top);
        InflateRect(&f, 1, 1);
        SetTextColor(dc, look.Resolve(c.text));
        SetBkColor(dc, look.Resolve(c.face));
        DrawFocusRect(dc, &f);
    }
}

void PaintGroupBox(HWND h, HDC dc, const RECT& rc, const Look& look) {
    const LookColors& c = look.Colors();
    ParentBackground(h, dc, look);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // The frame's top edge runs through the middle of the caption: with a text height of 16 it
    // starts 8 pixels down.
    RECT frame{rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom};
    RECT t{rc.left + ScaleValue(8, h), rc.top, rc.right - ScaleValue(8, h), rc.top + tm.tmHeight};
    if (!text.empty()) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_CALCRECT);
        t.left -= 2;
        t.right += 2;
        int saved = SaveDC(dc);
        // The frame is drawn with the caption's area cut out, two pixels wider on each side, so
        // the line breaks there and the parent's background shows behind the text. The clip must
        // be restored before the caption is drawn, or the caption would be cut away too.
        ExcludeClipRect(dc, t.left, t.top, t.right, t.bottom);
        Frame(dc, frame, look.Resolve(c.groupLine));
        RestoreDC(dc, saved);
        t.left += 2;
        SetTextColor(dc, look.Resolve(IsWindowEnabled(h) ? c.text : c.disabledText));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t,
                  DT_SINGLELINE | (HidesAccelerators(h) ? DT_HIDEPREFIX : 0));
    } else {
        Frame(dc, frame, look.Resolve(c.groupLine));
    }
}

void PaintComboBox(HWND h, HDC dc, const RECT& rc, const Look& look, bool list) {
    const LookColors& c = look.Colors();
    bool enabled = IsWindowEnabled(h) != FALSE;
    bool focused = GetFocus() == h;
    Fill(dc, rc, look.Resolve(enabled ? c.content : c.face));
    Frame(dc, rc, look.Resolve(enabled && (IsHot(h) || focused) ? c.accent : c.border));
    int bw = GetSystemMetrics(SM_CXVSCROLL);
    RECT arrow{rc.right - bw, rc.top + 1, rc.right - 1, rc.bottom - 1};
    Triangle(h, dc, arrow, false, look.Resolve(enabled ? c.contentText : c.disabledText));
    // A combo box with an edit part needs only the frame and arrow from here; its text belongs to
    // the edit window.
    if (!list) return;
    RECT t{rc.left + 2, rc.top + 2, arrow.left - 1, rc.bottom - 2};
    bool dropped = SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // The highlight shows the focus on a closed box. While the list is open the selection is shown
    // there, and the box is painted plain.
    if (enabled && focused && !dropped) {
        Fill(dc, t, look.Resolve(c.highlight));
        SetTextColor(dc, look.Resolve(c.highlightText));
    } else {
        SetTextColor(dc, look.Resolve(enabled ? c.contentText : c.disabledText));
    }
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    RECT tt = t;
    // DT_NOPREFIX below, because this is an item's text and not a caption: an ampersand in it is
    // shown as it is.
    tt.left += ScaleValue(2, h);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tt,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintUpDown(HWND h, HDC dc, const RECT& rc, const Look& look) {
    const LookColors& c = look.Colors();
    bool enabled = IsWindowEnabled(h) != FALSE;
    // The messages that lead here don't say which half is meant, so the pointer's position is read
    // at the time of painting. LookProc therefore repaints a spin box on every move, not only on
    // entering it.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(h, &cursor);
    bool pressed = GetCapture() == h && GetKeyState(VK_LBUTTON) < 0;
    // An odd height gives the lower half the extra pixel: 21 is split into 10 and 11.
    int mid = (rc.top + rc.bottom) / 2;
    RECT halves[2] = {{rc.left, rc.top, rc.right, mid}, {rc.left, mid, rc.right, rc.bottom}};
    for (int i = 0; i < 2; ++i) {
        bool under = PtInRect(&halves[i], cursor) != FALSE;
        Color face = !enabled ? c.buttonFace : under && pressed ? c.buttonPressed : under && IsHot(h) ? c.buttonHot
                                                                                                     : c.buttonFace;
        Fill(dc, halves[i], look.Resolve(face));
        Frame(dc, halves[i], look.Resolve(c.buttonBorder));
        RECT inner = halves[i];
        InflateRect(&inner, -2, -1);
        Triangle(h, dc, inner, i == 0, look.Resolve(enabled ? c.buttonText : c.disabledText));
    }
}

void PaintTrackBar(HWND h, HDC dc, const RECT&, const Look& look) {
    const LookColors& c = look.Colors();
    ParentBackground(h, dc, look);
    bool enabled = IsWindowEnabled(h) != FALSE;
    RECT channel{}, thumb{};
    // The channel and thumb come from the control, which still does the moving and dragging; the
    // painting only follows its geometry.
    SendMessageW(h, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageW(h, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    int cy = (channel.top + channel.bottom) / 2;
    RECT line{channel.left, cy - 2, channel.right, cy + 2};
    Fill(dc, line, look.Resolve(c.border));
    // The accent part ends at the thumb's middle, where the thumb, drawn later, covers its end.
    RECT done{channel.left, cy - 2, (thumb.left + thumb.right) / 2, cy + 2};
    if (enabled) Fill(dc, done, look.Resolve(c.accent));
    if (!(GetWindowLongPtrW(h, GWL_STYLE) & TBS_NOTICKS)) {
        int n = static_cast<int>(SendMessageW(h, TBM_GETNUMTICS, 0, 0));
        // The count includes the ticks at both ends, but positions can be asked only for those
        // between. A range of 0 to 10 with a tick at every value counts 11 and has 9 to ask for; a
        // negative answer means there is no position.
        for (int i = 0; i < n - 2; ++i) {
            int x = static_cast<int>(SendMessageW(h, TBM_GETTICPOS, static_cast<WPARAM>(i), 0));
            if (x < 0) continue;
            RECT tick{x, thumb.bottom + 1, x + 1, thumb.bottom + 4};
            Fill(dc, tick, look.Resolve(c.disabledText));
        }
    }
    Color thumbColor = !enabled ? c.disabledText : (IsHot(h) || GetCapture() == h) ? c.text : c.accent;
    Fill(dc, thumb, look.Resolve(thumbColor));
    if (GetFocus() == h && !HidesFocus(h)) Frame(dc, thumb, look.Resolve(c.text));
}

// The two-pixel client edge of edits and lists in the look.
void PaintClientEdge(HWND h, const Look& look, Color inner) {
    if (!(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) return;
    WindowDC dc(h, true);
    RECT wr;
    GetWindowRect(h, &wr);
    // A window DC starts at the window's corner, so the screen rectangle is reduced to its size at
    // 0, 0. The outer pixel takes the border or focus colour, the inner one blends into the
    // content.
    RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
    bool focused = GetFocus() == h;
    Frame(dc.Get(), r, look.Resolve(focused ? look.Colors().accent : look.Colors().border));
    InflateRect(&r, -1, -1);
    Frame(dc.Get(), r, look.Resolve(inner));
}

// The messages after which a control of the system has painted itself again (outside WM_PAINT).
bool RepaintsItself(Kind kind, UINT msg) {
    // LookProc lets the system handle these and then paints over the result at once. A message
    // left out would leave the system's light drawing on the screen until the next WM_PAINT.
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CAPTURECHANGED:
    case WM_UPDATEUISTATE:
    case WM_CHANGEUISTATE:
        return true;
    case BM_SETSTATE:
    case BM_SETCHECK:
    case BM_SETSTYLE:
    case BM_CLICK:
        return kind == Kind::PushButton || kind == Kind::CheckBox || kind == Kind::RadioButton;
    // A drop-down changes its shown item by the wheel, typed characters and its list's
    // notifications, so these count for combo boxes only.
    case CB_SETCURSEL:
    case CB_SHOWDROPDOWN:
    case WM_COMMAND: // the drop-down list's notifications
    case WM_MOUSEWHEEL:
    case WM_CHAR:
        return kind == Kind::ComboList || kind == Kind::ComboEdit;
    default:
        return false;
    }
}

// Must agree with the branches of PaintKind: a kind listed here without a painter there would get
// the buffer's old contents copied onto it.
bool PaintsItself(Kind kind) {
    switch (kind) {
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::GroupBox:
    case Kind::ComboList:
    case Kind::ComboEdit:
    case Kind::UpDown:
    case Kind::TrackBar:
        return true;
    default:
        return false;
    }
}

void PaintKind(HWND h, Kind kind, HDC target, const Look& look) {
    if (kind == Kind::ComboEdit) {
        // Around the edit part, which paints itself in the look's edit colours.
        RECT rc;
        GetClientRect(h, &rc);
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        int saved = SaveDC(target);
        if (GetComboBoxInfo(h, &info) && info.hwndItem) {
            RECT item;
            GetWindowRect(info.hwndItem, &item);
            // The edit's rectangle comes in screen coordinates and the DC is in those of the combo
            // box. Cutting it out keeps the fill from wiping the text, which the edit would not
            // draw again by itself.
            MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&item), 2);
            ExcludeClipRect(target, item.left, item.top, item.right, item.bottom);
        }
        PaintComboBox(h, target, rc, look, false);
        RestoreDC(target, saved);
        return;
    }
    Buffered(h, target, [&](HDC dc, const RECT& rc) {
        switch (kind) {
        case Kind::PushButton:
            PaintPushButton(h, dc, rc, look);
            break;
        case Kind::CheckBox:
            PaintCheck(h, dc, rc, look, false);
            break;
        case Kind::RadioButton:
            PaintCheck(h, dc, rc, look, true);
            break;
        case Kind::GroupBox:
            PaintGroupBox(h, dc, rc, look);
            break;
        case Kind::ComboList:
            PaintComboBox(h, dc, rc, look, true);
            break;
        case Kind::UpDown:
            PaintUpDown(h, dc, rc, look);
            break;
        case Kind::TrackBar:
            PaintTrackBar(h, dc, rc, look);
            break;
        default:
            break;
        }
    });
}

// Used outside WM_PAINT, after the system has already drawn. It paints the whole client area, so
// the pending update is dropped; otherwise a WM_PAINT would follow and do the work twice.
void PaintNow(HWND h, Kind kind, const Look& look) {
    if (!IsWindowVisible(h)) return;
    WindowDC dc(h);
    PaintKind(h, kind, dc.Get(), look);
    ValidateRect(h, nullptr);
}

// Colours of the children's backgrounds and texts, answered by the parent.
bool CtlColor(HWND parent, UINT msg, WPARAM wp, LPARAM lp, const Look& look, LRESULT& result) {
    HDC dc = reinterpret_cast<HDC>(wp);
    HWND child = reinterpret_cast<HWND>(lp);
    const LookColors& c = look.Colors();
    Window* w = Window::FromHandle(child);
    Kind kind = KindOf(child);
    // The text background and the brush get the same colour, so no boxes show behind the letters.
    // The brush remains the look's, and whoever receives it must not delete it.
    auto answer = [&](Color back, Color text) {
        COLORREF b = look.Resolve(back);
        SetTextColor(dc, look.Resolve(text));
        SetBkColor(dc, b);
        result = reinterpret_cast<LRESULT>(look.BrushOf(b));
        return true;
    };
    switch (msg) {
    case WM_CTLCOLOREDIT:
        return answer(c.content, c.contentText);
    case WM_CTLCOLORLISTBOX:
        // Answering false passes the message on, so the list's own colours apply; ApplyToControl
        // has already mapped those.
        if (dynamic_cast<ListBox*>(w)) return false; // a list of the program's colours
        return answer(c.content, c.contentText);
    case WM_CTLCOLORSTATIC:
        if (kind == Kind::Edit) // read-only or disabled
            return answer(IsWindowEnabled(child) ? c.content : c.face,
                          IsWindowEnabled(child) ? c.contentText : c.disabledText);
        [[fallthrough]];
    case WM_CTLCOLORBTN:
        // A window of another's (a system dialog) gets the look's face; ours keep their own
        // background brush (the program may answer for its parts) and get the look's text colour.
        if (!Window::FromHandle(parent) && !look.Native())
            return answer(c.face, IsWindowEnabled(child) ? c.text : c.disabledText);
        // The text colour is set on the DC before the message goes on, so a later handler that
        // supplies the brush can still change it.
        SetTextColor(dc, look.Resolve(IsWindowEnabled(child) ? c.text : c.disabledText));
        return false;
    case WM_CTLCOLORDLG:
        if (Window::FromHandle(parent) || look.Native()) return false;
        return answer(c.face, c.text);
    default:
        return false;
    }
}

LRESULT CALLBACK LookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref);

void Subclass(HWND h, Kind kind) {
    SetSubclass(h, LookProc, kLookSubclassId, static_cast<DWORD_PTR>(kind));
}

void ApplyToControl(HWND child, const Look& look) {
    Kind kind = KindOf(child);
    Subclass(child, kind);
    Window* w = Window::FromHandle(child);
    bool own = w && w->Handle() == child;
    if (own) {
        if (auto* label = dynamic_cast<Label*>(w)) {
            // Each kind below takes the same steps: find the designed colour, map it, set it and
            // record what was set. A control holds one such colour, hence slot 0.
            Color c = MapLookColor(look.Info(), Designed(child, 0, label->FontColor()));
            label->SetFontColor(c);
            Applied(child, 0, c);
        } else if (auto* shape = dynamic_cast<Shape*>(w)) {
            Color pen = MapLookColor(look.Info(), Designed(child, 0, shape->PenColor()));
            shape->SetPenColor(pen);
            Applied(child, 0, pen);
        } else if (auto* list = dynamic_cast<ListBox*>(w)) {
            Color c = MapLookColor(look.Info(), Designed(child, 0, list->GetColor()));
            list->SetColor(c);
            Applied(child, 0, c);
        } else if (auto* bar = dynamic_cast<ToolBar*>(w)) {
            // The plain look sets no colour of its own, so one left by an earlier look is taken
            // back.
            bar->SetColor(look.Native() ? std::nullopt : std::optional<Color>(look.Colors().toolBar));
            // A handler the program installed is kept. The look's own handler captures only the
            // window and looks up the scope and look on every draw, so it stays right after a
            // change of skin and is installed once.
            if (!bar->OnCustomDraw)
                bar->OnCustomDraw = [child](NMTBCUSTOMDRAW& draw, LRESULT& result) {
                    return PaintToolBarInLook(LookFor(LookScopeOf(child)), draw, result);
                };
        }
    }
    if (_wcsicmp(ClassOf(child).c_str(), WC_LISTVIEWW) == 0) {
        // The file list of an open or save box.
        COLORREF back = look.Resolve(look.Colors().content);
        // A list view keeps its colours itself and does not ask its parent, so they are sent to it
        // at each pass.
        ListView_SetBkColor(child, back);
        ListView_SetTextBkColor(child, back);
        ListView_SetTextColor(child, look.Resolve(look.Colors().contentText));
    }
    LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    // Only windows that can show scroll bars need the dark theme; combo boxes are included
    // whatever their style bits say.
    if ((style & (WS_VSCROLL | WS_HSCROLL)) || kind == Kind::ComboList || kind == Kind::ComboEdit)
        SetDarkScrollBars(child, look.Dark());
    // A hidden control paints in full when it shows.
    if (IsWindowVisible(child)) RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void ApplyToForm(HWND formHandle, FormEntry& entry) {
    const Look& look = LookFor(entry.scope);
    // A window that is no framework form, such as a system dialog, has no colour to set here; its
    // background is answered in LookProc.
    if (auto* form = dynamic_cast<Form*>(Window::FromHandle(formHandle))) {
        Color designed = Designed(formHandle, 0, form->GetColor());
        Color now = MapLookColor(look.Info(), designed);
        Applied(formHandle, 0, now);
        form->SetColor(now); // also anew for the same colour: a system colour may have changed
    }
    // Visits descendants of every depth, so the controls on panels are reached without a walk of
    // our own.
    EnumChildWindows(
        formHandle,
        [](HWND child, LPARAM lp) -> BOOL {
            ApplyToControl(child, *reinterpret_cast<const Look*>(lp));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    // Only the Full scope darkens the title bar. A Client form with a black skin keeps the
    // system's caption.
    bool darkFrame = entry.scope == LookScope::Full && look.Dark();
    if (darkFrame != entry.darkFrame) {
        SetDarkTitleBar(formHandle, darkFrame);
        entry.darkFrame = darkFrame;
    }
    if (IsWindowVisible(formHandle))
        RedrawWindow(formHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT CALLBACK LookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    try {
        Kind kind = static_cast<Kind>(ref);
        // Handled before the form is looked up, so windows whose form has no entry any more are
        // cleaned up as well.
        if (msg == WM_NCDESTROY) {
            RemoveSubclass(h, LookProc, kLookSubclassId);
            S().forms.erase(h);
            Forget(h);
            return DefSubclass(h, msg, wp, lp);
        }
        // The look is found through the root on every message, so controls follow a change of
        // scope or skin without being told.
        auto form = S().forms.find(FormOf(h));
        if (form == S().forms.end() || form->second.scope == LookScope::None) return DefSubclass(h, msg, wp, lp);
        const Look& look = LookFor(form->second.scope);
        if (kind == Kind::Form && (msg == WM_SYSCOLORCHANGE || msg == WM_THEMECHANGED)) {
            LRESULT r = DefSubclass(h, msg, wp, lp);
            // Common controls keep the system colours they read until they hear of the change.
            EnumChildWindows(
                h,
                [](HWND child, LPARAM m) -> BOOL {
                    SendMessageW(child, static_cast<UINT>(m), 0, 0);
                    return TRUE;
                },
                static_cast<LPARAM>(msg));
            ApplyToForm(h, form->second);
            return r;
        }
        if (kind == Kind::Form && msg == WM_SHOWWINDOW && wp) {
            // Controls made after the form took its look get it now.
            LRESULT r = DefSubclass(h, msg, wp, lp);
            // The form's own handling runs first, because it may still create controls that this
            // pass has to reach.
            ApplyToForm(h, form->second);
            return r;
        }
        switch (msg) {
        case WM_ERASEBKGND:
            // Fills the ground of a system dialog only. The framework's forms erase with the
            // colour ApplyToForm gave them.
            if (kind == Kind::Form && !look.Native() && !Window::FromHandle(h)) {
                RECT rc;
                GetClientRect(h, &rc);
                FillRect(reinterpret_cast<HDC>(wp), &rc, look.BrushOf(look.Face()));
                return 1;
            }
            break;
        case WM_NOTIFY: {
            // Tool bars of another's window (the places bar of an open box) in the look.
            auto* nm = reinterpret_cast<NMHDR*>(lp);
            // Framework tool bars are left out because they draw through their OnCustomDraw
            // handler.
            if (nm->code == NM_CUSTOMDRAW && !Window::FromHandle(nm->hwndFrom) &&
                KindOf(nm->hwndFrom) == Kind::ToolBar) {
                LRESULT result = 0;
                if (PaintToolBarInLook(look, *reinterpret_cast<NMTBCUSTOMDRAW*>(lp), result)) return result;
            }
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORBTN: {
            LRESULT result = 0;
            if (CtlColor(h, msg, wp, lp, look, result)) return result;
            return DefSubclass(h, msg, wp, lp);
        }
        default:
            break;
        }
        // The system paints the controls of light looks; dark ones are painted here. Group boxes
        // are always: the system's caption does not follow a high-contrast scheme everywhere. The
        // arrows of spin boxes and drop-downs are in every look but the plain one: the system
        // draws them at one size whatever the dpi.
        const bool arrows = kind == Kind::UpDown || kind == Kind::ComboList || kind == Kind::ComboEdit;
        // Traced for a light look other than the plain one: a push button goes to the system, a
        // spin box is painted here. In the plain look both go to the system, and a group box is
        // still painted here. In a dark look all of them come past this line.
        if (kind != Kind::GroupBox && !look.Dark() && !(arrows && !look.Native())) return DefSubclass(h, msg, wp, lp);
        // The system keeps painting the inside of these, in the colours CtlColor answers; only the
        // edge is drawn over, and after the system has drawn its own.
        if (kind == Kind::Edit || kind == Kind::ListBox) {
            if (msg == WM_NCPAINT) {
                LRESULT r = DefSubclass(h, msg, wp, lp);
                PaintClientEdge(h, look, look.Colors().content);
                return r;
            }
            // The edge shows the focus, but a change of focus alone brings no WM_NCPAINT.
            if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
                LRESULT r = DefSubclass(h, msg, wp, lp);
                PaintClientEdge(h, look, look.Colors().content);
                return r;
            }
            return DefSubclass(h, msg, wp, lp);
        }
        if (!PaintsItself(kind)) return DefSubclass(h, msg, wp, lp);
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint are needed because the message does not reach the system's
            // procedure; without them the area would stay invalid and WM_PAINT would come again
            // and again.
            HDC dc = BeginPaint(h, &ps);
            PaintKind(h, kind, dc, look);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintKind(h, kind, reinterpret_cast<HDC>(wp), look);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased. The painters cover the area themselves, and
            // erasing first would flicker.
            return 1;
        case WM_MOUSEMOVE: {
            LRESULT r = DefSubclass(h, msg, wp, lp);
            bool moved = MouseMoved();
            // The pointer has entered another control. The old one is only invalidated and paints
            // itself later, and the leave notice has to be asked for anew because it belongs to
            // one window.
            if (S().hot != h) {
                HWND old = S().hot;
                S().hot = h;
                S().hotTracked = false;
                if (old && IsWindow(old)) InvalidateRect(old, nullptr, FALSE);
                PaintNow(h, kind, look);
            } else if (kind == Kind::UpDown) {
                PaintNow(h, kind, look);
            }
            if (!S().hotTracked && moved) {
                // A leave notice is given once for each request. If the request fails the flag
                // stays false and the next move tries again.
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, h, 0};
                S().hotTracked = TrackMouseEvent(&tme) != FALSE;
            }
            return r;
        }
        case WM_MOUSELEAVE: {
            LRESULT r = DefSubclass(h, msg, wp, lp);
            // A late notice from a control that is no longer the hot one must not clear its
            // successor.
            if (S().hot == h) {
                S().hot = nullptr;
                S().hotTracked = false;
            }
            PaintNow(h, kind, look);
            return r;
        }
        default:
            break;
        }
        if (RepaintsItself(kind, msg)) {
            LRESULT r = DefSubclass(h, msg, wp, lp);
            // A click or key can run program code that closes the form, so the control may be gone
            // by now. The look is still valid, as looks are never destroyed, but the form's entry
            // may have been erased and is not used again.
            if (IsWindow(h)) PaintNow(h, kind, look);
            return r;
        }
        return DefSubclass(h, msg, wp, lp);
    } catch (...) {
        // An exception must not pass through the system's code that called this procedure, so it
        // is handled here and the message gets its normal treatment.
        HandleCurrentException();
        return DefSubclass(h, msg, wp, lp);
    }
}

void ApplyScope(LookScope scope) {
    for (auto& [h, entry] : S().forms)
        if (entry.scope == scope) ApplyToForm(h, entry);
}

} // namespace

void StyleTooltip(HWND tip, HWND owner) {
    if (!tip) return;
    // A tip is a top-level window of its own and has no entry, so the scope is taken from the
    // window it belongs to.
    const Look& look = LookFor(LookScopeOf(owner));
    // A styled tip would paint in the system style's colours; the look's need the plain painting.
    SetTheme(tip, look.Native() ? nullptr : L"", look.Native() ? nullptr : L"");
    SendMessageW(tip, TTM_SETTIPBKCOLOR, look.Resolve(look.Colors().tooltip), 0);
    SendMessageW(tip, TTM_SETTIPTEXTCOLOR, look.Resolve(look.Colors().tooltipText), 0);
}

bool PaintToolBarInLook(const Look& look, NMTBCUSTOMDRAW& draw, LRESULT& result) {
    if (look.Native()) return false;
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Asks for a notice per button. Without this answer the item stage below would never be
        // reached.
        result = CDRF_NOTIFYITEMDRAW;
        return true;
    case CDDS_ITEMPREPAINT: {
        const LookColors& c = look.Colors();
        bool enabled = !(draw.nmcd.uItemState & (CDIS_DISABLED | CDIS_GRAYED));
        draw.clrText = look.Resolve(enabled ? c.toolBarText : c.disabledText);
        draw.clrTextHighlight = look.Resolve(c.toolBarText);
        draw.clrBtnFace = look.Resolve(c.toolBar);
        draw.clrBtnHighlight = look.Resolve(c.toolBarHot);
        draw.clrHighlightHotTrack = look.Resolve(c.toolBarHot);
        draw.nStringBkMode = TRANSPARENT;
        SetTextColor(draw.nmcd.hdc, draw.clrText);
        // A disabled button is never lit, even when it is checked or under the pointer.
        bool lit = enabled && (draw.nmcd.uItemState & (CDIS_HOT | CDIS_CHECKED | CDIS_SELECTED));
        if (lit) {
            // Hot, pressed and checked buttons on the look's highlight (framed when dark).
            RECT r = draw.nmcd.rc;
            FillRect(draw.nmcd.hdc, &r, look.BrushOf(look.Resolve(c.toolBarHot)));
            if (look.Dark()) FrameRect(draw.nmcd.hdc, &r, look.BrushOf(look.Resolve(c.buttonBorder)));
        }
        // The first flag makes the tool bar use the colours filled in above; the next two stop
        // raised edges and the shift of a pressed button. The background is suppressed only for
        // lit buttons, where the tool bar would otherwise paint over the highlight just drawn.
        result = TBCDRF_USECDCOLORS | TBCDRF_NOEDGES | TBCDRF_NOOFFSET | (lit ? TBCDRF_NOBACKGROUND : 0);
        return true;
    }
    default:
        return false;
    }
}

// Takes designed colours and the look's own alike. Mapping comes first because it recognises
// system colours; what is still a system colour afterwards, as in the plain look, is then turned
// into its current RGB.
COLORREF Look::Resolve(Color designed) const {
    return ToColorRef(MapLookColor(*info_, designed));
}

// Makes each brush on first use and keeps it with the look, so callers can return it from colour
// messages and must not delete it. A brush that could not be made is tried again on the next call.
HBRUSH Look::BrushOf(COLORREF rgb) const {
    Brush& b = brushes_[rgb];
    if (!b) b.Reset(CreateSolidBrush(rgb));
    return b.Get();
}

const Look& CurrentLook() {
    return LookOf(*S().skin);
}

const Look& CurrentStyle() {
    return LookOf(*S().style);
}

const Look& LookFor(LookScope scope) {
    switch (scope) {
    case LookScope::Full:
        return CurrentStyle();
    case LookScope::Client:
        return CurrentLook();
    case LookScope::None:
        break;
    }
    // Scope None gets the plain look, so callers always have one to paint with, and a form put
    // back to None is recoloured to the system's colours.
    return LookOf(LookByName(looks::Windows));
}

void SelectSkin(const std::wstring& name) {
    // The pointer must change before the forms are applied again, because ApplyToForm reads it
    // through LookFor. The same holds for the style below.
    S().skin = &LookByName(name);
    ApplyScope(LookScope::Client);
}

void SelectVisualStyle(const std::wstring& name) {
    S().style = &LookByName(name);
    // Where Windows offers it, its own parts of the program's windows (scroll bars, open and save
    // boxes) follow the style; forcing the mode the system already has changes nothing there.
    const Look& style = CurrentStyle();
    SetAppMode(style.Native() ? AppMode::Default : style.Dark() ? AppMode::ForceDark : AppMode::ForceLight);
    ApplyScope(LookScope::Full);
}

void TakeLook(Form& form, LookScope scope) {
    HWND h = form.Handle();
    // A form without a window gets no entry, so this has to be called after the window exists.
    if (!h) return;
    // A second call reuses the entry and changes only the scope. The remembered darkFrame then
    // lets ApplyToForm see that a form going from a dark Full look to Client must have its title
    // bar set back.
    FormEntry& entry = S().forms[h];
    entry.scope = scope;
    Subclass(h, Kind::Form);
    ApplyToForm(h, entry);
}

void TakeLook(HWND window, LookScope scope) {
    if (!window) return;
    FormEntry& entry = S().forms[window];
    entry.scope = scope;
    // Subclassed before the look is applied, so the colour requests of the redraw already reach
    // LookProc.
    Subclass(window, Kind::Form);
    ApplyToForm(window, entry);
}

LookScope LookScopeOf(HWND window) {
    // Searches without inserting, so asking about a window does not register it.
    auto it = S().forms.find(FormOf(window));
    return it == S().forms.end() ? LookScope::None : it->second.scope;
}

void RefreshLooks() {
    // Can be repeated at will, since every pass starts from the designed colours and not from the
    // result of the last one.
    for (auto& [h, entry] : S().forms) ApplyToForm(h, entry);
}

void SetCommonDialogsStyled(bool styled) {
    S().dialogsStyled = styled;
}

bool CommonDialogsStyled() {
    return S().dialogsStyled;
}

bool PaintsCommonDialogs() {
    // Where the system follows the program's mode (above) its own boxes stay as they are.
    static const bool systemFollows = DarkModeEntriesUsable();
    // All three must hold: the program asked for it, the style has colours of its own, and the
    // system does not already turn its boxes dark or light with the program's mode.
    return S().dialogsStyled && !CurrentStyle().Native() && !systemFollows;
}

} // namespace fw
