/*
 * Wraps the standard Windows controls and adds some self-painted ones, as children of a form or
 * another window. Constructors give design bounds to CreateControl or CreateOwnControl, which
 * scale them, set the font and keep the originals for DpiChanged. Notifications that Windows sends
 * to the parent arrive in the Reflect methods, which turn them into OnClick, OnChange and similar
 * callbacks. Label, PictureButton, Image and Shape draw through PaintBuffered into one shared
 * bitmap. State such as the text, the selection or the check mark mostly lives in the window, so
 * the window is created before the setters send it messages.
 */
#include "framework/Controls_win.h"

#include "framework/Application_win.h"
#include "framework/Form_win.h"
#include "framework/ImageList_win.h"
#include "framework/Layout.h"
#include "framework/Look_win.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"

#include <windowsx.h>

#include <algorithm>

namespace fw {

namespace {
// One off-screen buffer for every self-painted control: painting is one at a time on the main thread.
OffscreenBitmap& SharedBuffer() {
    static OffscreenBitmap buffer;
    return buffer;
}

// Paints through the shared buffer so a control never shows a half-drawn state.
template <class Painter> void PaintBuffered(HWND hwnd, HDC target, Painter paint) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (rc.right <= 0 || rc.bottom <= 0) return;
    OffscreenBitmap& buffer = SharedBuffer();
    buffer.EnsureSize(rc.right, rc.bottom);
    int saved = SaveDC(buffer.DC());
    // The shared buffer may be larger than this control and may still hold another one's pixels:
    // drawing is clipped to the client size, and the painter has to cover all of it.
    IntersectClipRect(buffer.DC(), 0, 0, rc.right, rc.bottom);
    paint(buffer.DC());
    // Undoes the font, colours and clip the painter set, so the next control starts from the plain
    // DC and no control's font stays selected in it.
    RestoreDC(buffer.DC(), saved);
    BitBlt(target, 0, 0, rc.right, rc.bottom, buffer.DC(), 0, 0, SRCCOPY);
}

std::wstring ItemText(HWND hwnd, UINT lenMsg, UINT textMsg, int index) {
    // The first message gives the length, with a negative result for a bad index; the second fills
    // the text and returns the real count. For "abc" the buffer has 4 characters, one for the
    // terminator, and is cut back to 3.
    LRESULT n = SendMessageW(hwnd, lenMsg, static_cast<WPARAM>(index), 0);
    if (n < 0) return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(hwnd, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    return text;
}
} // namespace

// ---- Control ----

Control::Control(Window& parent) : parent_(&parent), form_(parent.OwnerForm()) {
    // Ids for controls whose parent has no form, counted from 100 and shared across the process; a
    // form numbers its own controls.
    static int loose = 100;
    id_ = form_ ? form_->NextControlId() : loose++;
}

int Control::Scale(int n) const {
    return form_ ? form_->Scale(n) : ScaleValue(n, Handle());
}

// Rescales from designed_, the bounds given at creation, and not from the present ones, so
// rounding does not add up over several changes. When the form does not scale, the bounds stay as
// they are, but an own font is still made again.
void Control::DpiChanged() {
    if (ownFont_) {
        // The new font first: a control must never hold a deleted one.
        Font next = CreateFontFromSpec(*ownFont_, !form_ || form_->Scaled(), WindowDpi(Handle()));
        currentFont_ = next.Get();
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(currentFont_), FALSE);
        ownFontHandle_ = std::move(next);
    }
    if (!form_ || form_->Scaled())
        SetBounds(Scale(designed_.left), Scale(designed_.top), Scale(designed_.width), Scale(designed_.height));
}

void Control::CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                            const Bounds& b, bool visible) {
    designed_ = b;
    // WS_GROUP on every control ends a radio button group (radio buttons clear it themselves).
    CreateStandard(className, style | WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | (visible ? WS_VISIBLE : 0),
                   exStyle | WS_EX_NOPARENTNOTIFY, text, Scale(b.left), Scale(b.top), Scale(b.width), Scale(b.height),
                   parent_->Handle(), static_cast<UINT>(id_));
    // A standard control keeps its font itself, so it can be told only once its window exists.
    currentFont_ = FontHandle();
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(currentFont_), FALSE);
}

void Control::CreateOwnControl(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                               const Bounds& b, bool visible, UINT classStyle) {
    designed_ = b;
    // Set before the window is made, because messages sent during creation may already need the
    // font.
    currentFont_ = FontHandle();
    selfPainted_ = true; // every control of our own classes paints all of itself
    CreateOwn(className, classStyle, style | WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | (visible ? WS_VISIBLE : 0),
              exStyle | WS_EX_NOPARENTNOTIFY, text, Scale(b.left), Scale(b.top), Scale(b.width), Scale(b.height),
              parent_->Handle(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_)));
}

bool Control::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Own-class controls keep their font themselves; standard controls do it in their own procedure.
    if (ownClicks_) {
        if (msg == WM_SETFONT) {
            currentFont_ = reinterpret_cast<HFONT>(wp);
            // The low word of lParam is the sender's wish for an immediate redraw.
            if (LOWORD(lp)) Invalidate();
            result = 0;
            return true;
        }
        if (msg == WM_GETFONT) {
            result = reinterpret_cast<LRESULT>(currentFont_);
            return true;
        }
    }
    return Window::Behaviour(msg, wp, lp, result);
}

HBRUSH Control::ChildBackgroundBrush(HDC dc) {
    return parent_->ChildBackgroundBrush(dc);
}

// From here on FontHandle and FontDescription answer with this font instead of the form's. The
// spec is stored too, because DpiChanged makes the font again from it.
void Control::SetFont(const FontSpec& font) {
    ownFont_ = font;
    ownFontHandle_ = CreateFontFromSpec(font, !form_ || form_->Scaled(), WindowDpi(Handle()));
    currentFont_ = ownFontHandle_.Get();
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(currentFont_), TRUE);
}

FontSpec Control::FontDescription() const {
    if (ownFont_) return *ownFont_;
    return form_ ? form_->GetFont() : FontSpec{};
}

// The control's own font comes first, then the form's, then the system's stock font, which needs
// no deleting.
HFONT Control::FontHandle() const {
    if (ownFont_) return ownFontHandle_.Get();
    return form_ ? form_->FontHandle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Control::ParentFontChanged(HFONT font) {
    currentFont_ = font;
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// Measures one line: line breaks are not followed, and an ampersand counts as an ordinary
// character.
Size Control::MeasureText(const std::wstring& text) const {
    WindowDC dc(Handle());
    SelectGuard guard(dc.Get(), FontHandle());
    SIZE s{};
    GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &s);
    return Size{s.cx, s.cy};
}

// Places this control directly behind previous in the z order, or on top when previous is null.
// Dialog keys follow the same order, so this also sets the Tab sequence.
void Control::PlaceAfter(Control* previous) {
    SetWindowPos(Handle(), previous ? previous->Handle() : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Moves the control to the start of the Tab sequence as well, since that follows the z order.
void Control::BringToFront() {
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Control::SendToBack() {
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- Label ----

Label::Label(Window& parent, const LabelParams& p)
    : Control(parent), autoSize_(p.autoSize), wordWrap_(p.wordWrap), transparent_(p.transparent),
      showAccelChar_(p.showAccelChar), align_(p.align), layout_(p.layout), ellipsis_(p.ellipsis),
      fontColor_(p.fontColor), color_(p.color) {
    // Class styles belong to the window class, not to one window, so labels with a DC of their own
    // need a second class name.
    if (p.ownDC)
        CreateOwnControl(L"QuorvantOwnDCLabel", 0, 0, p.caption, p.bounds, p.visible, CS_DBLCLKS | CS_OWNDC);
    else
        CreateOwnControl(L"QuorvantLabel", 0, 0, p.caption, p.bounds, p.visible);
    SetMouseTransparent(p.mouseTransparent);
    AdjustSize();
}

void Label::SetCaption(const std::wstring& caption) {
    if (caption == Text()) return;
    SetText(caption);
    AdjustSize();
    Invalidate();
}

void Label::SetFontColor(Color color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    Invalidate();
}

// A transparent label shows its parent's background, so giving it a colour ends the transparency.
void Label::SetColor(Color color) {
    color_ = color;
    transparent_ = false;
    Invalidate();
}

UINT Label::DrawFlags() const {
    UINT flags = DT_EXPANDTABS;
    flags |= align_ == TextAlign::Center ? DT_CENTER : align_ == TextAlign::Right ? DT_RIGHT : DT_LEFT;
    // Without this flag DrawText takes & as the mark of an access key: "A&B" would show as AB with
    // the B underlined.
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    // DT_EDITCONTROL leaves out a last line that would be only partly visible, as a multi-line
    // edit does.
    if (wordWrap_) flags |= DT_WORDBREAK | DT_EDITCONTROL;
    switch (ellipsis_) {
    case Ellipsis::None:
        break;
    case Ellipsis::End:
        flags |= DT_END_ELLIPSIS;
        break;
    case Ellipsis::Path:
        flags |= DT_PATH_ELLIPSIS;
        break;
    case Ellipsis::Word:
        flags |= DT_WORD_ELLIPSIS;
        break;
    }
    // An ellipsis shortens one line; without word wrap the text is that line.
    if (ellipsis_ != Ellipsis::None && !wordWrap_) flags |= DT_SINGLELINE;
    return flags;
}

void Label::DpiChanged() {
    // The base class sets the scaled design size; an auto-sized label then has to be fitted to its
    // text again.
    Control::DpiChanged();
    AdjustSize();
}

void Label::AdjustSize() {
    if (!autoSize_ || !Handle()) return;
    std::wstring text = Text();
    WindowDC dc(Handle());
    SelectGuard guard(dc.Get(), currentFont_);
    // With word wrap the present width limits the lines; without it the limit is wide enough not
    // to matter. DrawTextW then writes the needed size into r.
    RECT r{0, 0, wordWrap_ ? std::max(Width(), 1) : 32767, 0};
    // The ellipsis flags are taken out because a shortened text would give too small a size.
    UINT flags =
        (DrawFlags() | DT_CALCRECT) & ~static_cast<UINT>(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
    // DrawTextW would measure an empty text as nothing; one line of the font keeps the label's
    // height, with width 0.
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc.Get(), &tm);
        r.bottom = tm.tmHeight;
        r.right = 0;
    } else {
        DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r, flags);
    }
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::Paint(HDC target) {
    PaintBuffered(Handle(), target, [&](HDC dc) {
        Rect client = ClientRect();
        RECT rc = ToRECT(client);
        if (transparent_) {
            PaintParentBackground(dc);
        } else {
            SetDCBrushColor(dc, ToColorRef(color_));
            FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
        std::wstring text = Text();
        // Leaves only the painter; PaintBuffered still copies the background to the screen.
        if (text.empty()) return;
        SelectObject(dc, currentFont_);
        SetTextColor(dc, IsWindowEnabled(Handle()) ? ToColorRef(fontColor_)
                                                   : LookFor(LookScopeOf(Handle())).Resolve(colors::GrayText));
        SetBkMode(dc, TRANSPARENT);
        UINT flags = DrawFlags();
        // The text is measured first, then moved down. In a label 40 high, text 16 high starts at
        // 12 when centred and at 24 when at the bottom. Text as high as the label or higher stays
        // at the top.
        if (layout_ != TextLayout::Top) {
            RECT calc = rc;
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, flags | DT_CALCRECT);
            int h = calc.bottom - calc.top;
            if (h < client.Height())
                rc.top = layout_ == TextLayout::Center ? (client.Height() - h) / 2 : client.Height() - h;
        }
        // DrawTextExW takes a writable buffer, so it gets a copy with some room at the end.
        std::vector<wchar_t> buffer(text.begin(), text.end());
        buffer.resize(text.size() + 5, L'\0');
        DrawTextExW(dc, buffer.data(), static_cast<int>(text.size()), &rc, flags, nullptr);
    });
}

bool Label::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_ENABLE:
        Invalidate();
        break;
    case WM_SETFONT:
        // The base class comes first, so that AdjustSize measures with the new font.
        Control::Behaviour(msg, wp, lp, result);
        AdjustSize(); // an own font or the form's new one: the text's size changed
        return true;
    default:
        break;
    }
    return Control::Behaviour(msg, wp, lp, result);
}

// ---- Button ----

Button::Button(Window& parent, const ButtonParams& p) : Control(parent), modalResult_(p.modalResult) {
    CreateControl(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, p.caption, p.bounds, p.visible);
    if (!p.enabled) SetEnabled(false);
    if (p.isDefault) SetDefault(true);
    if (p.cancel) SetCancel(true);
    if (p.images) SetImages(p.images, p.imageIndex);
}

// The form holds plain pointers to its default and cancel buttons; they are cleared so that it
// cannot use a button that is gone.
Button::~Button() {
    if (Form* f = OwnerForm()) {
        if (f->DefaultButton() == this) f->SetDefaultButton(nullptr);
        if (f->CancelButton() == this) f->SetCancelButton(nullptr);
    }
}

// The modal result is set before OnClick runs, so the handler can still change it, for example to
// keep the dialog open. Nothing of the button is touched after the handler.
void Button::Click() {
    if (modalResult_ != ModalResult::None)
        if (Form* f = OwnerForm()) f->SetModalResult(modalResult_);
    if (OnClick) OnClick();
}

void Button::DpiChanged() {
    Control::DpiChanged();
    // The margins depend on the dpi, and the list may have another picture size by now, so the
    // picture is set up again.
    if (images_) SetImages(images_, imageIndex_);
}

bool Button::IsDefault() const {
    return OwnerForm() && OwnerForm()->DefaultButton() == this;
}

// Switching off clears the form's default only if it is this button; another button's role is left
// alone.
void Button::SetDefault(bool on) {
    Form* f = OwnerForm();
    if (!f) return;
    if (on)
        f->SetDefaultButton(this);
    else if (f->DefaultButton() == this)
        f->SetDefaultButton(nullptr);
}

void Button::SetCancel(bool on) {
    Form* f = OwnerForm();
    if (!f) return;
    if (on)
        f->SetCancelButton(this);
    else if (f->CancelButton() == this)
        f->SetCancelButton(nullptr);
}

void Button::SetImages(const ImageList* images, int index) {
    images_ = images;
    imageIndex_ = index;
    BUTTON_IMAGELIST bil{};
    bil.himl = nullptr;
    // With no list or an index outside it himl stays null, which takes the picture off the button.
    if (images && index >= 0 && index < images->Count()) {
        // The button draws image i for state i; a list of one picture serves every state.
        picture_ = std::make_unique<ImageList>(images->Size());
        Icon icon(ImageList_GetIcon(images->Handle(), index, ILD_NORMAL));
        picture_->AddIcon(icon.Get());
        bil.himl = picture_->Handle();
    }
    // Room around the picture: 3 units to its left and 1 to its right, scaled; a button without a
    // caption has its picture in the middle.
    bil.margin = RECT{Scale(3), 0, Scale(1), 0};
    bil.uAlign = Text().empty() ? BUTTON_IMAGELIST_ALIGN_CENTER : BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil));
    // The old list goes only after the button has been told to stop using it.
    if (!bil.himl) picture_.reset();
    Invalidate();
}

bool Button::ReflectCommand(HWND, WORD, WORD code, LRESULT& result) {
    if (code != BN_CLICKED) return false;
    Click();
    result = 0;
    return true;
}

// ---- PictureButton ----

PictureButton::PictureButton(Window& parent, const PictureButtonParams& p)
    : Control(parent), images_(p.images), imageIndex_(p.imageIndex) {
    CreateOwnControl(L"QuorvantPictureButton", 0, 0, L"", p.bounds, p.visible);
    SetHint(p.hint);
}

void PictureButton::SetImageIndex(int index) {
    if (index == imageIndex_) return;
    imageIndex_ = index;
    Invalidate();
}

void PictureButton::Paint(HDC target) {
    PaintBuffered(Handle(), target, [&](HDC dc) {
        Rect client = ClientRect();
        PaintParentBackground(dc);
        // The frame appears only under the mouse, and a disabled button does not get one.
        if (MouseInside() && IsWindowEnabled(Handle())) {
            RECT rc = ToRECT(client);
            FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        if (images_) {
            // Centres the picture and moves it by one pixel while pressed: a picture of 16 in a
            // button of 24 is drawn at 4, or at 5 when held down.
            int s = images_->Size();
            int shift = pressed_ ? 1 : 0;
            images_->Draw(dc, imageIndex_, (client.Width() - s) / 2 + shift, (client.Height() - s) / 2 + shift,
                          IsWindowEnabled(Handle()) != FALSE);
        }
    });
}

bool PictureButton::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        result = MA_NOACTIVATE; // a click must not take the focus or activate
        return true;
    case WM_LBUTTONDOWN:
        pressed_ = true;
        Invalidate();
        break;
    case WM_LBUTTONDBLCLK: // a double click is two clicks on a button
        result = Dispatch(WM_LBUTTONDOWN, wp, lp);
        return true;
    case WM_LBUTTONUP:
    // The capture can be lost without a button-up message, so this too ends the pressed look.
    case WM_CAPTURECHANGED:
        pressed_ = false;
        Invalidate();
        break;
    case WM_MOUSEMOVE:
        // Asked before the base class handles the move: the first move after the mouse enters
        // still finds it outside and repaints, while later ones cost nothing.
        if (!MouseInside()) Invalidate();
        break;
    case WM_MOUSELEAVE:
        // This only marks the button for painting; WM_PAINT comes after the base class has handled
        // the leave, so the frame is gone by then.
        Invalidate();
        break;
    default:
        break;
    }
    return Control::Behaviour(msg, wp, lp, result);
}

// ---- CheckBox, RadioButton, GroupBox ----

CheckBox::CheckBox(Window& parent, const CheckBoxParams& p) : Control(parent) {
    CreateControl(WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0, p.caption, p.bounds, p.visible);
    if (p.checked) SetChecked(true);
    if (!p.enabled) SetEnabled(false);
}

bool CheckBox::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK sends no BN_CLICKED, so setting the box from code does not run OnClick.
void CheckBox::SetChecked(bool checked) {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CheckBox::ReflectCommand(HWND, WORD, WORD code, LRESULT& result) {
    if (code != BN_CLICKED) return false;
    // An automatic check box has already switched when the notification arrives, so the handler
    // reads the new state from Checked.
    if (OnClick) OnClick();
    result = 0;
    return true;
}

RadioButton::RadioButton(Window& parent, const RadioButtonParams& p) : Control(parent) {
    CreateControl(WC_BUTTONW, BS_AUTORADIOBUTTON | (p.groupStart ? WS_TABSTOP : 0), 0, p.caption, p.bounds, p.visible);
    // CreateControl gives WS_GROUP to each control; it is taken off again here so that this button
    // joins the group begun before it. Left on, each button would be a group of its own and could
    // be checked beside the others.
    if (!p.groupStart) SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) & ~WS_GROUP);
    if (p.checked) SetChecked(true);
    if (!p.enabled) SetEnabled(false);
}

bool RadioButton::Checked() const {
    return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Switches the others off by hand, since BM_SETCHECK changes just the one button. With siblings A
// (group start), B, C and D (next group), checking C goes back to A, unchecks A and B, skips C and
// stops at D.
void RadioButton::SetChecked(bool checked) {
    if (checked) {
        // The group runs from the radio button with WS_GROUP to the next control with it.
        HWND start = Handle();
        while (!(GetWindowLongPtrW(start, GWL_STYLE) & WS_GROUP)) {
            HWND prev = GetWindow(start, GW_HWNDPREV);
            if (!prev) break;
            start = prev;
        }
        for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
            // The start has WS_GROUP too, so it must not end the loop at once.
            if (h != start && (GetWindowLongPtrW(h, GWL_STYLE) & WS_GROUP)) break;
            // Other controls may stand inside the group; only radio buttons get the message.
            if (h != Handle() && dynamic_cast<RadioButton*>(Window::FromHandle(h)))
                SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // Keyboard focus in a group goes to its checked button.
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    if (checked && !(style & WS_TABSTOP)) SetWindowLongPtrW(Handle(), GWL_STYLE, style | WS_TABSTOP);
}

bool RadioButton::ReflectCommand(HWND, WORD, WORD code, LRESULT& result) {
    if (code != BN_CLICKED) return false;
    if (OnClick) OnClick();
    result = 0;
    return true;
}

GroupBox::GroupBox(Window& parent, const GroupBoxParams& p) : Control(parent) {
    // WS_EX_CONTROLPARENT lets Tab and the dialog keys reach controls inside the box, and
    // WS_CLIPCHILDREN keeps the box from painting over them.
    CreateControl(WC_BUTTONW, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, p.caption, p.bounds, p.visible);
}

void GroupBox::PaintBackground(HDC dc, const Rect&) {
    PaintParentBackground(dc);
}

bool GroupBox::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_ERASEBKGND:
        // The standard box does not fill its inside, so the parent's background is drawn here;
        // result 1 tells Windows that erasing is done.
        PaintParentBackground(reinterpret_cast<HDC>(wp));
        result = 1;
        return true;
    case WM_NCHITTEST:
        result = HTCLIENT; // the standard box lets clicks through to the form
        return true;
    default:
        return Control::Behaviour(msg, wp, lp, result);
    }
}

// ---- Edit, Memo, SpinEdit ----

Edit::Edit(Window& parent, const EditParams& p) : Control(parent) {
    CreateControl(WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP | (p.readOnly ? ES_READONLY : 0), WS_EX_CLIENTEDGE, p.text,
                  p.bounds, p.visible);
    // The limit holds for what the user types or pastes; text set from code may be longer.
    if (p.maxLength > 0) SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(p.maxLength), 0);
    if (!p.enabled) SetEnabled(false);
}

void Edit::SelectAll() {
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

// A single-line edit sends EN_CHANGE for text set from code as well as for typing, so OnChange can
// also run as a result of setting the text.
bool Edit::ReflectCommand(HWND, WORD, WORD code, LRESULT& result) {
    if (code != EN_CHANGE) return false;
    if (OnChange) OnChange();
    result = 0;
    return true;
}

Memo::Memo(Window& parent, const MemoParams& p) : Edit(parent) {
    CreateControl(WC_EDITW,
                  ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP | (p.vScroll ? WS_VSCROLL : 0) |
                      (p.readOnly ? ES_READONLY : 0),
                  WS_EX_CLIENTEDGE, p.text, p.bounds, p.visible);
    if (!p.enabled) SetEnabled(false);
}

bool Memo::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_GETDLGCODE: {
        result = DefaultProc(msg, wp, lp);
        auto* m = reinterpret_cast<MSG*>(lp);
        // Tab and Esc keep moving the focus and cancelling the dialog; Enter stays a new line.
        if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && (m->wParam == VK_TAB || m->wParam == VK_ESCAPE))
            result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        return true;
    }
    case WM_KEYDOWN:
        // AltGr reports Ctrl and Alt together, so the test for Alt keeps AltGr+A free for typing.
        if (wp == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
            SelectAll();
            result = 0;
            return true;
        }
        break;
    case WM_CHAR:
        if (wp == 1) return true; // Ctrl+A: no beep, no character
        break;
    default:
        break;
    }
    return Edit::Behaviour(msg, wp, lp, result);
}

SpinEdit::SpinEdit(Window& parent, const SpinEditParams& p)
    : Edit(parent), minimum_(std::min(p.minimum, p.maximum)), maximum_(std::max(p.minimum, p.maximum)),
      value_(std::clamp(p.value, minimum_, maximum_)) {
    // ES_NUMBER lets digits through but no minus sign, so it is used only when the range has no
    // negative numbers. Swapped limits have been put in order: minimum 10, maximum 0 and value 15
    // give the range 0 to 10 and the value 10.
    CreateControl(WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP | (minimum_ >= 0 ? ES_NUMBER : 0), WS_EX_CLIENTEDGE,
                  std::to_wstring(value_), p.bounds, p.visible);
    // UDS_SETBUDDYINT makes the arrows write their position into the edit, and UDS_ARROWKEYS lets
    // the Up and Down keys step it.
    updown_ = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                              WS_CHILD | (p.visible ? WS_VISIBLE : 0) | UDS_ALIGNRIGHT | UDS_SETBUDDYINT |
                                  UDS_NOTHOUSANDS | UDS_ARROWKEYS | UDS_HOTTRACK,
                              0, 0, 0, 0, Parent().Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
    // The range goes before the position, since the arrows hold a position within the range they
    // have at that moment.
    SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(minimum_), static_cast<LPARAM>(maximum_));
    SendMessageW(updown_, UDM_SETPOS32, 0, value_);
    // Held arrows speed up, so the large ranges (seconds up to 1581120000) stay reachable.
    UDACCEL accel[] = {{0, 1}, {2, 5}, {4, 50}, {6, 500}, {8, 5000}, {10, 50000}};
    SendMessageW(updown_, UDM_SETACCEL, std::size(accel), reinterpret_cast<LPARAM>(accel));
    AttachPart(updown_);
    ScaleArrows();
    if (!p.enabled) SetEnabled(false);
}

void SpinEdit::ScaleArrows() {
    // The system gives the arrows beside their edit one width at every dpi: widened to the
    // window's, the edit giving up what they gain.
    RECT arrows{}, edit{};
    GetWindowRect(updown_, &arrows);
    GetWindowRect(Handle(), &edit);
    HWND parent = GetParent(Handle());
    // GetWindowRect gives screen coordinates, but SetWindowPos places a child in its parent's, so
    // both rectangles are converted.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&arrows), 2);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&edit), 2);
    // If the wanted width is 24 and the arrows have 16, gain is 8: an edit 100 wide shrinks to 92,
    // and the arrows start 8 further left, so their right edge stays in place.
    const int gain = ScaleValueAt(16, WindowDpi(Handle())) - (arrows.right - arrows.left);
    // Arrows that are already wide enough stay, which makes repeated calls harmless; an edit too
    // narrow to give up the space is left alone.
    if (gain <= 0 || edit.right - edit.left <= gain) return;
    SetWindowPos(Handle(), nullptr, 0, 0, edit.right - edit.left - gain, edit.bottom - edit.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(updown_, nullptr, arrows.left - gain, arrows.top, arrows.right - arrows.left + gain,
                 arrows.bottom - arrows.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the edit's text each time, because the user may have typed since. The last known value
// goes in with the limits and is replaced by the result, hence the change in a const method.
int32_t SpinEdit::Value() const {
    value_ = static_cast<int32_t>(SpinValueFromText(Text(), minimum_, maximum_, value_));
    return value_;
}

// The clamped number goes both into the text and into the arrows, so the next step starts from it.
void SpinEdit::SetValue(int32_t value) {
    value_ = std::clamp(value, minimum_, maximum_);
    SetText(std::to_wstring(value_));
    SendMessageW(updown_, UDM_SETPOS32, 0, value_);
}

// Takes the limits in either order and fits the value again: a value of 8 with SetRange(5, 1)
// becomes 5.
void SpinEdit::SetRange(int32_t minimum, int32_t maximum) {
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(minimum_), static_cast<LPARAM>(maximum_));
    SetValue(value_);
}

void SpinEdit::SetBounds(int left, int top, int width, int height) {
    Window::SetBounds(left, top, width, height);
    // Setting the edit as buddy again makes the arrows cut their width out of it. The edit must
    // have its full new size first, and ScaleArrows comes last because this step sets the arrows
    // back to the system's width.
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0); // re-aligns the arrows
    ScaleArrows();
}

bool SpinEdit::ReflectCommand(HWND from, WORD id, WORD code, LRESULT& result) {
    if (code == EN_KILLFOCUS) {
        // What was typed becomes the number it stands for, within the range.
        int32_t v = Value();
        // The text is rewritten only when it differs from the plain number: "007" read as 7
        // becomes "7", while "7" is left alone and causes no further change notification.
        if (Text() != std::to_wstring(v)) SetValue(v);
        // Reported as not handled, so leaving the field can still be noticed elsewhere.
        return false;
    }
    return Edit::ReflectCommand(from, id, code, result);
}

// ---- ComboBox ----

ComboBox::ComboBox(Window& parent, const ComboBoxParams& p) : Control(parent) {
    DWORD style = WS_TABSTOP | WS_VSCROLL | (p.sorted ? CBS_SORT : 0) |
                  (p.style == ComboStyle::DropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Bounds b = p.bounds;
    // Windows takes the height given at creation as that of the box with its list open: 8 rows
    // give 23 + 8 * 16 = 151, before scaling.
    b.height = 23 + p.dropDownCount * 16; // the closed box sizes itself to its font; this is the list
    CreateControl(WC_COMBOBOXW, style, 0, L"", b, p.visible);
    SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(p.dropDownCount), 0);
    SetItems(p.items);
    // Set after the items are in; in a sorted box the index therefore counts in sorted order.
    if (p.itemIndex >= 0) SetItemIndex(p.itemIndex);
    if (!p.enabled) SetEnabled(false);
}

int ComboBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0));
}

int ComboBox::AddItem(const std::wstring& item) {
    return static_cast<int>(SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}

void ComboBox::Clear() {
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

// Emptying the box also drops the selection, so the caller has to set it again.
void ComboBox::SetItems(const std::vector<std::wstring>& items) {
    Clear();
    for (const auto& i : items) AddItem(i);
}

std::vector<std::wstring> ComboBox::Items() const {
    std::vector<std::wstring> items;
    for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
    return items;
}

std::wstring ComboBox::Item(int index) const {
    return ItemText(Handle(), CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

// Compares whole items without regard to case; -1 as the start makes the search begin at the first
// one.
int ComboBox::IndexOf(const std::wstring& text) const {
    LRESULT i =
        SendMessageW(Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return i == CB_ERR ? -1 : static_cast<int>(i);
}

int ComboBox::ItemIndex() const {
    LRESULT i = SendMessageW(Handle(), CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : static_cast<int>(i);
}

// An index of -1 clears the selection. Windows sends no CBN_SELCHANGE for this, so OnChange does
// not run.
void ComboBox::SetItemIndex(int index) {
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ComboBox::SetText(const std::wstring& text) {
    // The low two bits of the style hold the kind of box. A drop-down list has no edit part, so
    // the text selects the matching item, or nothing when there is none.
    if ((GetWindowLongPtrW(Handle(), GWL_STYLE) & 3) == CBS_DROPDOWNLIST)
        SetItemIndex(IndexOf(text));
    else
        Window::SetText(text);
}

bool ComboBox::ReflectCommand(HWND, WORD, WORD code, LRESULT& result) {
    if (code == CBN_SELCHANGE) {
        // The edit part shows the picked item only after this notification; the handler reads it now.
        int i = ItemIndex();
        if (i >= 0 && (GetWindowLongPtrW(Handle(), GWL_STYLE) & 3) == CBS_DROPDOWN) Window::SetText(Item(i));
    } else if (code != CBN_EDITCHANGE) {
        return false;
    }
    if (OnChange) OnChange();
    result = 0;
    return true;
}

// ---- TrackBar ----

TrackBar::TrackBar(Window& parent, const TrackBarParams& p) : Control(parent), last_(p.position) {
    CreateControl(TRACKBAR_CLASSW, TBS_HORZ | WS_TABSTOP | (p.ticks ? TBS_AUTOTICKS : TBS_NOTICKS), 0, L"", p.bounds,
                  p.visible);
    // The range comes first: a new track bar runs from 0 to 100 and would cut a larger position
    // down.
    SetRange(p.minimum, p.maximum);
    SetPosition(p.position);
    if (!p.enabled) SetEnabled(false);
}

int TrackBar::Position() const {
    return static_cast<int>(SendMessageW(Handle(), TBM_GETPOS, 0, 0));
}

void TrackBar::SetPosition(int position) {
    SendMessageW(Handle(), TBM_SETPOS, TRUE, position);
    // Read back instead of copied, because the bar keeps the position within its range: 15 on a
    // bar from 0 to 10 is stored as 10.
    last_ = Position();
}

void TrackBar::SetRange(int minimum, int maximum) {
    SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, maximum);
}

bool TrackBar::ReflectScroll(HWND, WORD) {
    int pos = Position();
    // One drag brings several scroll messages, some at the same place; comparing with last_ makes
    // OnChange run once per new position.
    if (pos == last_) return true;
    last_ = pos;
    if (OnChange) OnChange();
    return true;
}

// ---- ListBox ----

ListBox::ListBox(Window& parent, const ListBoxParams& p)
    : Control(parent), noData_(p.noData), designedItemHeight_(p.itemHeight), color_(p.color) {
    // The brush exists before the window, which may ask for its background as soon as it is
    // created.
    brush_.Reset(CreateSolidBrush(ToColorRef(color_)));
    DWORD style = LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP |
                  (p.noData ? LBS_NODATA : LBS_HASSTRINGS);
    CreateControl(WC_LISTBOXW, style, p.border ? WS_EX_CLIENTEDGE : 0, L"", p.bounds, p.visible);
    SetItemHeight(Scale(p.itemHeight));
    if (!p.enabled) SetEnabled(false);
}

void ListBox::DpiChanged() {
    Control::DpiChanged();
    // The list does not scale its rows by itself; they are worked out from the design height, as
    // the bounds are.
    SetItemHeight(Scale(designedItemHeight_));
}

int ListBox::Count() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

void ListBox::SetCount(int count) {
    // LB_SETCOUNT works only on a list made with LBS_NODATA; for one with strings the call does
    // nothing.
    if (noData_) SendMessageW(Handle(), LB_SETCOUNT, static_cast<WPARAM>(count), 0);
}

int ListBox::AddItem(const std::wstring& item) {
    // Without stored texts adding just makes the list one row longer, and item is not kept.
    if (noData_) {
        SetCount(Count() + 1);
        return Count() - 1;
    }
    return static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}

// A list box cannot change a text in place, so the item is deleted and inserted again. That loses
// its selection and may scroll the list, hence both are saved and put back while drawing is off.
void ListBox::SetItem(int index, const std::wstring& item) {
    if (index < 0 || index >= Count()) return;
    if (!noData_) {
        bool selected = ItemIndex() == index;
        int top = TopIndex();
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
        SendMessageW(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        SendMessageW(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.c_str()));
        if (selected) SetItemIndex(index);
        SetTopIndex(top);
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    }
    RedrawItem(index);
}

// A list without data has no texts to give, so it answers with an empty string, as for an index
// out of range.
std::wstring ListBox::Item(int index) const {
    if (noData_ || index < 0 || index >= Count()) return {};
    return ItemText(Handle(), LB_GETTEXTLEN, LB_GETTEXT, index);
}

std::vector<std::wstring> ListBox::Items() const {
    std::vector<std::wstring> items;
    for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
    return items;
}

void ListBox::SetItems(const std::vector<std::wstring>& items) {
    // Drawing is off while the list is refilled, so it does not repaint for each item.
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    if (noData_) {
        SetCount(static_cast<int>(items.size()));
    } else {
        SendMessageW(Handle(), LB_INITSTORAGE, items.size(), 0);
        for (const auto& i : items) SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(i.c_str()));
    }
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

void ListBox::Clear() {
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

int ListBox::ItemIndex() const {
    LRESULT i = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? -1 : static_cast<int>(i);
}

void ListBox::SetItemIndex(int index) {
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ListBox::TopIndex() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
}

void ListBox::SetTopIndex(int index) {
    SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
}

int ListBox::ItemHeight() const {
    return static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
}

void ListBox::SetItemHeight(int pixels) {
    // A list box row can be at most 255 pixels high; at least 1 keeps the height usable as a
    // divisor in ItemAtPos.
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, MAKELPARAM(std::clamp(pixels, 1, 255), 0));
    Invalidate();
}

Rect ListBox::ItemRect(int index) const {
    RECT r{};
    if (SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return {};
    return FromRECT(r);
}

int ListBox::ItemAtPos(Point p) const {
    Rect client = ClientRect();
    int h = ItemHeight();
    if (!client.Contains(p) || h <= 0) return -1;
    // With row 7 on top and rows 16 high, y = 35 gives 7 + 2 = 9. In a list of 10 that is the last
    // row; y = 50 gives 10, which is below it, so -1.
    int index = TopIndex() + p.y / h;
    return index < Count() ? index : -1;
}

void ListBox::RedrawItem(int index) {
    if (index < 0 || index >= Count() || !IsWindowVisible(Handle())) return;
    Rect r = ItemRect(index);
    if (!r.Intersects(ClientRect())) return;
    // Painted straight onto the list: a repaint of the list would draw every visible item.
    WindowDC dc(Handle());
    SelectGuard font(dc.Get(), currentFont_);
    // Filled in as Windows does for WM_DRAWITEM, so ReflectDrawItem draws the row in the same way
    // on both paths.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(Id());
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    // LB_GETSEL answers 1 when selected and -1 on an error, so only a value above 0 counts.
    bool selected = SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
    bool focused = GetFocus() == Handle() && SendMessageW(Handle(), LB_GETCARETINDEX, 0, 0) == index;
    dis.itemState =
        (selected ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (IsWindowEnabled(Handle()) ? 0 : ODS_DISABLED);
    dis.hwndItem = Handle();
    dis.hDC = dc.Get();
    dis.rcItem = ToRECT(r);
    ReflectDrawItem(dis);
}

void ListBox::SetColor(Color color) {
    color_ = color;
    // The brush has to follow the colour: it fills empty rows and is what ReflectCtlColor returns.
    brush_.Reset(CreateSolidBrush(ToColorRef(color_)));
    Invalidate();
}

bool ListBox::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_ERASEBKGND) {
        // Only below the last item: items paint their whole rectangle, so erasing them would flicker.
        Rect client = ClientRect();
        int h = ItemHeight();
        // With 10 items, row 7 on top and rows 16 high, items reach down to 48; in a list 100 high
        // only 48 to 100 is filled.
        int below = (Count() - TopIndex()) * h;
        if (below < client.Height()) {
            RECT rc{0, std::max(below, 0), client.right, client.bottom};
            FillRect(reinterpret_cast<HDC>(wp), &rc, brush_.Get());
        }
        result = 1;
        return true;
    }
    return Control::Behaviour(msg, wp, lp, result);
}

bool ListBox::ReflectCommand(HWND, WORD, WORD code, LRESULT& result) {
    if (code == LBN_SELCHANGE) {
        if (OnClick) OnClick();
    } else if (code == LBN_DBLCLK) {
        if (OnDblClick) OnDblClick();
    } else {
        return false;
    }
    result = 0;
    return true;
}

bool ListBox::ReflectDrawItem(DRAWITEMSTRUCT& dis) {
    Rect r = FromRECT(dis.rcItem);
    // Windows sends item -1 when an empty list needs drawing, for instance on getting the focus.
    if (dis.itemID == static_cast<UINT>(-1)) {
        FillRect(dis.hDC, &dis.rcItem, brush_.Get());
        return true;
    }
    DrawItemState state;
    state.selected = (dis.itemState & ODS_SELECTED) != 0;
    state.focused = (dis.itemState & ODS_FOCUS) != 0;
    state.disabled = (dis.itemState & ODS_DISABLED) != 0;
    int index = static_cast<int>(dis.itemID);
    // The handler has to cover the whole rectangle, since WM_ERASEBKGND leaves the rows out.
    if (OnDrawItem) {
        OnDrawItem(index, state, r, dis.hDC);
        return true;
    }
    // Without a painter: the plain look of a list, in the colours of its form's look.
    const Look& look = LookFor(LookScopeOf(Handle()));
    FillRect(dis.hDC, &dis.rcItem, state.selected ? look.BrushOf(look.Resolve(colors::Highlight)) : brush_.Get());
    SetBkMode(dis.hDC, TRANSPARENT);
    SetTextColor(dis.hDC, look.Resolve(state.selected ? colors::HighlightText : colors::WindowText));
    std::wstring text = Item(index);
    RECT tr = dis.rcItem;
    tr.left += Scale(2);
    DrawTextW(dis.hDC, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (state.focused) DrawFocusRect(dis.hDC, &dis.rcItem);
    return true;
}

// The control keeps owning the returned brush; Windows just paints with it.
HBRUSH ListBox::ReflectCtlColor(UINT msg, HDC dc) {
    if (msg != WM_CTLCOLORLISTBOX) return nullptr;
    SetBkColor(dc, ToColorRef(color_));
    return brush_.Get();
}

// ---- Image ----

Image::Image(Window& parent, const ImageParams& p)
    : Control(parent), stretch_(p.stretch), center_(p.center), transparent_(p.transparent), autoSize_(p.autoSize) {
    CreateOwnControl(L"QuorvantImage", 0, 0, L"", p.bounds, p.visible);
}

// The icon is borrowed: the caller must keep it alive for as long as it is shown here.
void Image::SetIcon(HICON icon) {
    ownedIcon_.Reset();
    images_ = nullptr;
    icon_ = icon;
    Fit();
}

// Takes the icon over; it is freed when another picture replaces it or the control goes away.
void Image::SetIcon(Icon&& icon) {
    ownedIcon_ = std::move(icon);
    images_ = nullptr;
    icon_ = ownedIcon_.Get();
    Fit();
}

// The bitmap is turned into an icon that the control owns, so the bitmap is not needed afterwards.
void Image::SetBitmap(const DibBitmap& bitmap) {
    SetIcon(bitmap.ToIcon());
}

void Image::Clear() {
    ownedIcon_.Reset();
    icon_ = nullptr;
    images_ = nullptr;
    Invalidate();
}

bool Image::Empty() const {
    return !icon_ && !(images_ && index_ >= 0);
}

Size Image::PictureSize() const {
    if (images_) return Size{images_->Size(), images_->Size()};
    if (!icon_) return {};
    ICONINFO info{};
    if (!GetIconInfo(icon_, &info)) return {};
    // GetIconInfo makes two new bitmaps that the caller must delete; these objects do that on
    // return.
    Bitmap color(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    GetObjectW(color ? color.Get() : mask.Get(), sizeof(bm), &bm);
    // A black-and-white icon has no colour bitmap, and its mask holds two pictures one above the
    // other: a mask of 32 by 64 means an icon of 32 by 32.
    return Size{bm.bmWidth, color ? bm.bmHeight : bm.bmHeight / 2};
}

void Image::DpiChanged() {
    Control::DpiChanged();
    // The base class has set the scaled design size; an auto-sized image goes back to the size of
    // its picture.
    Fit();
}

void Image::Fit() {
    if (autoSize_ && !Empty()) {
        Size s = PictureSize();
        SetWindowPos(Handle(), nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
}

void Image::Paint(HDC target) {
    PaintBuffered(Handle(), target, [&](HDC dc) {
        Rect client = ClientRect();
        if (transparent_) {
            PaintParentBackground(dc);
        } else {
            RECT rc = ToRECT(client);
            FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        }
        Size s = PictureSize();
        // Stretching fills the client area and leaves nothing to centre, so center_ counts only
        // without it. A picture larger than the control gets a negative start and loses the same
        // amount on both sides.
        int w = stretch_ ? client.Width() : s.width, h = stretch_ ? client.Height() : s.height;
        int x = center_ && !stretch_ ? (client.Width() - w) / 2 : 0;
        int y = center_ && !stretch_ ? (client.Height() - h) / 2 : 0;
        if (images_) {
            if (stretch_)
                ImageList_DrawEx(images_->Handle(), index_, dc, x, y, w, h, CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT);
            else
                images_->Draw(dc, index_, x, y);
        } else if (icon_) {
            DrawIconEx(dc, x, y, icon_, w, h, 0, nullptr, DI_NORMAL);
        }
    });
}

// ---- Shape ----

Shape::Shape(Window& parent, const ShapeParams& p)
    : Control(parent), pen_(p.pen), brush_(p.brush), brushClear_(p.brushClear) {
    CreateOwnControl(L"QuorvantShape", 0, 0, L"", p.bounds, p.visible);
    UpdateRegion();
}

void Shape::UpdateRegion() {
    // A frame owns only its outline, so what it frames shows and paints through it whatever the
    // z order of the two.
    Rect r = ClientRect();
    if (!brushClear_ || r.Width() <= 2 || r.Height() <= 2) {
        // A filled shape needs its whole area, and one of 2 pixels or less has no inside to cut
        // out; a null region gives the window its full rectangle back.
        SetWindowRgn(Handle(), nullptr, TRUE);
        return;
    }
    // The outer rectangle minus one that is a pixel smaller on each side: at 10 by 8 the inner one
    // is 8 by 6, which leaves a ring one pixel wide.
    HRGN outer = CreateRectRgn(0, 0, r.Width(), r.Height());
    HRGN inner = CreateRectRgn(1, 1, r.Width() - 1, r.Height() - 1);
    CombineRgn(outer, outer, inner, RGN_DIFF);
    DeleteObject(inner);
    SetWindowRgn(Handle(), outer, TRUE); // the window owns the region now
}

void Shape::SetPenColor(Color color) {
    pen_ = color;
    Invalidate();
}

void Shape::SetBrushColor(Color color) {
    brush_ = color;
    // A fill colour makes the shape solid, so the region has to be worked out again or only the
    // outline would show the colour.
    brushClear_ = false;
    UpdateRegion();
    Invalidate();
}

void Shape::SetBrushClear(bool clear) {
    brushClear_ = clear;
    UpdateRegion();
    Invalidate();
}

void Shape::Paint(HDC target) {
    PaintBuffered(Handle(), target, [&](HDC dc) {
        if (brushClear_) PaintParentBackground(dc);
        Canvas c(dc);
        c.SetPenColor(pen_);
        if (brushClear_)
            c.SetBrushClear(true);
        else
            c.SetBrushColor(brush_);
        c.Rectangle(ClientRect());
    });
}

bool Shape::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_NCHITTEST:
        // Clicks go on to the window below, so a shape does not block what it lies over.
        result = HTTRANSPARENT;
        return true;
    case WM_SIZE:
        // The region is in fixed pixels and does not grow with the window, so a new size needs a
        // new one.
        UpdateRegion();
        break;
    default:
        break;
    }
    return Control::Behaviour(msg, wp, lp, result);
}

} // namespace fw
