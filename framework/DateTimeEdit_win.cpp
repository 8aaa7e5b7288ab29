/*
 * Builds one date-and-time field from an edit, an owner-drawn arrow button beside it and a
 * calendar pop-up made at the first drop-down. The edit's text holds the value: Value parses it
 * and SetValue formats it, both with the patterns and designators that RefreshFormats reads from
 * the user's locale. The arrow, F4 and Alt+Down lead to DropDown, which loads the pop-up from
 * Value; a choice made there returns through Apply and SetValue. Leaving the edit while the pop-up
 * is closed rewrites the text in its full form.
 */
#include "framework/DateTimeEdit_win.h"

#include "framework/Look_win.h"

#include "framework/Form_win.h"

#include <commctrl.h>

namespace fw {

namespace {
// An empty answer counts as a failure too, so a locale without AM/PM designators gets the fallback
// ones.
std::wstring LocaleText(LCTYPE type, const wchar_t* fallback) {
    wchar_t buffer[128] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128) > 0 && buffer[0]) return buffer;
    return fallback;
}

DateTimeParts FromSystemTime(const SYSTEMTIME& st) {
    return DateTimeParts{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

constexpr int kNowId = 1, kTodayId = 2, kOkId = 3;
} // namespace

// The drop-down: a month calendar and three buttons in a small pop-up window.
class CalendarPopup : public Window {
public:
    explicit CalendarPopup(DateTimeEdit& edit) : edit_(edit) {
        HWND owner = GetAncestor(edit.Handle(), GA_ROOT);
        // The edit's top-level window owns the pop-up, which keeps the pop-up above it. The sizes
        // given here are placeholders until Open lays everything out.
        CreateOwn(L"QvCalendarPopup", CS_DROPSHADOW, WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, L"", 0, 0, 10, 10, owner,
                  nullptr);
        HINSTANCE inst = GetModuleHandleW(nullptr);
        calendar_ = CreateWindowExW(0, MONTHCAL_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10,
                                    Handle(), nullptr, inst, nullptr);
        AttachPart(calendar_);
        // The order matches buttons_, whose captions Open sets by index: now, today, OK.
        const int ids[] = {kNowId, kTodayId, kOkId};
        for (int i = 0; i < 3; ++i) {
            buttons_[i] =
                CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10, 10,
                                Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[i])), inst, nullptr);
            SendMessageW(buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(edit.FontHandle()), FALSE);
            AttachPart(buttons_[i]);
        }
        // The calendar's minimum size depends on its font, so the font must be set before Open
        // asks for that size.
        SendMessageW(calendar_, WM_SETFONT, reinterpret_cast<WPARAM>(edit.FontHandle()), FALSE);
    }

    void Open() {
        // Captions are copied at each opening, so a later SetButtonTexts shows up in a pop-up that
        // already exists.
        SetWindowTextW(buttons_[0], edit_.nowText_.c_str());
        SetWindowTextW(buttons_[1], edit_.todayText_.c_str());
        SetWindowTextW(buttons_[2], edit_.okText_.c_str());
        value_ = edit_.Value();
        // SYSTEMTIME has the day of the week between month and day; that is the first zero.
        SYSTEMTIME st{static_cast<WORD>(value_.year),
                      static_cast<WORD>(value_.month),
                      0,
                      static_cast<WORD>(value_.day),
                      0,
                      0,
                      0,
                      0};
        SendMessageW(calendar_, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
        // Calendar on top, the three buttons in a row below it.
        RECT cal{};
        SendMessageW(calendar_, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&cal));
        int cw = std::max<int>(cal.right - cal.left, edit_.Scale(180)), ch = cal.bottom - cal.top;
        // Four gaps surround three buttons. With cw 180 and gap 4, bw is (180 - 16) / 3 = 54 and
        // the buttons start at 4, 62 and 120.
        int gap = edit_.Scale(4), bh = edit_.Scale(23), bw = (cw - 4 * gap) / 3;
        SetWindowPos(calendar_, nullptr, 0, 0, cw, ch, SWP_NOZORDER);
        for (int i = 0; i < 3; ++i)
            SetWindowPos(buttons_[i], nullptr, gap + i * (bw + gap), ch + gap, bw, bh, SWP_NOZORDER);
        RECT r{0, 0, cw, ch + bh + 2 * gap};
        // Turns the client size into a window size. Left and top may become negative, so just the
        // differences are used below.
        AdjustWindowRectEx(&r, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
        RECT anchor;
        GetWindowRect(edit_.Handle(), &anchor);
        int w = r.right - r.left, h = r.bottom - r.top;
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        GetMonitorInfoW(MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &mi);
        // Shifts the box left when it would cross the right edge of the work area: left 1800, w
        // 250 and right edge 1920 give x = 1670. Below, the box goes above the edit when it does
        // not fit under it.
        int x = std::min<int>(anchor.left, mi.rcWork.right - w);
        int y = anchor.bottom + h <= mi.rcWork.bottom ? anchor.bottom : anchor.top - h;
        SetWindowPos(Handle(), HWND_TOP, x, y, w, h, SWP_SHOWWINDOW);
        ::SetFocus(calendar_);
    }

    // Hides the window and keeps it, so the next Open reuses it with its parts. A call while it is
    // hidden does nothing.
    void Close() {
        if (Visible()) ShowWindow(Handle(), SW_HIDE);
    }

    HWND Calendar() const { return calendar_; }

protected:
    bool Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        result = 0;
        switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wp)) {
            case kNowId:
                Apply(DateTimeEdit::Now());
                return true;
            case kTodayId:
                Apply(DateTimeEdit::Today());
                return true;
            case kOkId:
                Apply(SelectedDay());
                return true;
            default:
                break;
            }
            break;
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMHDR*>(lp);
            // MCN_SELECT reports a day the user picked. MCN_SELCHANGE, which also comes when
            // paging through months, is not answered, so browsing leaves the box open.
            if (nm->hwndFrom == calendar_ && nm->code == MCN_SELECT) {
                Apply(SelectedDay());
                return true;
            }
            break;
        }
        case WM_ACTIVATE:
            // Activating another window closes the box without applying anything.
            if (LOWORD(wp) == WA_INACTIVE) Close();
            break;
        default:
            break;
        }
        return Window::Behaviour(msg, wp, lp, result);
    }

    LRESULT PartProc(HWND part, UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_KEYDOWN && wp == VK_ESCAPE) {
            Close();
            return 0;
        }
        // Enter picks the day just when the calendar has the focus; on a button it goes on to the
        // base class. Escape above works from any part and leaves the text as it was.
        if (msg == WM_KEYDOWN && wp == VK_RETURN && part == calendar_) {
            Apply(SelectedDay());
            return 0;
        }
        return Window::PartProc(part, msg, wp, lp);
    }

private:
    // With 5 March 14:30:00 in the edit, picking the 20th gives 20 March 14:30:00.
    DateTimeParts SelectedDay() const {
        SYSTEMTIME st{};
        SendMessageW(calendar_, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
        DateTimeParts v = value_; // the day from the calendar, the time as it was
        v.year = st.wYear;
        v.month = st.wMonth;
        v.day = st.wDay;
        return v;
    }

    void Apply(const DateTimeParts& value) {
        Close();
        edit_.SetValue(value);
        edit_.Window::SetFocus();
    }

    DateTimeEdit& edit_;
    HWND calendar_ = nullptr;
    HWND buttons_[3] = {};
    // Snapshot taken by Open; SelectedDay takes the time of day from it.
    DateTimeParts value_;
};

DateTimeEdit::DateTimeEdit(Window& parent, const DateTimeEditParams& p) : Edit(parent) {
    // Must come before SetValue below, which formats with these patterns.
    RefreshFormats();
    CreateControl(WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, L"", p.bounds, p.visible);
    // Owner drawn: the arrow is a drawn triangle, like a combo box's.
    button_ = CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | BS_OWNERDRAW | (p.visible ? WS_VISIBLE : 0), 0, 0, 0, 0,
                              Parent().Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // The button is a sibling of the edit, not its child: its draw and click messages go to the
    // parent and come back through ReflectDrawItem and ReflectCommand.
    AttachPart(button_);
    Rect r = BoundsRect();
    LayoutParts(r.left, r.top, r.Width(), r.Height());
    SetValue(p.value ? *p.value : Now());
    if (!p.enabled) SetEnabled(false);
}

// The pop-up refers to this edit, so it goes first, while the edit is still whole. The destructor
// stands here because unique_ptr needs the complete CalendarPopup to delete it.
DateTimeEdit::~DateTimeEdit() {
    popup_.reset();
}

void DateTimeEdit::LayoutParts(int left, int top, int width, int height) {
    int bw = GetSystemMetrics(SM_CXVSCROLL) + Scale(2);
    // The qualified call matters: a plain SetBounds would reach the override, which calls
    // LayoutParts again without end. With width 200 and bw 19 the edit gets 181 and the button
    // starts at left + 181.
    Window::SetBounds(left, top, std::max(width - bw, 1), height);
    if (button_) SetWindowPos(button_, nullptr, left + width - bw, top, bw, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DateTimeEdit::SetBounds(int left, int top, int width, int height) {
    LayoutParts(left, top, width, height);
}

DateTimeParts DateTimeEdit::Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return FromSystemTime(st);
}

DateTimeParts DateTimeEdit::Today() {
    DateTimeParts t = Now();
    t.hour = t.minute = t.second = 0;
    return t;
}

// The text on show is not rewritten, and Value reads it by the new patterns from then on. To carry
// a value across, read Value before and call SetValue after.
void DateTimeEdit::RefreshFormats() {
    datePattern_ = NumericDatePattern(LocaleText(LOCALE_SSHORTDATE, L"dd.MM.yyyy"));
    timePattern_ = LocaleText(LOCALE_STIMEFORMAT, L"HH:mm:ss");
    am_ = LocaleText(LOCALE_S1159, L"AM");
    pm_ = LocaleText(LOCALE_S2359, L"PM");
}

DateTimeParts DateTimeEdit::Value() const {
    std::optional<DateTimeParts> v = ParseDateTimeText(Text(), datePattern_, am_, pm_);
    return v ? *v : Today();
}

void DateTimeEdit::SetValue(const DateTimeParts& value) {
    // An invalid value becomes today at 00:00:00, the same fallback that Value uses.
    DateTimeParts v = IsValidDateTime(value) ? value : Today();
    SetText(FormatDateTimeText(v, datePattern_, timePattern_, am_, pm_));
}

// With dd.MM.yyyy and HH:mm:ss, a typed "5.3.24 7:05" becomes "05.03.2024 07:05:00". Unreadable
// text is replaced by today's date.
void DateTimeEdit::CommitText() {
    std::wstring shown = FormatDateTimeText(Value(), datePattern_, timePattern_, am_, pm_);
    if (shown != Text()) SetText(shown);
}

void DateTimeEdit::SetButtonTexts(const std::wstring& now, const std::wstring& today, const std::wstring& ok) {
    nowText_ = now;
    todayText_ = today;
    okText_ = ok;
}

void DateTimeEdit::DropDown() {
    // Made on first use, then kept; Open reloads it from the text at each call.
    if (!popup_) popup_ = std::make_unique<CalendarPopup>(*this);
    popup_->Open();
}

void DateTimeEdit::CloseUp() {
    if (popup_) popup_->Close();
}

bool DateTimeEdit::DroppedDown() const {
    return popup_ && popup_->Visible();
}

bool DateTimeEdit::ReflectDrawItem(DRAWITEMSTRUCT& dis) {
    // False tells the caller that the item belongs to some other control.
    if (dis.hwndItem != button_) return false;
    RECT rc = dis.rcItem;
    bool pressed = (dis.itemState & ODS_SELECTED) != 0;
    const Look& look = LookFor(LookScopeOf(button_));
    bool enabled = IsWindowEnabled(button_) != FALSE;
    if (look.Native()) {
        DrawFrameControl(dis.hDC, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    } else {
        const LookColors& c = look.Colors();
        FillRect(dis.hDC, &rc, look.BrushOf(look.Resolve(pressed ? c.buttonPressed : c.buttonFace)));
        FrameRect(dis.hDC, &rc, look.BrushOf(look.Resolve(c.buttonBorder)));
    }
    Rect box = FromRECT(rc);
    // The arrow moves one pixel right and down while the button is held, so it seems to sink in.
    if (pressed) box = Rect{box.left + 1, box.top + 1, box.right + 1, box.bottom + 1};
    DrawGlyph(dis.hDC, box, Glyph::DownArrow,
              look.Resolve(MapLookColor(look.Info(), enabled ? colors::BtnText : colors::GrayText)));
    return true;
}

bool DateTimeEdit::ReflectCommand(HWND from, WORD id, WORD code, LRESULT& result) {
    if (from == button_) {
        if (code == BN_CLICKED) DroppedDown() ? CloseUp() : DropDown();
        // Other notices from the button count as handled too, though just a click acts.
        result = 0;
        return true;
    }
    // Opening the calendar also takes the focus from the edit; the text is left alone then, since
    // the pop-up may still replace it.
    if (code == EN_KILLFOCUS && !DroppedDown()) CommitText();
    return Edit::ReflectCommand(from, id, code, result);
}

bool DateTimeEdit::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Alt+Down and F4 open the calendar, as on other drop-down boxes.
    if ((msg == WM_SYSKEYDOWN && wp == VK_DOWN) || (msg == WM_KEYDOWN && wp == VK_F4)) {
        // Alt+F4 arrives as WM_SYSKEYDOWN with VK_F4, so it misses this test and still closes the
        // window.
        DropDown();
        result = 0;
        return true;
    }
    return Edit::Behaviour(msg, wp, lp, result);
}

} // namespace fw
