/*
 * Keeps a common-controls tool bar in step with the actions behind its buttons. A button is added
 * to the control under an id of its own and observes its action; a change there ends in Apply,
 * which writes state, style, caption and picture to the control again. A new picture list or
 * button width on the bar runs Apply on its buttons too. In the other direction a click arrives as
 * a command carrying the id, which leads back to the action to execute. The bar paints its ground
 * and border itself, in its own colour or the parent's.
 */
#include "framework/ToolBar_win.h"

#include "framework/ImageList_win.h"

#include <algorithm>

namespace fw {

// A null action makes a separator. The button must be in the control before Apply runs, since
// Apply addresses it by its command id.
ToolButton::ToolButton(ToolBar& bar, Action* action, bool showText, const std::wstring& name)
    : bar_(bar), action_(action), id_(bar.nextId_++), name_(name), showText_(showText) {
    TBBUTTON b{};
    b.idCommand = id_;
    b.iBitmap = action ? (action->ImageIndex() >= 0 ? action->ImageIndex() : I_IMAGENONE) : 0;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = action ? BTNS_BUTTON : BTNS_SEP;
    SendMessageW(bar.Handle(), TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&b));
    if (action_) action_->AddObserver(*this);
    Apply();
}

ToolButton::~ToolButton() {
    if (action_) action_->RemoveObserver(*this);
}

void ToolButton::SetShowText(bool on) {
    if (on == showText_) return;
    showText_ = on;
    Apply();
}

bool ToolButton::Visible() const {
    return visible_ && (!action_ || action_->Visible());
}

void ToolButton::SetVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    Apply();
}

bool ToolButton::Down() const {
    return action_ && action_->Checked();
}

// The position is looked up by id at each call. The control gives no rectangle for a hidden
// button, which leaves the result empty.
Rect ToolButton::BoundsRect() const {
    RECT r{};
    int index = bar_.IndexOf(id_);
    if (index < 0 ||
        !SendMessageW(bar_.Handle(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)))
        return {};
    return FromRECT(r);
}

void ToolButton::ActionChanged(const Action&) {
    Apply();
}

// The pointer is dropped first, so that neither Apply nor the destructor touches the dying action.
// The button stays in the bar as a hidden separator, and the positions of the others do not shift.
void ToolButton::ActionDestroyed(const Action&) {
    action_ = nullptr;
    visible_ = false;
    Apply();
}

void ToolButton::Apply() {
    HWND h = bar_.Handle();
    if (!h) return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STATE | TBIF_STYLE | TBIF_SIZE;
    bool enabled = !action_ || action_->Enabled();
    info.fsState = static_cast<BYTE>((enabled ? TBSTATE_ENABLED : 0) | (Visible() ? 0 : TBSTATE_HIDDEN) |
                                     (Down() ? TBSTATE_CHECKED : 0));
    if (!action_) {
        info.fsStyle = BTNS_SEP;
        info.cx = 0;
    } else {
        // Without BTNS_SHOWTEXT the caption still serves the bar as the button's name.
        text_ = action_->Caption();
        // A captioned button is at least the bar's button width and never narrower than its
        // caption (translations run longer than the English).
        bool fixed = showText_ && bar_.buttonWidth_ > 0;
        // With a button width of 80, a caption needing 95 gives 95 and one needing 60 gives 80.
        // CaptionFitWidth compares and measures text_, so the caption has to be stored before this
        // call.
        int width = fixed ? std::max(bar_.buttonWidth_, CaptionFitWidth()) : 0;
        info.fsStyle = static_cast<BYTE>(BTNS_BUTTON | (showText_ ? BTNS_SHOWTEXT : 0) | (fixed ? 0 : BTNS_AUTOSIZE));
        info.cx = static_cast<WORD>(width);
        info.dwMask |= TBIF_TEXT | TBIF_IMAGE;
        info.pszText = text_.data();
        info.iImage = action_->ImageIndex() >= 0 ? action_->ImageIndex() : I_IMAGENONE;
    }
    // Needed even when nothing seems changed: CaptionFitWidth may have left its measuring state in
    // the control, and this message overwrites it.
    SendMessageW(h, TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&info));
    SendMessageW(h, TB_AUTOSIZE, 0, 0);
    InvalidateRect(h, nullptr, TRUE);
}

int ToolButton::CaptionFitWidth() {
    HWND h = bar_.Handle();
    if (!h || !action_) return 0;
    const int imageSize = bar_.images_ ? bar_.images_->Size() : 0;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    // Caption, picture size and font decide the width, so a change in one of them measures again.
    // The initial size of -1 makes the first call miss, as a bar without pictures counts as 0.
    if (measuredImageSize_ == imageSize && measuredText_ == text_ && measuredFont_ == font) return measuredWidth_;
    // The bar sizes a button to its caption itself: shown for a moment as such a button (before
    // anything paints), its width is read and the real state put back by the caller.
    TBBUTTONINFOW m{};
    m.cbSize = sizeof(m);
    m.dwMask = TBIF_STATE | TBIF_STYLE | TBIF_SIZE | TBIF_TEXT | TBIF_IMAGE;
    // Enabled and not hidden, whatever the button's real state: a hidden button has no rectangle
    // to read a width from.
    m.fsState = TBSTATE_ENABLED;
    m.fsStyle = BTNS_BUTTON | BTNS_SHOWTEXT | BTNS_AUTOSIZE;
    m.cx = 0;
    std::wstring text = text_;
    m.pszText = text.data();
    m.iImage = action_->ImageIndex() >= 0 ? action_->ImageIndex() : I_IMAGENONE;
    SendMessageW(h, TB_SETBUTTONINFOW, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&m));
    SendMessageW(h, TB_AUTOSIZE, 0, 0);
    measuredWidth_ = BoundsRect().Width();
    measuredText_ = text_;
    measuredImageSize_ = imageSize;
    measuredFont_ = font;
    return measuredWidth_;
}

ToolBar::ToolBar(Window& parent, const ToolBarParams& p)
    : Control(parent), images_(p.images), designedButtonWidth_(p.buttonWidth),
      buttonWidth_(p.buttonWidth > 0 ? Scale(p.buttonWidth) : 0) {
    CreateControl(TOOLBARCLASSNAMEW, TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN, 0,
                  L"", p.bounds, p.visible);
    // The control has to know the structure's size before the first button is added.
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // With mixed buttons in a list-style bar, a caption is drawn only where BTNS_SHOWTEXT is set;
    // the others keep theirs as a name.
    SendMessageW(Handle(), TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS | TBSTYLE_EX_DOUBLEBUFFER);
    SendMessageW(Handle(), TB_SETMAXTEXTROWS, 1, 0);
    SetImages(images_);
}

ToolBar::~ToolBar() {
    DestroyHandle(); // hints and notifications read the buttons
}

ToolButton& ToolBar::AddButton(Action& action, bool showText, const std::wstring& name) {
    buttons_.push_back(std::make_unique<ToolButton>(*this, &action, showText, name));
    // Wine's bar measures its button size (TB_GETBUTTONSIZE, the bar's height) again only when its
    // font is set: so it is measured with the buttons, as after a dpi change gives the bar a font.
    SendMessageW(Handle(), WM_SETFONT, SendMessageW(Handle(), WM_GETFONT, 0, 0), FALSE);
    return *buttons_.back();
}

ToolButton& ToolBar::AddSeparator(const std::wstring& name) {
    buttons_.push_back(std::make_unique<ToolButton>(*this, nullptr, false, name));
    return *buttons_.back();
}

// The first match in order of adding wins; an empty name finds the first button added without one.
ToolButton* ToolBar::Find(const std::wstring& name) const {
    for (auto& b : buttons_)
        if (b->Name() == name) return b.get();
    return nullptr;
}

int ToolBar::IndexOf(int id) const {
    LRESULT i = SendMessageW(Handle(), TB_COMMANDTOINDEX, static_cast<WPARAM>(id), 0);
    return static_cast<int>(i);
}

// The list is not owned and must outlive its use here. It is stored before the buttons are applied
// because CaptionFitWidth reads the picture size from it.
void ToolBar::SetImages(const ImageList* images) {
    images_ = images;
    SendMessageW(Handle(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
    for (auto& b : buttons_) b->Apply();
    SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
    Invalidate();
}

void ToolBar::DpiChanged() {
    Control::DpiChanged();
    // Scaled from the designed width, not the current one, so repeated changes gather no rounding
    // error: 80 becomes 120 at 144 dpi and 80 again at 96.
    SetButtonWidth(designedButtonWidth_ > 0 ? Scale(designedButtonWidth_) : 0);
}

void ToolBar::SetButtonWidth(int pixels) {
    buttonWidth_ = pixels;
    for (auto& b : buttons_) b->Apply();
}

// A button 30 pixels high with a border of 2 gives 38 at 96 dpi: 30 + 4 + 2 * 2. The border is in
// real pixels and is not scaled.
int ToolBar::PreferredHeight() const {
    LRESULT size = SendMessageW(Handle(), TB_GETBUTTONSIZE, 0, 0);
    return HIWORD(size) + Scale(4) + 2 * borderWidth_;
}

void ToolBar::SetBorderWidth(int pixels) {
    pixels = std::max(0, pixels);
    if (pixels == borderWidth_) return;
    borderWidth_ = pixels;
    // The frame changed: the client area is calculated again (WM_NCCALCSIZE below).
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
    Invalidate();
}

void ToolBar::FillBackground(HDC dc, const Rect& rect) {
    RECT rc = ToRECT(rect);
    if (color_) {
        SetDCBrushColor(dc, ToColorRef(*color_));
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    } else {
        PaintParentBackground(dc);
    }
}

void ToolBar::SetColor(std::optional<Color> color) {
    color_ = color;
    Invalidate();
}

// The hit test is negative outside the buttons and on separators, where the bar's own hint serves.
// On a button, the action's caption stands in for an empty hint.
std::wstring ToolBar::HintAt(Point p) const {
    POINT pt{p.x, p.y};
    LRESULT index = SendMessageW(Handle(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt));
    if (index < 0 || index >= static_cast<LRESULT>(buttons_.size())) return Hint();
    TBBUTTON b{};
    if (!SendMessageW(Handle(), TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) return Hint();
    for (auto& button : buttons_)
        if (button->Id() == b.idCommand && button->GetAction())
            return button->GetAction()->Hint().empty() ? button->GetAction()->Caption() : button->GetAction()->Hint();
    return Hint();
}

bool ToolBar::Behaviour(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_ERASEBKGND) {
        FillBackground(reinterpret_cast<HDC>(wp), ClientRect());
        result = 1;
        return true;
    }
    if (msg == WM_NCCALCSIZE && borderWidth_ > 0) {
        result = DefaultProc(msg, wp, lp);
        RECT& r = *reinterpret_cast<RECT*>(lp); // the first rectangle of either form
        const int b = borderWidth_;
        // Each edge is held at the opposite one, so a bar smaller than its borders gets an empty
        // client area, not an inverted one: width 4 with a border of 3 gives left 3 and right 3.
        r.left = std::min(r.left + b, r.right);
        r.top = std::min(r.top + b, r.bottom);
        r.right = std::max(r.right - b, r.left);
        r.bottom = std::max(r.bottom - b, r.top);
        return true;
    }
    if (msg == WM_NCPAINT && borderWidth_ > 0) {
        // The border in the bar's own ground: everything of the window outside the client area.
        HDC dc = GetWindowDC(Handle());
        if (dc) {
            RECT window{}, client{};
            GetWindowRect(Handle(), &window);
            GetClientRect(Handle(), &client);
            POINT origin{0, 0};
            ::ClientToScreen(Handle(), &origin);
            const int cx = origin.x - window.left, cy = origin.y - window.top;
            // Window coordinates here: the client area starts at cx, cy. Cutting it out keeps the
            // fill below from painting over the buttons.
            ExcludeClipRect(dc, cx, cy, cx + client.right, cy + client.bottom);
            const Rect whole{0, 0, window.right - window.left, window.bottom - window.top};
            // Without a colour of its own: the parent's ground under the whole window.
            POINT corner{window.left, window.top};
            ::ScreenToClient(GetParent(Handle()), &corner);
            if (color_ || !PaintParentBackground(dc, corner, whole.Width(), whole.Height())) FillBackground(dc, whole);
            ReleaseDC(Handle(), dc);
        }
        result = 0;
        return true;
    }
    return Control::Behaviour(msg, wp, lp, result);
}

// Ids count from 1 in every bar, so an id names a button only within this one. The loop is left
// right after Execute, so an action that adds buttons does not upset the iteration.
bool ToolBar::ReflectCommand(HWND, WORD id, WORD, LRESULT& result) {
    for (auto& b : buttons_)
        if (b->Id() == id) {
            if (Action* a = b->GetAction()) a->Execute();
            result = 0;
            return true;
        }
    return false;
}

// Without a handler, or for other codes, false leaves the notification unhandled.
bool ToolBar::ReflectNotify(NMHDR& header, LRESULT& result) {
    if (header.code == NM_CUSTOMDRAW && OnCustomDraw)
        return OnCustomDraw(reinterpret_cast<NMTBCUSTOMDRAW&>(header), result);
    return false;
}

} // namespace fw
