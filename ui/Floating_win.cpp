/*
 * Shows timers of the timer list as small floating windows and keeps window and list line in step.
 * FloatingWindows goes through the list, matches lines to windows by the id at the start of the
 * window descriptor, and creates, updates or frees windows to fit. A moment passed to ShowMoment
 * ends in the digit labels, which draw themselves at once while visible. Moves and resizes start a
 * timer that writes the place back into the line. The marks set when a drag starts make touching
 * windows move as a group until the button goes up. Work that can free a window is posted, so it
 * runs after that window's own message.
 */
#include "ui/Floating_win.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "framework/Application_win.h"
#include "framework/MenuText.h"
#include "support/AppError.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"
#include "ui/Pictures_win.h"
#include "ui/Themes.h"
#include "ui/Themes_win.h"

#include <algorithm>

using namespace floating;

namespace {

// Text sizes in one font name at any size, for FitLabelFont.
class GdiMeasurer : public TextMeasurer {
public:
    // Text measured in the fonts the window's labels get at its dpi.
    GdiMeasurer(std::wstring name, int dpi) : name_(std::move(name)), dpi_(dpi), dc_(CreateCompatibleDC(nullptr)) {}
    // The DC's first font goes back in before the members are destroyed: GDI does not delete a
    // font that is still selected in a DC.
    ~GdiMeasurer() override {
        if (old_) SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    // A copy would delete the same DC a second time.
    GdiMeasurer(const GdiMeasurer&) = delete;
    GdiMeasurer& operator=(const GdiMeasurer&) = delete;
    int TextWidth(const std::wstring& text, int size) override { return Extent(text, size).cx; }
    int TextHeight(const std::wstring& text, int size) override { return Extent(text, size).cy; }

private:
    // Keeps the last font selected, so measuring several texts at one size creates a single font.
    // A new size replaces it; going back to an earlier size creates that font again.
    SIZE Extent(const std::wstring& text, int size) {
        if (size != size_ || !font_) {
            fw::FontSpec spec;
            spec.name = name_;
            spec.size = size;
            fw::Font font = fw::CreateFontFromSpec(spec, false, dpi_);
            // The new font is selected before font_ is overwritten, so the font being freed is no
            // longer in the DC. old_ takes just the first result, the DC's own font, for the
            // destructor.
            HGDIOBJ previous = SelectObject(dc_, font.Get());
            if (!old_) old_ = previous;
            font_ = std::move(font);
            size_ = size;
        }
        // Zeroed, so a failed measurement counts as an empty extent.
        SIZE s{};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &s);
        return s;
    }
    std::wstring name_;
    int dpi_;
    HDC dc_;
    HGDIOBJ old_ = nullptr;
    fw::Font font_;
    int size_ = 0;
};

// The descriptor's first 9 characters, untrimmed.
std::wstring WindowIdOfLine(std::wstring_view line) {
    // Rebuild cuts and pads a descriptor in the same way to make a window's id. FindTimerIndex
    // compares the two results as whole strings, so both places must change together.
    const std::wstring window = ReadWindow(line);
    return PadRight(std::wstring_view(window).substr(0, std::min<size_t>(window.size(), kIdLength)), kIdLength);
}

// Whether the child has the visible style itself (its form may still be hidden).
bool Shown(const fw::Window& w) {
    return w.Handle() && (GetWindowLongPtrW(w.Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Leaves the window alone when the style already fits; rebuilds and mouse messages call this often
// with nothing to change.
void SetVisibleIfChanged(fw::Window& w, bool visible) {
    if (Shown(w) != visible) w.SetVisible(visible);
}

// Compares position and size first, so a layout that changes nothing sends no move messages and
// causes no repaint.
void SetBoundsIfChanged(fw::Window& w, const Box& b) {
    fw::Rect r = w.BoundsRect();
    if (r.left != b.left || r.top != b.top || r.Width() != b.width || r.Height() != b.height)
        w.SetBounds(b.left, b.top, b.width, b.height);
}

void SetCaptionIfChanged(FloatingLabel& label, const std::wstring& text) {
    label.SetCaption(text);
}

WorkArea ToWorkArea(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// With one monitor a full-screen window covers whatever else the user turns to; callers leave full
// screen in that case.
bool SingleMonitor() {
    return GetSystemMetrics(SM_CMONITORS) <= 1;
}

fw::LabelParams LabelOf(fw::TextAlign align, fw::TextLayout layout, fw::Ellipsis ellipsis) {
    fw::LabelParams p;
    p.align = align;
    p.layout = layout;
    p.ellipsis = ellipsis;
    p.transparent = true;
    p.showAccelChar = false;
    // Mouse messages reach the window: a press on a label drags, a click on it clicks the window.
    p.mouseTransparent = true;
    return p;
}

const fw::LabelParams kCaption = LabelOf(fw::TextAlign::Left, fw::TextLayout::Center, fw::Ellipsis::End);
const fw::LabelParams kHead = LabelOf(fw::TextAlign::Center, fw::TextLayout::Bottom, fw::Ellipsis::End);
const fw::LabelParams kDigit = LabelOf(fw::TextAlign::Center, fw::TextLayout::Center, fw::Ellipsis::None);
// Copies kDigit, so it must stay below it: constants of one source file are initialized from top
// to bottom.
const fw::LabelParams kCounting = [] {
    fw::LabelParams p = kDigit;
    p.ownDC = true; // redrawn every second
    return p;
}();

// The grip: three rows of dots towards the bottom-right corner, in the text colour.
void DrawGrip(fw::Image& image, int size, fw::Color colour) {
    // With size 16 the dots are 2 pixels wide and 4 apart: they start at 5, 9 and 13 in both
    // directions, which leaves the last pixel row and column free.
    fw::DibBitmap bitmap(size, size);
    bitmap.Clear(0);
    // The first and third bytes change places, because the pixels hold blue in the low byte and
    // the colour holds red there: 0x00112233 becomes 0xFF332211.
    const uint32_t argb = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    const int dot = std::max(1, size / 8), step = std::max(2, size / 4);
    // Row 0 has one dot, row 1 two and row 2 three, all against the right side. At very small
    // sizes dots fall outside, at size 4 the leftmost would start at -2, hence the range check
    // before a pixel is written.
    for (int row = 0; row < 3; ++row)
        for (int col = 2 - row; col < 3; ++col) {
            const int x0 = size - 1 - (3 - col) * step + (step - dot), y0 = size - 1 - (3 - row) * step + (step - dot);
            for (int y = y0; y < y0 + dot; ++y)
                for (int x = x0; x < x0 + dot; ++x)
                    if (x >= 0 && y >= 0 && x < size && y < size) bitmap.Pixel(x, y) = argb;
        }
    image.SetBitmap(bitmap);
}

} // namespace

// ---- FloatingLabel

FloatingLabel::FloatingLabel(fw::Window& parent, const fw::LabelParams& params)
    : fw::Label(parent, params), text_(params.caption), layout_(params.layout) {}

// An unchanged text returns at once, so callers may set the caption as often as they like. text_
// is the copy that painting and WM_GETTEXT use and must be set before either can run.
void FloatingLabel::SetCaption(const std::wstring& text) {
    if (text == text_) return;
    text_ = text;
    // Before the window exists there is nobody to notify and nothing to draw; the kept text is
    // used by the first paint.
    if (!Handle()) return;
    // Readers ask the label itself (WM_GETTEXT): storing each second's text in the system too
    // costs Wine a round trip to its server per window and second.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, Handle(), OBJID_WINDOW, CHILDID_SELF);
    if (IsWindowVisible(Handle())) {
        // Drawn now: the same picture a paint message would give, without the round for it.
        HDC dc = GetDC(Handle());
        // Without a DC the label falls through to the normal invalidation below, as a hidden label
        // does.
        if (dc) {
            Paint(dc);
            ReleaseDC(Handle(), dc);
            return;
        }
    }
    Invalidate();
}

// Answers text queries from text_, since SetCaption does not hand its text to the system.
// WM_SETTEXT updates the copy and still goes on to the base class.
bool FloatingLabel::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_SETTEXT: // whoever sets the window's text, the copy follows
        text_ = lp ? reinterpret_cast<const wchar_t*>(lp) : L"";
        break;
    case WM_GETTEXTLENGTH:
        result = static_cast<LRESULT>(text_.size());
        return true;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<wchar_t*>(lp);
        // The room includes the terminating null: for the text "00", room 3 copies both digits,
        // room 2 copies one, and room 1 writes just the null. The result counts the characters
        // without it.
        const size_t room = static_cast<size_t>(wp);
        result = 0;
        if (!out || room == 0) return true;
        const size_t n = std::min(room - 1, text_.size());
        std::copy_n(text_.data(), n, out);
        out[n] = L'\0';
        result = static_cast<LRESULT>(n);
        return true;
    }
    default:
        break;
    }
    return fw::Label::Behaviour(msg, wp, lp, result);
}

// Background and text are put together in an offscreen buffer and copied in one step, so the label
// does not flicker when its digits change. SetCaption calls this directly with a window DC as
// well, so it must not depend on a paint message being handled.
void FloatingLabel::Paint(HDC target) {
    RECT rc;
    GetClientRect(Handle(), &rc);
    if (rc.right <= 0 || rc.bottom <= 0) return;
    ++paints_;
    // One buffer for every floating label: painting is one at a time, on the main thread.
    static fw::OffscreenBitmap buffer;
    buffer.EnsureSize(rc.right, rc.bottom);
    HDC dc = buffer.DC();
    // The buffer is shared, so font, colours and clipping are undone at the end; otherwise the
    // next label would start with this one's clip region and font.
    const int saved = SaveDC(dc);
    // The buffer may be larger than this label, left so by a bigger one; drawing is kept to the
    // part that is copied.
    IntersectClipRect(dc, 0, 0, rc.right, rc.bottom);
    // Comes first: the text is drawn with a transparent background over whatever colour the
    // window's state gives.
    PaintParentBackground(dc);
    if (!text_.empty()) {
        SelectObject(dc, FontHandle());
        SetTextColor(dc, fw::ToColorRef(FontColor()));
        SetBkMode(dc, TRANSPARENT);
        const UINT flags = DrawFlags();
        RECT area = rc;
        // The vertical place is worked out by hand from the measured text height. In a label 30
        // high with text 20 high, Center starts at 5 and Bottom at 10. Text taller than the label
        // keeps the top edge, so its start stays visible.
        if (layout_ != fw::TextLayout::Top) {
            // Measured in a copy, because DT_CALCRECT overwrites the rectangle it is given.
            RECT calc = rc;
            DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &calc, flags | DT_CALCRECT);
            const int h = calc.bottom - calc.top;
            if (h < rc.bottom) area.top = layout_ == fw::TextLayout::Center ? (rc.bottom - h) / 2 : rc.bottom - h;
        }
        // An end ellipsis may write into the text: a copy with room for it.
        std::wstring copy = text_;
        copy.resize(text_.size() + 5, L'\0');
        DrawTextExW(dc, copy.data(), static_cast<int>(text_.size()), &area, flags, nullptr);
    }
    RestoreDC(dc, saved);
    BitBlt(target, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
}

// ---- TFloatingForm

fw::FormOptions TFloatingForm::Options() {
    fw::FormOptions o;
    o.className = L"TFloatingForm";
    // No system frame: PaintState draws the border line, and the mouse methods below do the moving
    // and resizing.
    o.border = fw::BorderStyle::None;
    o.systemMenu = o.minimizeBox = o.maximizeBox = false;
    o.clientWidth = 200;
    o.clientHeight = 65;
    o.minWidth = kMinWidth;
    o.minHeight = kMinHeight;
    o.stayOnTop = true;
    // No taskbar button: a tool window, owned by the hidden application window. Wine's taskbar shows
    // a button for every visible unowned window, tool window or not; the owner is never minimized
    // or shown, so the windows stay while the main window is hidden or minimized.
    o.toolWindow = true;
    o.layered = true;
    o.alpha = 255;
    o.doubleBuffered = true;
    // The window fits its own parts to the dpi in FormDpiChanged; scaling by the framework as well
    // would apply the change twice.
    o.scaled = false;
    o.dialogKeys = false;
    // Windows are shown during rebuilds, which must not take the focus from what the user is
    // typing in.
    o.activateOnShow = false;
    o.font.name = UiFontName();
    o.font.height = -11;
    // A closed window is hidden but stays in FloatingWindows, so the next rebuild finds it by its
    // id and shows it again.
    o.closeAction = fw::CloseAction::Hide;
    return o;
}

// The bounds and the smallest pictures given here are starting values; SizeFloatingButtons
// replaces them once the real size and dpi are known.
TFloatingForm::TFloatingForm(FloatingWindows& windows, std::wstring id)
    : TKxForm(Options()), lblCaption(*this, kCaption), lblHead1(*this, kHead), lblHead2(*this, kHead),
      lblHead3(*this, kHead), lblHead4(*this, kHead), lblDigit1(*this, kCounting), lblDigit2(*this, kCounting),
      lblDigit3(*this, kCounting), lblDigit4(*this, kCounting), lblSepr1(*this, kDigit), lblSepr2(*this, kDigit),
      lblSepr3(*this, kDigit), imgGrip(*this, {.bounds = {0, 0, 16, 16}, .stretch = true, .visible = false}),
      btnStart(*this, {.bounds = {1, 46, 18, 18},
                       .images = &windows.Look().PlayPictures(PictureList::Play10),
                       .imageIndex = 0,
                       .hint = {},
                       .visible = false}),
      btnStop(*this, {.bounds = {1, 46, 18, 18},
                      .images = &windows.Look().PlayPictures(PictureList::Play10),
                      .imageIndex = 2,
                      .hint = {},
                      .visible = false}),
      btnReset(*this, {.bounds = {19, 46, 18, 18},
                       .images = &windows.Look().PlayPictures(PictureList::Play10),
                       .imageIndex = 3,
                       .hint = {},
                       .visible = false}),
      btnFullscreen(*this, {.bounds = {181, 1, 18, 18},
                            .images = &windows.Look().PlayPictures(PictureList::Play10),
                            .imageIndex = 7,
                            .hint = {},
                            .visible = false}),
      btnExitFullscreen(*this, {.bounds = {182, 0, 18, 18},
                                .images = &windows.Look().PlayPictures(PictureList::Play10),
                                .imageIndex = 8,
                                .hint = {},
                                .visible = false}),
      windows_(windows), id_(std::move(id)) {
    uiFont_ = UiFontName();
    digitFont_ = DigitFontName();
    // One slot for each label: 0 the caption, 1 to 4 the heads, 5 to 8 the digits, 9 to 11 the
    // separators. The values must match the fonts set below, because the layout sets a font just
    // when its size differs from the slot.
    fontSizes_.fill(8);
    for (FloatingLabel* l : Digits()) {
        SetLabelFontSize(*l, digitFont_, 8);
        // A first moment of zero days changes no value: the groups start at zero, not empty.
        l->SetCaption(L"00");
    }
    for (FloatingLabel* l : Separators()) SetLabelFontSize(*l, digitFont_, 8);
    for (FloatingLabel* l : {&lblCaption, &lblHead1, &lblHead2, &lblHead3, &lblHead4}) SetLabelFontSize(*l, uiFont_, 8);
    const int grip = ScaleValueAt(16, Dpi());
    imgGrip.SetBounds(ClientWidth() - grip - 1, ClientHeight() - grip - 1, grip, grip);
    // A press on the grip reaches the window itself, where OverGrip decides whether it starts a
    // resize.
    imgGrip.SetMouseTransparent(true);
    // Stop lies exactly on Start; UpdateFromLine shows at most one of the two.
    btnStop.SetLeft(btnStart.Left());
    btnReset.SetLeft(btnStart.Left() + btnStart.Width());

    // The captions here are placeholders until ApplyLanguage sets the translated ones.
    pmiEdit = &pmMain.Items().Add(L"Edit Timer");
    pmiStayOnTop = &pmMain.Items().Add(L"Always on Top");
    pmiStayOnTop->SetChecked(true);
    pmiFullscreen = &pmMain.Items().Add(L"Full Screen");
    pmiClose = &pmMain.Items().Add(L"Close");
    // Alt+F4 never closes a floating window.
    actClose.SetShortcut({VK_F4, false, false, true});
    actClose.OnExecute = [](fw::Action&) {};
    alMain.Add(actClose);
    SetActionList(&alMain);
    // Comes after the menu is filled, because it sets handlers through the pmi pointers.
    Wire();
}

// The place is saved while the window handle exists, as SaveWindowState does nothing without one.
// If the line is already gone from the list, it finds no index and writes nothing. Exceptions are
// handled here, since one leaving a destructor ends the program. The handle is destroyed in the
// body so that its last messages still meet a complete object.
TFloatingForm::~TFloatingForm() {
    try {
        AlarmControl* alarm = windows_.Alarm();
        // The alarm is dismissed just when this window is one of those blinking for it; freeing
        // another window leaves the alarm running.
        if (alarm && alarm->AlarmActive() && highlightOn_) alarm->DismissAlarm();
        SetHighlight(false);
        SaveWindowState();
    } catch (...) {
        HandleCurrentException();
    }
    DestroyHandle();
}

void TFloatingForm::SetLabelFontSize(fw::Label& label, const std::wstring& fontName, int size) {
    fw::FontSpec spec;
    spec.name = fontName;
    spec.size = size;
    label.SetFont(spec);
}

void TFloatingForm::Wire() {
    OnPaint = [this](fw::Canvas& c) { FormPaint(c); };
    OnResize = [this] { FormResize(); };
    OnDpiChanged = [this] { FormDpiChanged(); };
    OnShow = [this] { FormShow(); };
    // On a single monitor the full-screen window would cover the window the user has just turned
    // to.
    OnDeactivate = [this] {
        if (fullScreen_ && SingleMonitor()) SetFullScreen(false);
    };
    OnCloseQuery = [this](bool& canClose) {
        // In full screen a close request only leaves it; otherwise the window hides until the next rebuild.
        if (fullScreen_) {
            SetFullScreen(false);
            canClose = false;
        }
    };
    OnKeyDown = [this](fw::KeyEvent& e) {
        if (e.key == VK_ESCAPE && fullScreen_) {
            SetFullScreen(false);
            e.handled = true;
        }
    };
    SetPopupMenu(&pmMain);
    WireMouse(*this, false);
    // The buttons are windows of their own and get their own mouse messages, so each needs the
    // popup menu and the enter and leave handlers too.
    for (fw::PictureButton* b : {&btnStart, &btnStop, &btnReset, &btnFullscreen, &btnExitFullscreen}) {
        WireMouse(*b, true);
        b->SetPopupMenu(&pmMain);
    }
    OnMouseDown = [this](fw::MouseButton button, fw::ShiftState, fw::Point p) { MouseDown(button, p); };
    OnMouseMove = [this](fw::ShiftState, fw::Point p) { MouseMove(p); };
    // Releasing another button does not end a drag.
    OnMouseUp = [this](fw::MouseButton button, fw::ShiftState, fw::Point) {
        if (button == fw::MouseButton::Left) MouseUp();
    };
    OnClick = [this] { Click(); };

    btnStart.OnClick = [this] { RunCommand(FloatingCommand::StartStop); };
    btnStop.OnClick = [this] { RunCommand(FloatingCommand::StartStop); };
    btnReset.OnClick = [this] { RunCommand(FloatingCommand::Reset); };
    btnFullscreen.OnClick = [this] { SetFullScreen(!fullScreen_); };
    btnExitFullscreen.OnClick = [this] { SetFullScreen(false); };

    pmiEdit->OnClick = [this](fw::MenuItem&) { RunCommand(FloatingCommand::Edit); };
    // SetAlwaysOnTop changes the window and the menu mark alone; the save puts the choice into the
    // list line.
    pmiStayOnTop->OnClick = [this](fw::MenuItem&) {
        SetAlwaysOnTop(!alwaysOnTop_);
        SaveWindowState();
    };
    pmiFullscreen->OnClick = [this](fw::MenuItem&) { SetFullScreen(!fullScreen_); };
    pmiClose->OnClick = [this](fw::MenuItem&) { CloseFromMenu(); };

    // Works as a one-shot: SaveWindowState stops the timer first, and a new move or resize starts
    // it again.
    tmrSave.OnTimer = [this] { SaveWindowState(); };
    tmrHighlight.OnTimer = [this] { tmrHighlightTimer(); };
    tmrLeave.OnTimer = [this] { tmrLeaveTimer(); };
}

void TFloatingForm::WireMouse(fw::Window& part, bool isButton) {
    part.OnMouseEnter = [this] { MouseEnter(); };
    part.OnMouseLeave = [this] { MouseLeave(); };
    // A point outside the client area stands for "not over the grip", so a resize cursor left from
    // the window's edge goes away over a button. The window itself has its own move handler.
    if (isButton) part.OnMouseMove = [this](fw::ShiftState, fw::Point) { UpdateCursor({-1, -1}); };
}

void TFloatingForm::ApplyLanguage() {
    TKxForm::ApplyLanguage();
    pmiEdit->SetCaption(Lang.GetText(2, L"Edit Timer"));
    pmiStayOnTop->SetCaption(Lang.GetText(59, L"Always on Top"));
    pmiFullscreen->SetCaption(Lang.GetText(123, L"Full Screen"));
    pmiClose->SetCaption(Lang.GetText(8, L"Close"));
    // Automatic hotkeys are turned off for languages that need theirs set by hand.
    pmMain.SetAutoHotkeys(!Lang.NeedsManualHotkeys());
    const wchar_t* fallbacks[6] = {L"YEAR", L"MONTH", L"DAY", L"HOUR", L"MIN", L"SEC"};
    // The texts 90 to 95 are the units in this order, from 90 for YEAR to 95 for SEC.
    for (int i = 0; i < 6; ++i) unitWords_[static_cast<size_t>(i)] = Lang.GetText(90 + i, fallbacks[i]);
    btnStart.SetHint(Lang.GetText(64, L"Start"));
    btnStop.SetHint(Lang.GetText(65, L"Stop"));
    btnReset.SetHint(Lang.GetText(67, L"Reset"));
    // The hint uses the menu's text, without the hotkey mark that makes sense in a menu alone.
    btnFullscreen.SetHint(fw::StripHotkey(Lang.GetText(123, L"Full Screen")));
    btnExitFullscreen.SetHint(fw::StripHotkey(Lang.GetText(124, L"Exit Full Screen")));
    // New unit words have other widths, so the heads are fitted again. A hidden window gets its
    // layout in FormShow.
    if (Visible()) LayoutFloatingWindow();
}

Box TFloatingForm::Bounds() const {
    fw::Rect r = BoundsRect();
    return {r.left, r.top, r.Width(), r.Height()};
}

// The index is looked up anew for each use, because lines can move or go between two messages
// while the id stays. Returns -1 without a list or when no line has this id, and the first line if
// several do.
int TFloatingForm::FindTimerIndex() const {
    TimerList* list = windows_.List();
    if (!list) return -1;
    for (int i = 0; i < list->Count(); ++i)
        if (WindowIdOfLine(list->Line(i)) == id_) return i;
    return -1;
}

// Brings the window in line with its list entry and can be repeated at will, since the parts that
// already fit are left alone. While a floating window is in full screen, bounds and the on-top
// state are not taken from the line: applying the stored bounds would break the full-screen
// window.
void TFloatingForm::UpdateFromLine(const std::wstring& line, bool fullScreenNow, const Box& defaults) {
    const TTimerRecord r = ParseTimerLine(line);
    if (!fullScreenNow) {
        Descriptor d = ReadDescriptor(r.Window, defaults);
        Box b = d.bounds;
        // A stored size below the minimum is raised, so a damaged or old entry cannot make the
        // window too small to grab.
        b.width = std::max(b.width, kMinWidth);
        b.height = std::max(b.height, kMinHeight);
        // As a restored placement: on a monitor of another dpi the window takes that dpi first, so
        // the stored pixels come back as they were saved there.
        if (BoundsRect() != fw::Rect{b.left, b.top, b.left + b.width, b.top + b.height})
            SetBounds(PlacementRect{b.left, b.top, b.width, b.height});
        SetAlwaysOnTop(d.alwaysOnTop);
    }
    // The pair \r\n is replaced first and gives one space; replacing the single characters first
    // would give two. The caption has one line.
    SetCaptionIfChanged(lblCaption,
                        ReplaceAll(ReplaceAll(ReplaceAll(r.Label, L"\r\n", L" "), L"\r", L" "), L"\n", L" "));
    countdownSeconds_ = r.CountdownSeconds;
    running_ = r.Enabled;
    // A timer for a date and time has nothing to start, stop or reset, so it shows none of these
    // buttons.
    const bool countdown = !r.IsDateTimeTimer();
    // Read before the visibility changes below; the comparison at the end needs the old state.
    const bool resetWas = Shown(btnReset);
    SetVisibleIfChanged(btnStart, countdown && !running_);
    SetVisibleIfChanged(btnStop, countdown && running_);
    SetVisibleIfChanged(btnReset, countdown);
    // The hint tells when the alarm is due. A stopped countdown has no due time, so its hint is
    // empty.
    SetHint(r.IsDateTimeTimer() || r.Enabled ? ShortDateText(r.AlarmTime) + L" " + LongTimeText(r.AlarmTime)
                                             : std::wstring());
    // The bottom margin follows the Reset button.
    if (resetWas != countdown && Visible()) LayoutFloatingWindow();
}

// The running state is part of the comparison because it decides between normal and dim digits;
// without it, starting a timer would leave the digits dim.
void TFloatingForm::ApplyColours(const FloatingColours& colours) {
    const bool light = windows_.Look().LightTheme();
    // Every list refresh rebuilds the windows: an unchanged look repaints nothing.
    if (appliedLook_ == std::pair(running_, light) && colours_ == colours) return;
    appliedLook_ = std::pair(running_, light);
    colours_ = colours;
    for (fw::Label* l : {&lblCaption, &lblHead1, &lblHead2, &lblHead3, &lblHead4})
        if (l->FontColor() != colours.normalText) l->SetFontColor(colours.normalText);
    const fw::Color digits = running_ ? colours.normalText : colours.dimText;
    for (fw::Label* l : {&lblDigit1, &lblDigit2, &lblDigit3, &lblDigit4, &lblSepr1, &lblSepr2, &lblSepr3})
        if (l->FontColor() != digits) l->SetFontColor(digits);
    // Pictures 7 and 8 are drawn in dark ink for a light background, 10 and 11 are the same shapes
    // for a dark one.
    btnFullscreen.SetImageIndex(light ? 7 : 10);
    btnExitFullscreen.SetImageIndex(light ? 8 : 11);
    DrawGrip(imgGrip, imgGrip.Width() > 0 ? imgGrip.Width() : ScaleValueAt(16, Dpi()), colours.normalText);
    RepaintAll();
}

void TFloatingForm::ApplyPainter() {
    pmMain.SetPainter(windows_.Look().MenuPainter());
}

// The window's own paint covers the whole client area, so it also draws the border.
void TFloatingForm::FormPaint(fw::Canvas& canvas) {
    PaintState(canvas.Handle(), ClientRect());
}

void TFloatingForm::PaintBackground(HDC dc, const fw::Rect& area) {
    PaintState(dc, area);
}

// Called for every label paint, so it creates no GDI object: the DC brush does the filling.
void TFloatingForm::PaintState(HDC dc, const fw::Rect& area) {
    if (windows_.Host().ApplicationEnding()) return;
    fw::Color top = colours_.hotTop, line = colours_.selectedLine;
    if (mouseDown_) {
        top = colours_.selectedTop;
        line = colours_.selectedLine;
    } else if (highlightOn_ && highlightCounter_ % 2 == 1) {
        top = colours_.accentTop;
        line = colours_.accentLine;
    }
    HGDIOBJ brush = GetStockObject(DC_BRUSH);
    RECT fill = fw::ToRECT(area);
    SetDCBrushColor(dc, fw::ToColorRef(top));
    FillRect(dc, &fill, static_cast<HBRUSH>(brush));
    const fw::Rect client = ClientRect();
    // An area that touches no edge of the window cannot show the border, so the frame is left out.
    // In a window of 200 by 65, an area from 10,10 to 60,30 ends here; one whose right side is 200
    // goes on to draw the frame.
    if (area.left > 0 && area.top > 0 && area.right < client.right && area.bottom < client.bottom) return;
    RECT border = fw::ToRECT(client);
    SetDCBrushColor(dc, fw::ToColorRef(line));
    FrameRect(dc, &border, static_cast<HBRUSH>(brush));
}

// The labels paint the window's background themselves, so the children must be invalidated too;
// otherwise they would keep the old state's colour.
void TFloatingForm::RepaintAll() {
    if (Handle()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TFloatingForm::FormResize() {
    if (windows_.Host().ApplicationEnding()) return;
    // Restarted at each step of a resize, so the size is saved once things have settled.
    tmrSave.Restart();
    const Box grip = GripBox(ClientWidth(), ClientHeight(), imgGrip.Width());
    SetBoundsIfChanged(imgGrip, grip);
    // Must come before the layout, which reads the height of Reset and the left edge of the
    // full-screen button.
    SizeFloatingButtons();
    LayoutFloatingWindow();
    // The border moved: everything is painted again, not only the uncovered strip.
    RepaintAll();
}

void TFloatingForm::FormDpiChanged() {
    // The window is not scaled by the framework: the grip, the buttons' pictures and the labels'
    // fitted fonts follow the new dpi here.
    const int grip = ScaleValueAt(16, Dpi());
    imgGrip.SetBounds(ClientWidth() - grip - 1, ClientHeight() - grip - 1, grip, grip);
    // The picture is drawn again in the new pixel size; FormResize just moves the grip and keeps
    // its picture.
    DrawGrip(imgGrip, grip, colours_.normalText);
    SizeFloatingButtons();
    LayoutFloatingWindow();
    RepaintAll();
}

void TFloatingForm::FormShow() {
    // A stored place can lie outside the present work area, for instance after a monitor was
    // removed.
    if (!fullScreen_) KeepInWorkArea(Handle());
    SizeFloatingButtons();
    // Layout requests are skipped while the window is hidden, in ApplyLanguage and UpdateFromLine,
    // so this call makes up for them.
    LayoutFloatingWindow();
}

// Picks one of the picture sizes from the window's size, the dpi and the height of the primary
// work area, then places the buttons by that picture size.
void TFloatingForm::SizeFloatingButtons() {
    RECT primary{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0);
    const int dpi = Dpi();
    const int scaled12 = ScaleValueAt(12, dpi), scaled48 = ScaleValueAt(48, dpi);
    ButtonInput in{Width(), Height(), scaled12, scaled48, ScaleFactorAt(dpi), primary.bottom - primary.top};
    const fw::ImageList& images = windows_.Look().PlayPictures(ChoosePictureList(in));
    ButtonPlaces p = PlaceButtons(Width(), Height(), images.Size(), btnStart.Left(), btnFullscreen.Top());
    SetBoundsIfChanged(btnStart, p.start);
    SetBoundsIfChanged(btnStop, p.stop);
    SetBoundsIfChanged(btnReset, p.reset);
    SetBoundsIfChanged(btnFullscreen, p.fullscreen);
    SetBoundsIfChanged(btnExitFullscreen, p.exitFullscreen);
    // Compares addresses, which works because the look hands out one lasting list for each size.
    // The buttons keep the pointer, so that list must outlive them.
    for (fw::PictureButton* b : {&btnStart, &btnStop, &btnReset, &btnFullscreen, &btnExitFullscreen})
        if (b->Images() != &images) b->SetImages(&images);
}

// Collects the present state of the parts, has floating::LayoutFloatingWindow work out boxes and
// font sizes, and applies the differences. Nothing is moved until all input has been read, so the
// result does not depend on the order in which labels are set.
void TFloatingForm::LayoutFloatingWindow() {
    ++layoutCount_;
    // A measurer for each font name, so going back and forth between heads and digits does not
    // throw away the font in use.
    GdiMeasurer ui(uiFont_, Dpi()), digits(digitFont_, Dpi());
    LayoutInput in;
    in.width = Width();
    in.height = Height();
    in.resetVisible = Shown(btnReset);
    in.resetHeight = btnReset.Height();
    in.fullscreenVisible = Shown(btnFullscreen);
    in.fullscreenLeft = btnFullscreen.Left();
    // The mode comes from the last moment shown; ShowMoment must therefore store its parts before
    // it asks for a layout.
    in.mode = ModeOf(lastParts_);
    // One character is used whatever the system's separator is; an empty setting gives a colon.
    in.timeSeparator = TimeSeparator().empty() ? std::wstring(L":") : TimeSeparator().substr(0, 1);
    in.words = unitWords_;
    in.caption = lblCaption.Caption();
    const auto digitLabels = Digits();
    in.captionSize = fontSizes_[0];
    for (size_t i = 0; i < 4; ++i) {
        in.headSizes[i] = fontSizes_[1 + i];
        in.digitTexts[i] = digitLabels[i]->Caption();
        in.digitSizes[i] = fontSizes_[5 + i];
    }
    in.separatorSize = fontSizes_[9];
    const Layout l = floating::LayoutFloatingWindow(in, {ui, digits});
    sideMargin_ = l.sideMargin;
    topMargin_ = l.topMargin;
    bottomMargin_ = l.bottomMargin;

    // Setting a font is the costly step, so it happens just when the size differs from the slot.
    // setText is true for heads and separators, whose texts the layout chooses; the caption
    // belongs to UpdateFromLine and the digits to ShowMoment.
    auto apply = [this](FloatingLabel& label, const LabelBox& box, const std::wstring& font, size_t slot, bool setText) {
        SetBoundsIfChanged(label, box.bounds);
        if (fontSizes_[slot] != box.size) {
            SetLabelFontSize(label, font, box.size);
            fontSizes_[slot] = box.size;
        }
        if (setText) SetCaptionIfChanged(label, box.text);
    };
    apply(lblCaption, l.caption, uiFont_, 0, false);
    const auto heads = Heads();
    const auto seprs = Separators();
    for (size_t i = 0; i < 4; ++i) apply(*heads[i], l.heads[i], uiFont_, 1 + i, true);
    for (size_t i = 0; i < 4; ++i) apply(*digitLabels[i], l.digits[i], digitFont_, 5 + i, false);
    for (size_t i = 0; i < 3; ++i) apply(*seprs[i], l.separators[i], digitFont_, 9 + i, true);
}

// Makes room for the full-screen button as it comes and goes with the mouse, without the cost of a
// whole layout.
void TFloatingForm::UpdateCaptionWidth() {
    const int left = lblCaption.Left();
    const int width = CaptionWidth(Width(), left, sideMargin_, Shown(btnFullscreen), btnFullscreen.Left());
    if (lblCaption.Width() != width) lblCaption.SetWidth(width);
}

// Compares the new parts with the last ones and sets the groups that differ: when just the seconds
// move on, the other digit labels are neither set nor painted. A default DateTime stands for no
// time at all and shows as zero.
void TFloatingForm::ShowMoment(DateTime moment) {
    const CalendarSpan parts = moment == DateTime() ? CalendarSpan{} : CalendarDifference(moment);
    const MomentUpdate u = UpdateForMoment(parts, lastParts_);
    const auto labels = Digits();
    for (size_t i = 0; i < 4; ++i)
        if (u.changed[i]) {
            labels[i]->SetCaption(u.texts[i]);
            ++digitTextCount_;
        }
    // Stored before the layout, which reads the mode from it.
    lastParts_ = parts;
    // Only the years change a group's number of characters, and a change of years runs the layout,
    // which fits the first group to its new text: the seconds passing fit nothing.
    if (u.relayout) LayoutFloatingWindow();
}

void TFloatingForm::SetHighlight(bool on) {
    if (on) {
        highlightOn_ = true;
        // Blinks without a planned end; a caller that wants a few blinks sets the counter after
        // this call, as Rebuild does.
        highlightCounter_ = kHighlightForever;
        tmrHighlight.Restart();
    } else {
        tmrHighlight.SetEnabled(false);
        highlightCounter_ = 0;
        highlightOn_ = false;
    }
    RepaintAll();
}

// The counter is both the remaining time and the phase of the blinking. Set to 3, it shows accent,
// then normal at 2 and accent at 1, and at 0 the highlight ends.
void TFloatingForm::tmrHighlightTimer() {
    if (--highlightCounter_ < 1)
        SetHighlight(false);
    else
        RepaintAll();
}

void TFloatingForm::SetAlwaysOnTop(bool on) {
    alwaysOnTop_ = on;
    pmiStayOnTop->SetChecked(on);
    // A full-screen window stays on top whatever the setting, so there the choice is just
    // remembered and marked in the menu.
    if (!fullScreen_ && StayOnTop() != on) SetStayOnTop(on);
}

// Does nothing if the state is already right, which lets the close menu and
// LeaveFullScreenForDialog call it without asking first. A blinking window stops blinking, and an
// active alarm is dismissed with it.
void TFloatingForm::SetFullScreen(bool on) {
    if (on == fullScreen_) return;
    if (highlightOn_) {
        if (AlarmControl* alarm = windows_.Alarm(); alarm && alarm->AlarmActive()) alarm->DismissAlarm();
        SetHighlight(false);
    }
    pmiFullscreen->SetChecked(on);
    if (on) {
        stayOnTopBeforeFullScreen_ = StayOnTop();
        // Set before the window is maximized: the WM_GETMINMAXINFO sent on the way reads it to
        // cover the whole monitor instead of the work area.
        fullScreen_ = true;
        pmiEdit->SetVisible(false);
        pmiStayOnTop->SetVisible(false);
        SetVisibleIfChanged(btnFullscreen, false);
        SetVisibleIfChanged(imgGrip, false);
        SetVisibleIfChanged(btnExitFullscreen, true);
        SetStayOnTop(true);
        SetState(fw::WindowState::Maximized);
    } else {
        SetVisibleIfChanged(btnExitFullscreen, false);
        pmiEdit->SetVisible(true);
        pmiStayOnTop->SetVisible(true);
        SetState(fw::WindowState::Normal);
        SetStayOnTop(stayOnTopBeforeFullScreen_);
        // Cleared after the window has its normal bounds again, so the move back is not snapped to
        // other windows on the way.
        fullScreen_ = false;
    }
    UpdateCaptionWidth();
    RepaintAll();
}

// Writes id, bounds and on-top state into the timer's line. In full screen it writes nothing, as
// the monitor's size would replace the normal bounds. The line is read afresh and just its window
// field replaced, so changes made to the timer meanwhile are kept. A file save is scheduled when
// the line really changed.
void TFloatingForm::SaveWindowState() {
    tmrSave.SetEnabled(false);
    TimerList* list = windows_.List();
    if (!list || fullScreen_ || !Handle()) return;
    const int i = FindTimerIndex();
    if (i < 0) return;
    TTimerRecord r = ParseTimerLine(list->Line(i));
    r.Window = FormatDescriptor(id_, Bounds(), alwaysOnTop_);
    std::wstring line = FormatTimerLine(r);
    if (line != list->Line(i)) {
        list->SetLine(i, std::move(line));
        windows_.ScheduleLazySave();
    }
}

void TFloatingForm::CloseFromMenu() {
    SetFullScreen(false);
    // Pending places are written first, so the descriptor turned into a closed one below starts
    // from the latest state.
    windows_.FlushPendingSaves();
    const int i = FindTimerIndex();
    TimerList* list = windows_.List();
    if (i < 0 || !list) return;
    TTimerRecord r = ParseTimerLine(list->Line(i));
    r.Window = ClosedDescriptor(r.Window);
    list->SetLine(i, FormatTimerLine(r));
    // The rebuild frees this window: not from inside its own menu.
    FloatingWindows& windows = windows_;
    fw::App().Post([&windows] { windows.RebuildAfterChange(); });
}

void TFloatingForm::RunCommand(FloatingCommand command) {
    // A command may rebuild the windows and free this one: it runs after the current message.
    FloatingHost& host = windows_.Host();
    FloatingWindows& windows = windows_;
    std::wstring id = id_;
    // The id is captured by value and looked up again when the call runs. By then a rebuild may
    // have freed the window or the line may have moved, so neither this nor an index would do.
    fw::App().Post([&host, &windows, id, command] {
        TFloatingForm* w = windows.Find(id);
        if (!w) return;
        const int index = w->FindTimerIndex();
        if (index >= 0) host.RunTimerCommand(index, command);
    });
}

// ---- Mouse

bool TFloatingForm::OverGrip(fw::Point p) const {
    fw::Rect g = imgGrip.BoundsRect();
    return g.Contains(p);
}

// Decides more than the cursor's shape: MouseDown reads resizeCursor_ to choose between resize and
// drag, and Click reads it to ignore a click on the grip.
void TFloatingForm::UpdateCursor(fw::Point client) {
    resizeCursor_ = !fullScreen_ && OverGrip(client);
    SetCursor(resizeCursor_ ? LoadCursorW(nullptr, IDC_SIZENWSE) : nullptr);
}

void TFloatingForm::MouseEnter() {
    // A running leave timer means the cursor just went from one part of the window to another; the
    // grip and button are still there, so stopping the timer is enough.
    if (tmrLeave.Enabled()) {
        tmrLeave.SetEnabled(false);
        return;
    }
    if (!fullScreen_) {
        SetVisibleIfChanged(imgGrip, true);
        SetVisibleIfChanged(btnFullscreen, true);
    }
    POINT p;
    GetCursorPos(&p);
    UpdateCursor(ScreenToClient({p.x, p.y}));
    UpdateCaptionWidth();
}

void TFloatingForm::MouseLeave() {
    // Hiding waits for the timer, since an enter for another part may follow at once. During a
    // drag or resize the leave is ignored, and MouseUp checks the cursor instead.
    if (!mouseDown_ && resizeStartX_ == kNoStart) tmrLeave.Restart();
}

void TFloatingForm::tmrLeaveTimer() {
    tmrLeave.SetEnabled(false);
    // The window's leave can come after a button's enter (the cursor moved onto the button): while
    // the cursor is over the window, the grip and the full-screen button stay.
    POINT at;
    if (GetCursorPos(&at) && BoundsRect().Contains({at.x, at.y})) return;
    SetVisibleIfChanged(imgGrip, false);
    SetVisibleIfChanged(btnFullscreen, false);
    POINT p;
    GetCursorPos(&p);
    UpdateCursor(ScreenToClient({p.x, p.y}));
    UpdateCaptionWidth();
}

// A drag follows the places its mouse messages give, converted with the window where it stands
// when each is handled, not the cursor's place now: under load the cursor can be read late or
// from an older place, and the window would jump back and forth.
void TFloatingForm::MouseDown(fw::MouseButton button, fw::Point client) {
    if (button != fw::MouseButton::Left || fullScreen_) return;
    const fw::Point p = ClientToScreen(client);
    // Decided from the place of the press itself, not from the last move, which may have been
    // somewhere else.
    UpdateCursor(client);
    if (resizeCursor_) {
        resizeStartX_ = p.x;
        resizeStartY_ = p.y;
        return;
    }
    grabbed_ = true;
    // The marks are taken once at the press and hold for the whole drag, so windows passed on the
    // way do not join the group.
    windows_.MarkAttachedWindows(*this);
    dragStartX_ = p.x;
    dragStartY_ = p.y;
    mouseDown_ = true;
    RepaintAll();
}

void TFloatingForm::MouseMove(fw::Point client) {
    const fw::Point p = ClientToScreen(client);
    if (mouseDown_ && dragStartX_ != kNoStart) {
        // The window moves by the distance from the start point. With its left edge at 100 and the
        // start at 500, a pointer at 503 asks for 103. If snapping keeps it at 100, the start
        // stays 500, so a pointer at 512 asks for 112 and the window can break free.
        const int oldLeft = Left(), oldTop = Top();
        SetBounds(oldLeft + (p.x - dragStartX_), oldTop + (p.y - dragStartY_), Width(), Height());
        // The snapping can hold the window still: the start moves only with the window.
        if (Left() != oldLeft) {
            dragStartX_ = p.x;
            moved_ = true;
        }
        if (Top() != oldTop) {
            dragStartY_ = p.y;
            moved_ = true;
        }
        return;
    }
    if (resizeStartX_ != kNoStart) {
        const Box b = Bounds();
        std::vector<Box> others;
        for (size_t i = 0; i < windows_.Count(); ++i)
            if (&windows_.At(i) != this) others.push_back(windows_.At(i).Bounds());
        // The wanted size is the present one plus the pointer's way since the start: a width of
        // 200 with the start at 500 and the pointer at 510 asks for 210. SnapResize may then
        // adjust it to the other windows.
        const Extent e =
            SnapResize(b.left, b.top, p.x + b.width - resizeStartX_, p.y + b.height - resizeStartY_, others);
        if (e.width != b.width || e.height != b.height) {
            SetBounds(b.left, b.top, e.width, e.height);
            // Read back, because the window may take another size than asked. The start moves by
            // the real change alone: if the width went from 200 to 205 with the pointer 10
            // further, the start moves by 5 and the other 5 still count at the next move.
            const Box now = Bounds();
            RepaintAll();
            resizeStartX_ += now.width - b.width;
            resizeStartY_ += now.height - b.height;
        }
        return;
    }
    UpdateCursor(client);
}

void TFloatingForm::MouseUp() {
    // Read before the fields are reset below. moved_ is left as it is, for Click to tell a drag
    // from a click.
    const bool wasDragging = mouseDown_ || resizeStartX_ != kNoStart;
    dragStartX_ = dragStartY_ = resizeStartX_ = resizeStartY_ = kNoStart;
    mouseDown_ = false;
    if (!wasDragging) return;
    // Must run before the marks are cleared, because it asks for the attached windows.
    KeepGroupInWorkArea();
    windows_.ClearMarks();
    RepaintAll();
    // The final place is written now rather than when the save timers run out.
    windows_.FlushPendingSaves();
    // A leave during the drag was not acted on: the cursor may be outside by now.
    POINT p;
    GetCursorPos(&p);
    if (!BoundsRect().Contains({p.x, p.y})) tmrLeave.Restart();
}

// Works out one shift for the whole group, so its windows keep their places relative to each
// other. This window alone is moved here; the attached ones follow through WindowPosChanging.
void TFloatingForm::KeepGroupInWorkArea() {
    std::vector<Box> group{Bounds()};
    for (TFloatingForm* w : windows_.AttachedWindows()) group.push_back(w->Bounds());
    const floating::Position d = floating::KeepGroupInWorkArea(group, ToWorkArea(WorkAreaOf(Handle())));
    if (d.x != 0 || d.y != 0) SetBounds(Left() + d.x, Top() + d.y, Width(), Height());
}

// Changes neither size, stacking order nor focus. The window moved is an attached one, so its own
// WindowPosChanging takes the place as given and does not snap it again.
void TFloatingForm::MoveBy(int dx, int dy) {
    SetWindowPos(Handle(), nullptr, Left() + dx, Top() + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFloatingForm::Click() {
    // The click that ends a drag must not open the editor or stop an alarm.
    if (moved_) {
        moved_ = false;
        return;
    }
    if (resizeCursor_) return;
    if (AlarmControl* alarm = windows_.Alarm(); alarm && alarm->AlarmActive() && highlightOn_) {
        alarm->DismissAlarm();
        // The notification window stops every highlight; without one this window stops its own.
        SetHighlight(false);
        return;
    }
    // A click first stops the blinking of all windows. Just when none was blinking does it open
    // the editor, or leave full screen if the window is in it.
    if (!fullScreen_) {
        if (!windows_.StopAllHighlights()) RunCommand(FloatingCommand::Edit);
    } else if (!windows_.StopAllHighlights()) {
        SetFullScreen(false);
    }
}

// Runs before the system moves the window, so Bounds still gives the old place and changes to pos
// decide the new one. True means the message is finished: an attached window follows the dragged
// one and must not snap by itself.
bool TFloatingForm::WindowPosChanging(WINDOWPOS& pos) {
    if (attached_) {
        tmrSave.Restart();
        return true;
    }
    const Box b = Bounds();
    const bool move = !(pos.flags & SWP_NOMOVE);
    const bool sameSize = (pos.flags & SWP_NOSIZE) || (pos.cx == b.width && pos.cy == b.height);
    // Pure moves are snapped here. Resizes have their own snapping in MouseMove, and a maximized
    // or full-screen window keeps the place it is given.
    if (move && sameSize && !fullScreen_ && !IsZoomed(Handle())) {
        const floating::Position p = SnapMove(pos.x, pos.y, b.width, b.height, ToWorkArea(WorkAreaOf(Handle())),
                                              windows_.OthersNotAttached(*this));
        pos.x = p.x;
        pos.y = p.y;
        // The shift is taken after snapping: if the window is at 100, is asked to go to 104 and
        // snaps to 110, the attached windows move by 10 as well and the group stays together.
        const int dx = pos.x - b.left, dy = pos.y - b.top;
        if (dx != 0 || dy != 0)
            for (TFloatingForm* w : windows_.AttachedWindows()) w->MoveBy(dx, dy);
        tmrSave.Restart();
    }
    return false;
}

bool TFloatingForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_WINDOWPOSCHANGING:
        if (WindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lp))) {
            result = 0;
            return true;
        }
        return false;
    case WM_GETMINMAXINFO:
        if (fullScreen_) {
            // Full screen covers the whole monitor, taskbar included.
            HMONITOR monitor = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST);
            MONITORINFO mi{};
            mi.cbSize = sizeof(mi);
            // If the monitor cannot be read, the system's own values stay in place.
            if (GetMonitorInfoW(monitor, &mi)) {
                auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
                mmi->ptMaxPosition = {0, 0}; // relative to the monitor
                mmi->ptMaxSize = {mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top};
                // The track size limits the window too; left at the system's value it could cut
                // the full-screen size.
                mmi->ptMaxTrackSize = mmi->ptMaxSize;
            }
        }
        return false;
    default:
        return TKxForm::HandleMessage(msg, wp, lp, result);
    }
}

// ---- FloatingWindows

TFloatingForm* FloatingWindows::Find(const std::wstring& id) {
    for (auto& w : windows_)
        if (w->Id() == id) return w.get();
    return nullptr;
}

// In the order of windows_, the same one ShowMoment's index uses, so a position in this result
// fits until the next rebuild.
std::vector<std::wstring> FloatingWindows::Ids() const {
    std::vector<std::wstring> ids;
    ids.reserve(windows_.size());
    for (const auto& w : windows_) ids.push_back(w->Id());
    return ids;
}

// Takes the list line by line: finds or creates the window, brings it up to date and shows it.
// Windows whose id did not come up are freed at the end, which is also how a closed or deleted
// timer loses its window.
void FloatingWindows::Rebuild(const TimerList& list, bool startupDone, const Box& defaults) {
    if (!startupDone) return;
    // Asked once before the loop, so all lines are treated alike during this rebuild.
    const bool fullScreenNow = AnyFloatingFullScreen();
    const FloatingColours colours = look_.Colours();
    std::vector<std::wstring> seen;
    for (int i = 0; i < list.Count(); ++i) {
        // A copy, because SaveWindowState below can replace this very line in the list.
        const std::wstring line = list.Line(i);
        const std::wstring window = ReadWindow(line);
        if (!HasFloatingWindow(window)) continue;
        const std::wstring id =
            PadRight(std::wstring_view(window).substr(0, std::min<size_t>(window.size(), kIdLength)), kIdLength);
        seen.push_back(id);
        TFloatingForm* w = Find(id);
        if (!w) {
            windows_.push_back(fw::CreateForm<TFloatingForm>(*this, id));
            w = windows_.back().get();
        }
        w->UpdateFromLine(line, fullScreenNow, defaults);
        if (!fullScreenNow && ReadDescriptor(window, defaults).positionBlank) {
            std::vector<Box> others;
            for (const auto& o : windows_)
                if (o.get() != w) others.push_back(o->Bounds());
            // A window without a stored place is set out relative to the others. Saving it right
            // away puts the place into its line, so the next rebuild does not place it again.
            const Box r = CascadePlacement(others, w->Bounds());
            w->SetBounds(r.left, r.top, r.width, r.height);
            KeepInWorkArea(w->Handle());
            w->BringToFront();
            w->SaveWindowState();
            w->SetHighlight(true);
            // Must follow SetHighlight, which sets the counter to the value for endless blinking.
            w->SetHighlightCounter(kNewWindowBlinks);
        }
        w->ApplyPainter();
        w->ApplyColours(colours);
        // Shown last, so the window appears with its final place, texts and colours. This also
        // brings back a window that was closed and so just hidden.
        if (!w->Visible()) w->Show();
    }
    // The ids seen above are exactly the windows FindTimerIndex still finds; one pass over the list
    // keeps a refresh of a long list cheap.
    for (size_t i = windows_.size(); i-- > 0;)
        if (std::find(seen.begin(), seen.end(), windows_[i]->Id()) == seen.end())
            windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(i));
}

// Freed one at a time from the back: a window's destructor calls back into this object for the
// alarm, the list and the lazy save, and the vector must be usable meanwhile.
void FloatingWindows::FreeAll() {
    while (!windows_.empty()) windows_.pop_back();
}

void FloatingWindows::Rebuild() {
    HWND main = parts_.mainWindow ? parts_.mainWindow->Handle() : nullptr; // null: the primary monitor's
    if (!parts_.list || host_.ApplicationEnding()) return;
    Rebuild(*parts_.list, startupDone_, floating::DefaultBounds(WorkAreaOf(main).right, WindowDpi(main)));
}

// For changes to the list itself: besides the windows, the ticking is brought up to date and the
// list is saved.
void FloatingWindows::RebuildAfterChange() {
    Rebuild();
    if (parts_.ticking) parts_.ticking->UpdateTicking();
    ScheduleLazySave();
}

// An index past the end is ignored, since the windows may have been rebuilt since the caller
// counted them.
void FloatingWindows::ShowMoment(size_t index, DateTime moment) {
    if (index < windows_.size()) windows_[index]->ShowMoment(moment);
}

// No value means the timer has no window; otherwise the result tells whether that window is set to
// stay on top.
std::optional<bool> FloatingWindows::HighlightWindow(const std::wstring& id) {
    TFloatingForm* w = Find(id);
    if (!w) return std::nullopt;
    w->SetHighlight(true);
    return w->AlwaysOnTop();
}

// Goes through all windows even after a hit. The result tells Click whether it was used up by
// stopping the blinking.
bool FloatingWindows::StopAllHighlights() {
    bool any = false;
    for (auto& w : windows_)
        if (w->Highlighted()) {
            w->SetHighlight(false);
            any = true;
        }
    return any;
}

void FloatingWindows::FlushPendingSaves() {
    for (auto& w : windows_)
        if (w->SavePending()) w->SaveWindowState();
}

bool FloatingWindows::AnyFloatingFullScreen() const {
    return std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->FullScreen(); });
}

void FloatingWindows::LeaveFullScreenForDialog() {
    // With a second monitor the dialog has somewhere else to be seen, so full screen may stay.
    if (!SingleMonitor()) return;
    for (auto& w : windows_) w->SetFullScreen(false);
}

void FloatingWindows::MarkAttachedWindows(TFloatingForm& grabbed) {
    // The boxes are in the order of windows_, so entry i of the result belongs to window i.
    std::vector<Box> boxes;
    size_t self = 0;
    for (size_t i = 0; i < windows_.size(); ++i) {
        if (windows_[i].get() == &grabbed) self = i;
        boxes.push_back(windows_[i]->Bounds());
    }
    const std::vector<bool> attached = floating::MarkAttachedWindows(boxes, self);
    for (size_t i = 0; i < windows_.size(); ++i) windows_[i]->SetAttached(attached[i]);
}

void FloatingWindows::ClearMarks() {
    for (auto& w : windows_) {
        w->SetAttached(false);
        w->SetGrabbed(false);
    }
}

// The snap targets for a drag. Attached windows are left out because they move along, and the
// group would otherwise snap to itself; hidden ones would pull the window to something unseen.
std::vector<Box> FloatingWindows::OthersNotAttached(const TFloatingForm& self) const {
    std::vector<Box> others;
    for (const auto& w : windows_)
        if (w.get() != &self && !w->Attached() && w->Visible()) others.push_back(w->Bounds());
    return others;
}

// The pointers hold until the next rebuild, which can free windows.
std::vector<TFloatingForm*> FloatingWindows::AttachedWindows() const {
    std::vector<TFloatingForm*> attached;
    for (const auto& w : windows_)
        if (w->Attached()) attached.push_back(w.get());
    return attached;
}

// ---- Pictures drawn in code, for a program without its picture strips

fw::ImageList DrawnPlayPictures(int size) {
    // Makes twelve pictures so that the indices match those used by the buttons. Indices with no
    // shape stay filled with the key colour, as place holders.
    fw::ImageList list(size);
    // The magenta filled in below. Red and blue are equal, so the value is the same in either byte
    // order.
    const uint32_t key = 0x00FF00FF;
    for (int index = 0; index < 12; ++index) {
        fw::DibBitmap b(size, size);
        HDC dc = b.DC();
        RECT all{0, 0, size, size};
        fw::Brush keyBrush(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(dc, &all, keyBrush.Get());
        const bool light = index >= 10; // pictures for a dark background
        const COLORREF ink = index == 0   ? RGB(0x2E, 0x9E, 0x45)
                             : index == 2 ? RGB(0xD0, 0x3B, 0x30)
                             : light      ? RGB(0xE8, 0xE8, 0xE8)
                                          : RGB(0x40, 0x40, 0x40);
        fw::Brush brush(CreateSolidBrush(ink));
        fw::Pen pen(CreatePen(PS_SOLID, std::max(1, size / 8), ink));
        // Declared after the brush and pen, so it is destroyed before them: the old objects are
        // back in the DC when these are deleted.
        fw::SelectGuard sb(dc, brush.Get()), sp(dc, pen.Get());
        // The shape lies between m and e in both directions: from 2 to 14 for size 16, from 5 to
        // 27 for size 32.
        const int m = std::max(1, size / 6), e = size - m;
        switch (index) {
        case 0: {
            POINT t[3] = {{m, m}, {e, size / 2}, {m, e}};
            Polygon(dc, t, 3);
            break;
        }
        case 1:
            Rectangle(dc, m, m, m + size / 4, e);
            Rectangle(dc, e - size / 4, m, e, e);
            break;
        case 2:
            Rectangle(dc, m, m, e, e);
            break;
        case 3: {
            // With no brush selected, the arrow head below is drawn as an outline.
            fw::SelectGuard nb(dc, GetStockObject(NULL_BRUSH));
            // GDI draws arcs counter-clockwise by default: from the top right corner over the top,
            // left and bottom to the middle of the right side. The gap at the upper right is where
            // the arrow head goes.
            Arc(dc, m, m, e, e, e, m, e, size / 2);
            POINT t[3] = {{e - size / 4, m - 1}, {e + 1, m - 1}, {e + 1, m + size / 4}};
            Polygon(dc, t, 3);
            break;
        }
        case 7:
        case 8:
        case 10:
        case 11: {
            // Four corners pointing out (enter) or in (leave).
            const bool enter = index == 7 || index == 10;
            const int c = size / 3;
            for (int corner = 0; corner < 4; ++corner) {
                const int x = corner % 2 ? e : m, y = corner / 2 ? e : m;
                const int sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
                // The point where the two strokes meet. For size 32 the first corner has it at 5,5
                // to enter, with strokes reaching in to 15, and at 15,15 to leave, with strokes
                // reaching back out to 5.
                const int ox = enter ? x : x + sx * c, oy = enter ? y : y + sy * c;
                MoveToEx(dc, ox, oy + (enter ? sy * c : 0), nullptr);
                LineTo(dc, ox, oy - (enter ? 0 : sy * c));
                MoveToEx(dc, ox + (enter ? sx * c : 0), oy, nullptr);
                LineTo(dc, ox - (enter ? 0 : sx * c), oy);
            }
            break;
        }
        default:
            break;
        }
        // Comes after all drawing, because GDI does not maintain the alpha byte of the pixels.
        b.MakeOpaque(key);
        list.AddBitmap(b);
    }
    return list;
}

FloatingColours ThemeFloatingLook::Colours() {
    const TKxTheme& t = Theme();
    // The values are given by position, so their order must follow the fields of FloatingColours.
    return {t.NormalText, t.DimText, t.SelectedTop, t.SelectedLine, t.AccentTop, t.AccentLine, t.HotTop};
}

bool ThemeFloatingLook::LightTheme() {
    return IsLightTheme();
}

fw::MenuPainter* ThemeFloatingLook::MenuPainter() {
    return CurrentMenuPainter();
}

const fw::ImageList& ThemeFloatingLook::PlayPictures(floating::PictureList list) {
    static constexpr int kSizes[4] = {10, 16, 24, 32};
    // The enum's value is an index into kSizes, so its members must stay in the order 10, 16, 24,
    // 32. A list is made at its first use and not replaced after that, so the references handed
    // out stay good as long as this object lives.
    const auto i = static_cast<size_t>(list);
    // The embedded strips; pictures drawn in code if a strip is missing or damaged.
    if (!pictures_[i]) pictures_[i] = quorvant::LoadPictureList(L"ilPlay", kSizes[i]);
    if (!pictures_[i]) pictures_[i].emplace(DrawnPlayPictures(kSizes[i]));
    return *pictures_[i];
}
