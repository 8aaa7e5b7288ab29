/*
 * Shows a modal message box that answers by itself when left alone, and turns exceptions escaping
 * event handlers into such boxes. The free functions at the end go through ShowBox, which makes a
 * new form per call and runs its ShowMessageBox. That method checks the remembered answers first,
 * then places the box, starts the countdown and blocks in ShowModal until a button or the timer
 * sets the result. Showing the form makes the band's brush, which the painting and colour messages
 * then share.
 */
#include "ui/KxMessage_win.h"

#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "settings/MessageExceptions.h"
#include "support/AppError.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "ui/KxMessage.h"

#include <algorithm>

namespace {

fw::FormOptions MessageFormOptions() {
    fw::FormOptions o;
    o.className = L"TKxMessageForm";
    o.clientWidth = 482;
    o.clientHeight = 122;
    o.border = fw::BorderStyle::Single;
    o.minimizeBox = false;
    o.maximizeBox = false;
    o.color = fw::colors::Window;
    o.font = fw::FontSpec{L"Tahoma", -11};
    o.stayOnTop = true;
    // ShowMessageBox places the box itself, over its owner or in the work area.
    o.position = fw::FormPosition::Designed;
    return o;
}


// Since each call gets a new form, ShowMessageBox can move OK and hide Cancel without ever putting
// them back.
bool ShowBox(const std::wstring& text, bool showCancel, const std::wstring& key, unsigned beep, const wchar_t* icon) {
    fw::Form* owner = fw::App().ActiveForm(); // before the box exists
    auto box = fw::CreateForm<TKxMessageForm>();
    return box->ShowMessageBox(text, showCancel, key, beep, icon, owner);
}

} // namespace

// One set of hooks serves the whole process, so a changed value holds for later boxes until it is
// set back.
TKxMessageForm::TestHooks& TKxMessageForm::Hooks() {
    static TestHooks hooks;
    return hooks;
}

TKxMessageForm::TKxMessageForm()
    : TKxForm(MessageFormOptions()),
      imgInfo(*this, {.bounds = {18, 18, 32, 32}, .transparent = true, .autoSize = true}),
      lblInfo(*this, {.bounds = {64, 8, 393, 52},
                      .caption = L"Info",
                      .layout = fw::TextLayout::Center,
                      .wordWrap = true,
                      .transparent = true}),
      shpBottom(*this, {.bounds = {0, 72, 482, 50}, .pen = fw::colors::BtnFace, .brush = fw::colors::BtnFace}),
      btnOk(*this, {.bounds = {306, 84, 75, 25}, .caption = L"OK", .isDefault = true,
                    .modalResult = fw::ModalResult::Ok}),
      btnCancel(*this, {.bounds = {386, 84, 75, 25}, .caption = L"\u041e\u0442\u043c\u0435\u043d\u0430", .cancel = true,
                        .modalResult = fw::ModalResult::Cancel}),
      chkNeverAsk(*this, {.bounds = {20, 89, 237, 17}, .caption = L"Don't show again"}) {
    shpBottom.SendToBack();
    imgInfo.SetCursor(fw::App().CursorSlot(6));
    tmrOk.SetOnTimer([this] { tmrOkTimer(); });
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnResize = [this] { FormResize(); };
    // The controls are at their designed bounds for the new dpi: what showing the box moved
    // moves again.
    OnDpiChanged = [this] {
        // An informing box has OK in Cancel's place, at 96 dpi 386 instead of the designed 306;
        // the rescaled layout has put it back, so it is moved once more.
        if (!asking_) btnOk.SetLeft(btnCancel.Left());
        LoadInfoIcon();
        FormResize();
    };
    SetCloseAction(fw::CloseAction::Hide);
}

TKxMessageForm::~TKxMessageForm() {
    // The timer stops and the window goes while the controls and the brush still exist; messages
    // sent during destruction still reach this class's handlers, which use them.
    tmrOk.SetEnabled(false);
    DestroyHandle();
}

void TKxMessageForm::ApplyLanguage() {
    TKxForm::ApplyLanguage();
    // Kept apart from the button, whose caption the countdown rewrites on every tick.
    OkCaption = Lang.GetText(15, L"OK");
    Lang.TranslateCaption(btnCancel, 16);
    chkNeverAsk.SetCaption(Lang.GetText(178, L"Don't show again"));
}

void TKxMessageForm::FormCreate() {
    WriteLog(L"Message Form Create");
    SetCaption(L"Quorvant " + GetProductVersionText());
}

// The margins are the designed ones below and right of Cancel: 84 + 25 + 13 gives the height 122,
// and 386 + 75 + 21 the width 482. Cancel serves as the measure even when hidden, because hiding
// leaves its bounds alone.
void TKxMessageForm::FormResize() { FitClientToControl(btnCancel, 13, 21); }

void TKxMessageForm::LoadInfoIcon() {
    // Null until ShowMessageBox sets it, so a dpi change before that has nothing to load.
    if (!iconId_) return;
    // The system icon drawn for the box's dpi, not stretched from the system's size.
    // LoadIconWithScaleDown is an export of version 6 of the common controls only.
    using LoadScaledIcon = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    auto load = controls ? reinterpret_cast<LoadScaledIcon>(
                               reinterpret_cast<void*>(GetProcAddress(controls, "LoadIconWithScaleDown")))
                         : nullptr;
    const int size = Scale(32);
    HICON icon = nullptr;
    // The two loaders differ in ownership: an icon from LoadIconWithScaleDown must be destroyed by
    // its user, hence the fw::Icon around it, while LoadIconW returns a shared icon that must not
    // be. A missing export or a failed load ends in the second.
    if (load && SUCCEEDED(load(nullptr, iconId_, size, size, &icon)) && icon)
        imgInfo.SetIcon(fw::Icon(icon));
    else
        imgInfo.SetIcon(LoadIconW(nullptr, iconId_));
}

void TKxMessageForm::FormShow() {
    // The band and the text in the skin's colours, or the system's when the skin is the native look.
    const fw::Look& look = fw::CurrentLook();
    shpBottom.SetPenColor(look.Native() ? fw::colors::BtnFace : look.Colors().buttonFace);
    lblInfo.SetFontColor(look.Native() ? fw::colors::WindowText : look.Colors().contentText);
    shpBottom.SetBrushColor(shpBottom.PenColor());
    // The shape's pen colour is the source for its brush and for this one, so it has to be set
    // first. Until this runs the brush is null, which the handlers below check.
    bandBrush_.Reset(CreateSolidBrush(fw::ToColorRef(shpBottom.PenColor())));
    // Centring on an owner near the screen's edge can leave part of the box outside.
    KeepInWorkArea(Handle());
}

bool TKxMessageForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // The check box and buttons sit on the bottom band: their background is the band's colour.
    if ((msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) && bandBrush_) {
        HWND child = reinterpret_cast<HWND>(lp);
        RECT rc;
        GetWindowRect(child, &rc);
        MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&rc), 2);
        // Both tops are in client coordinates by now. At 96 dpi the band begins at 72, so the
        // buttons at 84 and the check box at 89 qualify.
        if (rc.top >= shpBottom.Top()) {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetBkColor(dc, fw::ToColorRef(shpBottom.PenColor()));
            SetTextColor(dc, fw::CurrentLook().Resolve(fw::CurrentLook().Colors().buttonText));
            // The system paints with this brush after the handler returns and doesn't free it, so
            // it has to be a member and not a local.
            result = reinterpret_cast<LRESULT>(bandBrush_.Get());
            return true;
        }
    }
    return TKxForm::HandleMessage(msg, wp, lp, result);
}

void TKxMessageForm::PaintBackground(HDC dc, const fw::Rect& area) {
    TKxForm::PaintBackground(dc, area);
    // What the controls on the band show through is the band.
    if (!bandBrush_) return;
    // Only the part of the area on the band is filled. With the band at 72, an area from 0 to 122
    // gives 72 to 122; one ending at 60 gives an empty rectangle and is left alone.
    RECT band{area.left, std::max(area.top, shpBottom.Top()), area.right, area.bottom};
    if (band.top < band.bottom) FillRect(dc, &band, bandBrush_.Get());
}

void TKxMessageForm::tmrOkTimer() {
    // Counted down before the caption is made: starting from 60, the first tick shows 59 and the
    // sixtieth reaches 0 and closes the box.
    --OkSecondsLeft;
    // A box that only informs answers OK by itself; a question (it has Cancel) may destroy data,
    // so left alone it counts down on Cancel and answers Cancel.
    if (asking_) {
        btnCancel.SetCaption(OkCountdownCaption(Lang, cancelCaption_, OkSecondsLeft));
        if (OkSecondsLeft <= 0) SetModalResult(fw::ModalResult::Cancel);
        return;
    }
    btnOk.SetCaption(OkCountdownCaption(Lang, OkCaption, OkSecondsLeft));
    if (OkSecondsLeft <= 0) SetModalResult(fw::ModalResult::Ok);
}

bool TKxMessageForm::ShowMessageBox(const std::wstring& text, bool showCancel, const std::wstring& key,
                                    unsigned beepType, const wchar_t* iconId, fw::Form* owner) {
    OkSecondsLeft = Hooks().seconds;
    tmrOk.SetInterval(Hooks().tickMs);
    MessageExceptions exceptions;
    const std::wstring boxKey = key.empty() ? text : key;
    // A remembered box returns before any sound, placement or timer start, and counts as answered
    // with OK.
    if (exceptions.Contains(boxKey)) return true;

    iconId_ = iconId;
    LoadInfoIcon();
    MessageBeep(beepType);

    bool ownerWasOnTop = false;
    if (owner && owner != this) {
        fw::Rect over = fw::CentredRect(owner->BoundsRect(), fw::Size{Width(), Height()});
        SetBounds(over.left, over.top, Width(), Height());
        if (owner->StayOnTop()) {
            owner->SetStayOnTop(false);
            ownerWasOnTop = true;
        }
    } else {
        CenterInWorkArea(Handle());
    }

    lblInfo.SetCaption(CutToFourLines(text));
    btnOk.SetCaption(OkCaption);
    asking_ = showCancel;
    // Taken before the first tick, so each countdown caption is built from the plain word and not
    // from the previous caption.
    cancelCaption_ = btnCancel.Caption();
    if (!showCancel) {
        btnOk.SetLeft(btnCancel.Left());
        btnCancel.SetVisible(false);
        // With Cancel hidden, Esc has to press OK; the box then returns true.
        btnOk.SetCancel(true);
        SetCancelButton(&btnOk);
    }
    Invalidate();
    tmrOk.SetEnabled(true);
    SetStayOnTop(true);
    // ShowModal returns only once the box has closed, so the hook is queued to run while the box
    // is up.
    if (Hooks().shown) fw::Timer::After(0, [this] { Hooks().shown(*this); });
    const bool ok = ShowModal() == fw::ModalResult::Ok;
    tmrOk.SetEnabled(false);
    // The owner gave up its on-top state only for the time of the box; one that wasn't on top is
    // left as it is.
    if (ownerWasOnTop) owner->SetStayOnTop(true);

    // "Don't show again" means "always answer as now", and a box answers OK when it is not shown:
    // so only an OK is remembered, never a Cancel.
    if (chkNeverAsk.Checked() && ok) exceptions.Remember(boxKey);
    return ok;
}

void ShowErrorBox(const std::wstring& text) { ShowBox(text, false, L"", MB_ICONHAND, IDI_HAND); }
void ShowWarningBox(const std::wstring& text) { ShowBox(text, false, L"", MB_ICONEXCLAMATION, IDI_EXCLAMATION); }
bool AskOkCancel(const std::wstring& text, const std::wstring& key) {
    return ShowBox(text, true, key, MB_ICONQUESTION, IDI_QUESTION);
}

void InstallApplicationExceptionHandler() {
    fw::App().SetOnException([](const std::exception& e) {
        ExceptionReport report = ReportForException(ExceptionText(e), DebugMode());
        // Logged first, because the error box holds up this handler until it is closed.
        if (report.logLine) WriteLog(*report.logLine);
        if (report.shownText) ShowErrorBox(*report.shownText);
    });
}
