/*
 * Runs the timer edit dialog. TAlarmEditor makes the form at first need and keeps it hidden
 * between uses; its Edit passes a record to Execute, which loads the controls and runs the modal
 * loop. The record is written only when OK is pressed, while the preview sound, the system volume
 * and the defaults for new timers change as the user works. During loading, showing_ keeps the
 * volume handlers from storing those defaults. A change of look throws the form away, but waits
 * until an open dialog has closed.
 */
#include "ui/Alarm_win.h"

#include "alarm/SoundCatalogue.h"
#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "settings/AppIni.h"
#include "support/AppPaths.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"
#include "support/KxLib_win.h"
#include "ui/Pictures_win.h"
#include "ui/SoundList_win.h"
#include "ui/WebLinks_win.h"

#include <algorithm>
#include <cmath>

using namespace fw;

namespace {

// Windows itself, where the program gives no other system.
class WinAlarmFormSystem : public AlarmFormSystem {
public:
    void OpenUrl(const std::wstring& url) override { ShellOpen(url); }
    bool OnlineTimerAvailable() override { return quorvant::OnlineTimerAvailable(); }
    void OpenOnlineTimer(const quorvant::OnlineTimerInput& input) override { quorvant::OpenOnlineTimer(input); }
    // The online timer opens in its light look.
    bool LightTheme() override { return true; }
    bool RunFileDialog(fw::FileDialog& box, HWND owner) override { return box.Execute(owner); }
};

// Positions in the "ilMain" strip. The play button's current index also serves as the memory of
// whether it shows play or stop.
constexpr int kPictureWeb = 20, kPicturePlay = 25, kPictureStop = 26;
// The wake-up link on a dark ground: a light blue, and a light red under the mouse.
constexpr Color kDarkLookLink = Rgb(0x6C, 0xB4, 0xFF), kDarkLookLinkHot = Rgb(0xFF, 0x8C, 0x8C);

// The edit's calendar parts and the program's moments.
DateTimeParts EditValue(::DateTime moment) {
    DateTimeParts p = moment.Parts();
    // The dialog works in whole seconds; Moment below passes no milliseconds back either.
    p.millisecond = 0;
    return p;
}
::DateTime Moment(const DateTimeParts& v) {
    // Parts that form no valid date give the start of today instead of an error.
    return ::DateTime::FromParts(v.year, v.month, v.day, v.hour, v.minute, v.second).value_or(NowSeconds().DateOnly());
}

} // namespace

// Called while the base class is still being built, so it may use nothing but its argument.
FormOptions TAlarmForm::Options(Form* owner) {
    FormOptions o;
    o.className = L"TAlarmForm";
    o.caption = L"Timer";
    o.clientWidth = 424;
    o.clientHeight = 542;
    o.border = BorderStyle::Dialog;
    o.minimizeBox = o.maximizeBox = false;
    o.position = FormPosition::MainFormCenter;
    o.owner = owner;
    // Closing only hides the window, because the editor shows the same form again for the next
    // record.
    o.closeAction = CloseAction::Hide;
    return o;
}

// Controls name their parent here, and C++ builds members in the order the class declares them, so
// each group box has to be declared before the controls inside it. The two mode boxes, gbCountdown
// and gbDateTime, have the same bounds on purpose: one is visible at a time.
TAlarmForm::TAlarmForm(AlarmFormServices services)
    : TKxForm(Options(services.owner)),
      rbCountdown(*this, {.bounds = {16, 16, 393, 17}, .caption = L"Countdown", .checked = true, .groupStart = true}),
      rbDateTime(*this, {.bounds = {16, 36, 393, 17}, .caption = L"Count till (from) date and time"}),
      gbCountdown(*this, {.bounds = {16, 64, 393, 129}, .caption = L""}),
      lblHours(gbCountdown, {.bounds = {16, 8, 0, 0}, .caption = L"Hours:", .autoSize = true}),
      lblMinutes(gbCountdown, {.bounds = {120, 8, 0, 0}, .caption = L"Minutes:", .autoSize = true}),
      lblSeconds(gbCountdown, {.bounds = {224, 8, 0, 0}, .caption = L"Seconds:", .autoSize = true}),
      edtHours(gbCountdown, {.bounds = {16, 24, 97, 21}, .minimum = 0, .maximum = kMaxHours}),
      edtMinutes(gbCountdown, {.bounds = {120, 24, 97, 21}, .minimum = 0, .maximum = kMaxMinutes}),
      edtSeconds(gbCountdown, {.bounds = {224, 24, 97, 21}, .minimum = 0, .maximum = kMaxSeconds}),
      lblOnZero(gbCountdown, {.bounds = {16, 56, 0, 0}, .caption = L"On zero:", .autoSize = true}),
      cbOnZero(gbCountdown, {.bounds = {16, 72, 305, 21},
                             .items = {L"Stop timer", L"Restart timer", L"Run as stopwatch"},
                             .itemIndex = 0}),
      chkMetronome(gbCountdown, {.bounds = {16, 102, 361, 17}, .caption = L"Turn on metronome (ticking every second)"}),
      gbDateTime(*this, {.bounds = {16, 64, 393, 129}, .caption = L"", .visible = false}),
      lblDateTime(gbDateTime, {.bounds = {16, 8, 0, 0}, .caption = L"Date, Time:", .autoSize = true}),
      edtDateTime(gbDateTime, {.bounds = {16, 24, 153, 21}, .value = std::nullopt}),
      lblOccurs(gbDateTime, {.bounds = {16, 56, 0, 0}, .caption = L"Occurs:", .autoSize = true}),
      cbOccurs(gbDateTime, {.bounds = {16, 72, 153, 21},
                            .items = {L"One time", L"Minutely", L"Hourly", L"Daily", L"Weekly", L"Monthly", L"Yearly"},
                            .itemIndex = 0}),
      lblLabel(*this, {.bounds = {16, 200, 0, 0}, .caption = L"Label:", .autoSize = true}),
      memoLabel(*this, {.bounds = {16, 216, 393, 41}, .text = L""}),
      chkWindow(*this, {.bounds = {16, 264, 393, 17}, .caption = L"Show countdown timer in floating window"}),
      gbAlarm(*this, {.bounds = {16, 288, 393, 211}, .caption = L" Alarm "}),
      chkShowMessage(gbAlarm, {.bounds = {16, 24, 361, 17}, .caption = L"Show message"}),
      lblSound(gbAlarm, {.bounds = {16, 48, 0, 0}, .caption = L"Sound (File, Directory, URL):", .autoSize = true}),
      cbSound(gbAlarm, {.bounds = {16, 64, 249, 21},
                        .style = ComboStyle::DropDown,
                        .sorted = true,
                        .items = {},
                        .dropDownCount = 20}),
      btnPlaySound(gbAlarm, {.bounds = {272, 63, 24, 23}, .caption = L""}),
      btnSoundFile(gbAlarm, {.bounds = {303, 63, 75, 23}, .caption = L"Browse..."}),
      chkVolumeOn(gbAlarm, {.bounds = {16, 96, 113, 17}, .caption = L"Turn on the volume"}),
      trbVolume(gbAlarm, {.bounds = {136, 95, 97, 23}, .minimum = 0, .maximum = 100, .ticks = false}),
      lblVolume(gbAlarm, {.bounds = {240, 98, 0, 0}, .caption = L"100%", .autoSize = true}),
      chkSoundLoop(gbAlarm, {.bounds = {16, 118, 361, 17}, .caption = L"Repeat sound"}),
      chkSnooze(gbAlarm, {.bounds = {16, 140, 361, 17}, .caption = L"Snooze"}),
      chkWakeup(gbAlarm, {.bounds = {16, 162, 361, 17}, .caption = L"Wake up computer from a sleep mode"}),
      lblWakeup(gbAlarm, {.bounds = {32, 164, 0, 0},
                          .caption = L"Wake up computer from a sleep mode",
                          .visible = false,
                          .autoSize = true,
                          .fontColor = colors::Blue}),
      chkMonitorOn(gbAlarm, {.bounds = {16, 184, 361, 17}, .caption = L"Turn on the monitor power"}),
      btnOpenWebsite(*this, {.bounds = {16, 510, 161, 25}, .caption = L"Open Web-site", .imageIndex = kPictureWeb}),
      btnOk(*this, {.bounds = {255, 510, 75, 25}, .caption = L"OK", .isDefault = true}),
      btnCancel(
          *this,
          {.bounds = {335, 510, 75, 25}, .caption = L"Cancel", .cancel = true, .modalResult = ModalResult::Cancel}),
      services_(std::move(services)) {
    // One shared default, which holds no data and outlives the forms that point to it. From here
    // on services_.system is never null, so it is used without a test, unlike the other services.
    static WinAlarmFormSystem windows;
    if (!services_.system) services_.system = &windows;
    odAudio.title = L"Browse for new sound";
    odAudio.fileMustExist = odAudio.pathMustExist = true;
    odAudio.resizable = true;
    odAudio.showReadOnly = odAudio.readOnlyChecked = true;

    // The link label's look: underlined, maroon under the mouse, a hand cursor. Blue and maroon do
    // not read on a dark ground: a dark look takes light shades of both (the dialog is made anew
    // when the look changes).
    FontSpec link = GetFont();
    link.style |= Underline;
    lblWakeup.SetFont(link);
    lblWakeup.SetCursor(LoadCursorW(nullptr, IDC_HAND));
    const bool dark = CurrentLook().Dark();
    const Color linkColor = dark ? kDarkLookLink : colors::Blue, hotColor = dark ? kDarkLookLinkHot : colors::Maroon;
    lblWakeup.SetFontColor(linkColor);
    lblWakeup.OnMouseEnter = [this, hotColor] { lblWakeup.SetFontColor(hotColor); };
    lblWakeup.OnMouseLeave = [this, linkColor] { lblWakeup.SetFontColor(linkColor); };
    lblWakeup.OnClick = [this] { lblWakeupClick(); };
    // The link lies over the (then empty) check box's line: above it, or the box hides and
    // swallows it.
    SetWindowPos(lblWakeup.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // Both buttons share one handler, which looks at the state and not at the button that was
    // pressed.
    rbCountdown.OnClick = [this] { rbModeClick(); };
    rbDateTime.OnClick = [this] { rbModeClick(); };
    cbSound.OnChange = [this] { cbSoundChange(); };
    btnPlaySound.OnClick = [this] { btnPlaySoundClick(); };
    btnSoundFile.OnClick = [this] { btnSoundFileClick(); };
    trbVolume.OnChange = [this] { trbVolumeChange(); };
    chkVolumeOn.OnClick = [this] { chkVolumeOnClick(); };
    btnOpenWebsite.OnClick = [this] { btnOpenWebsiteClick(); };
    btnOk.OnClick = [this] { btnOkClick(); };
    OnShow = [this] { FormShow(); };
    // The pictures, the captions' fit and the volume row at the new dpi, then the size to the buttons.
    OnDpiChanged = [this] {
        RefreshPictures();
        PlaceVolumeControls();
        FitToCancelButton();
    };
    // Hiding by any button or by closing the window ends a preview.
    OnHide = [this] {
        if (services_.sound) services_.sound->StopAlarmSound();
    };
    // FormShow starts this timer. It fires once from the message loop, after the showing is done,
    // and pulls the dialog back if part of it lies outside the work area.
    tmrCorrectFormPosition.SetSingleShot(true);
    tmrCorrectFormPosition.OnTimer = [this] {
        if (Handle()) KeepInWorkArea(Handle());
    };

    // The tab order runs top to bottom; the two mode boxes share their place.
    Control* order[] = {&rbCountdown, &rbDateTime, &gbCountdown,    &gbDateTime, &memoLabel,
                        &chkWindow,   &gbAlarm,    &btnOpenWebsite, &btnOk,      &btnCancel};
    Control* previous = nullptr;
    for (Control* c : order) {
        c->PlaceAfter(previous);
        previous = c;
    }
    // Has to come after services_.system is set, since it runs ApplyLanguage, which asks the
    // system about the online timer. The final fit follows once captions and widths are known.
    RefreshPictures();
    FitToCancelButton();
}

TAlarmForm::~TAlarmForm() {
    // The window goes first, while the controls and their handlers still exist; once this body
    // ends the members are destroyed, and a late message would reach dead objects.
    DestroyHandle();
}

// Sets every text anew. It runs through RefreshPictures at creation and on a dpi change too, so it
// must keep what the user has chosen or typed.
void TAlarmForm::ApplyLanguage() {
    TKxForm::ApplyLanguage();
    const TKxLang& l = Lang;
    l.TranslateCaption(*this, 58);
    l.TranslateCaption(rbCountdown, 43);
    l.TranslateCaption(rbDateTime, 49);
    l.TranslateLabelWithColon(lblHours, 86);
    l.TranslateLabelWithColon(lblMinutes, 87);
    l.TranslateLabelWithColon(lblSeconds, 88);
    l.TranslateLabelWithColon(lblOnZero, 68);
    // SetItems replaces the whole list, so both choices are noted first and set again afterwards.
    // No choice (-1) becomes the first item.
    int onZero = std::max(cbOnZero.ItemIndex(), 0), occurs = std::max(cbOccurs.ItemIndex(), 0);
    // The record stores the item's index, not its text, so the order here and in cbOccurs must
    // stay the same in every language and match the constructor's lists.
    cbOnZero.SetItems(
        {l.GetText(71, L"Stop timer"), l.GetText(72, L"Restart timer"), l.GetText(189, L"Run as stopwatch")});
    cbOnZero.SetItemIndex(onZero);
    l.TranslateCaption(chkMetronome, 114);
    lblDateTime.SetCaption(DateTimeLabelText(l));
    l.TranslateLabelWithColon(lblOccurs, 168);
    cbOccurs.SetItems({l.GetText(50, L"One time"), l.GetText(51, L"Minutely"), l.GetText(52, L"Hourly"),
                       l.GetText(53, L"Daily"), l.GetText(54, L"Weekly"), l.GetText(55, L"Monthly"),
                       l.GetText(56, L"Yearly")});
    cbOccurs.SetItemIndex(occurs);
    edtDateTime.SetButtonTexts(l.GetText(63, L"Now"), l.GetText(98, L"Today"), l.GetText(15, L"OK"));
    l.TranslateCaption(lblLabel, 23);
    l.TranslateCaption(chkWindow, 107);
    l.TranslateGroupBox(gbAlarm, 27);
    l.TranslateCaption(chkShowMessage, 44);
    lblSound.SetCaption(SoundLabelText(l));
    l.TranslateCaption(btnSoundFile, 21);
    l.TranslateCaption(chkVolumeOn, 24);
    l.TranslateCaption(chkSoundLoop, 33);
    l.TranslateCaption(chkSnooze, 34);
    l.TranslateCaption(lblWakeup, 36);
    // lblWakeup always holds the translated text, even while hidden. The check box takes it only
    // when it is enabled; otherwise it must stay empty, or its text would show beneath the link.
    if (chkWakeup.Enabled()) chkWakeup.SetCaption(lblWakeup.Caption());
    l.TranslateCaption(chkMonitorOn, 25);
    l.TranslateCaption(btnOpenWebsite, 176);
    l.TranslateCaption(btnOk, 15);
    l.TranslateCaption(btnCancel, 16);
    odAudio.title = l.GetText(22, L"Browse for new sound");
    odAudio.filter = AudioFileFilter(l);
    // Refilling the list must not lose what stands in the box, which may be a typed path or
    // address that is no list item.
    std::wstring sound = cbSound.Text();
    FillSoundList(cbSound);
    cbSound.SetText(sound);
    btnOpenWebsite.SetVisible(services_.system->OnlineTimerAvailable());
    // Last, because the row is laid out by the width of the translated Browse caption.
    FitSoundRow();
}

void TAlarmForm::FitSoundRow() {
    // "Browse..." runs longer in some languages than its 75 pixels: the button grows to the left
    // (its right edge stays in line with the boxes above), the play button keeps its gap to it and
    // the sound box gives up the room.
    const int right = Scale(303) + Scale(75), gap = Scale(7);
    // At 100% a caption 90 pixels wide gives a button of 102. Its left edge is then 378 - 102 =
    // 276, the play button goes to 276 - 7 - 24 = 245 and the sound box is 245 - 7 - 16 = 222
    // wide. A short caption keeps the 75 pixels and the row stays as first built.
    const int browse = std::max(Scale(75), btnSoundFile.MeasureText(btnSoundFile.Caption()).width + Scale(12));
    btnSoundFile.SetBounds(right - browse, btnSoundFile.Top(), browse, btnSoundFile.Height());
    btnPlaySound.SetLeft(btnSoundFile.Left() - gap - btnPlaySound.Width());
    cbSound.SetWidth(btnPlaySound.Left() - gap - cbSound.Left());
}

// Brings pictures and texts in line with the window's present dpi.
void TAlarmForm::RefreshPictures() {
    const int size = AlarmFormPictureSize(ScaleFactorAt(Dpi()));
    // The strip is fetched only when the needed size changes. If none was found, pictures_ stays
    // null and the next call tries again.
    if (!pictures_ || pictures_->Size() != size) {
        // Without the program's picture strips (a damaged resource) the buttons show no picture.
        const ImageList* pictures = quorvant::SharedPictureList(L"ilMain", size);
        // A preview may be running during a dpi change, so a button that shows stop keeps showing
        // stop.
        btnPlaySound.SetImages(pictures, btnPlaySound.ImageIndex() == kPictureStop ? kPictureStop : kPicturePlay);
        btnOpenWebsite.SetImages(pictures, kPictureWeb);
        pictures_ = pictures;
    }
    // Needed even when the pictures stayed the same: 100% and 125% both use size 16, yet the sound
    // row has to be measured again.
    ApplyLanguage();
}

void TAlarmForm::SetPlayButtonPlaying(bool playing) {
    btnPlaySound.SetImageIndex(playing ? kPictureStop : kPicturePlay);
}

// The counterpart of LoadControls. It reads the controls of both modes, the hidden one included;
// StoreAlarmFormValues then picks by dateTimeMode.
AlarmFormValues TAlarmForm::ReadControls() const {
    AlarmFormValues v;
    v.dateTimeMode = rbDateTime.Checked();
    v.hours = edtHours.Value();
    v.minutes = edtMinutes.Value();
    v.seconds = edtSeconds.Value();
    v.onZeroIndex = std::max(cbOnZero.ItemIndex(), 0);
    v.occursIndex = std::max(cbOccurs.ItemIndex(), 0);
    v.moment = Moment(edtDateTime.Value());
    v.metronome = chkMetronome.Checked();
    v.label = memoLabel.Text();
    v.window = chkWindow.Checked();
    v.showMessage = chkShowMessage.Checked();
    v.soundText = cbSound.Text();
    v.soundLoop = chkSoundLoop.Checked();
    v.volumeOn = chkVolumeOn.Checked();
    v.volumeLevel = trbVolume.Position();
    v.snooze = chkSnooze.Checked();
    // Read even when the box is disabled. LoadControls has set it from the record, so OK writes
    // the record's own choice back and does not clear it.
    v.wakeUp = chkWakeup.Checked();
    v.monitorOn = chkMonitorOn.Checked();
    return v;
}

// Each showing loads every control, but under Wine every window text or position set is a round
// trip to the server, and most controls show the same as last time: only changes are set.
namespace {

void SetSpinValue(SpinEdit& edit, int32_t value) {
    // The text is compared as well, because the same value can be displayed differently: "05" has
    // the value 5 but should read "5" at the next showing.
    if (edit.Value() != value || edit.Text() != std::to_wstring(value)) edit.SetValue(value);
}

void SetTextIfChanged(Window& control, const std::wstring& text) {
    if (control.Text() != text) control.SetText(text);
}

void SetBoundsIfChanged(Window& control, int left, int width) {
    if (control.Left() != left || control.Width() != width) control.SetBounds(left, control.Top(), width, control.Height());
}

} // namespace

void TAlarmForm::SelectMode(bool dateTime) {
    // The two buttons are the whole group (RadioButton::SetChecked asks the server for every
    // sibling of the form to find its group); the checked one is the group's tab stop.
    for (RadioButton* b : {&rbCountdown, &rbDateTime}) {
        // True for the one button that matches the wanted mode. With dateTime false, rbCountdown
        // gives false == false and is checked, while rbDateTime gives true == false and is not.
        bool checked = (b == &rbDateTime) == dateTime;
        // BM_SETCHECK raises no click, so the mode boxes do not switch by themselves; LoadControls
        // calls rbModeClick for that.
        if (b->Checked() != checked) SendMessageW(b->Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        LONG_PTR style = GetWindowLongPtrW(b->Handle(), GWL_STYLE);
        LONG_PTR wanted = checked ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP});
        if (wanted != style) SetWindowLongPtrW(b->Handle(), GWL_STYLE, wanted);
    }
}

void TAlarmForm::LoadControls(const AlarmFormValues& v) {
    SelectMode(v.dateTimeMode);
    rbModeClick();
    SetSpinValue(edtHours, v.hours);
    SetSpinValue(edtMinutes, v.minutes);
    SetSpinValue(edtSeconds, v.seconds);
    // An index outside the list is moved to the nearest item: a 9 for the seven entries of
    // cbOccurs selects 6, the last. The clamp needs at least one item, which the fixed lists
    // guarantee.
    cbOnZero.SetItemIndex(std::clamp(v.onZeroIndex, 0, cbOnZero.Count() - 1));
    edtDateTime.SetValue(EditValue(v.moment));
    cbOccurs.SetItemIndex(std::clamp(v.occursIndex, 0, cbOccurs.Count() - 1));
    chkMetronome.SetChecked(v.metronome);
    SetTextIfChanged(memoLabel, v.label);
    chkWindow.SetChecked(v.window);
    chkShowMessage.SetChecked(v.showMessage);
    SetTextIfChanged(cbSound, v.soundText);
    chkSoundLoop.SetChecked(v.soundLoop);
    chkVolumeOn.SetChecked(v.volumeOn);
    trbVolume.SetPosition(v.volumeLevel);
    chkSnooze.SetChecked(v.snooze);
    chkWakeup.SetChecked(v.wakeUp);
    chkMonitorOn.SetChecked(v.monitorOn);
}

// Shows the dialog for one record and returns true only for OK. After any other ending the record
// is as it was. The record must stay alive until this returns, because btnOkClick writes straight
// into it.
bool TAlarmForm::Execute(TTimerRecord& record) {
    // The form can serve one record at a time; a second call while it is open is refused before
    // anything is touched.
    if (IsModal()) return false;
    record_ = &record;
    // Kept for OK, which changes only the identity part of the descriptor and carries the rest
    // over.
    loadedWindow_ = record.Window;
    // Set while the controls are loaded, so that an existing timer's volume is not stored as the
    // default for new timers.
    showing_ = true;
    // Checked at each showing, since the setting may have changed while the form was hidden.
    ApplyWakeOption();
    SelectMode(false);
    cbOnZero.SetItemIndex(0);
    cbOccurs.SetItemIndex(0);
    LoadControls(LoadAlarmFormValues(record, Lang.SoundNames, Lang.TimerText));
    PlaceVolumeControls();
    // Called directly, because the percent text and the visibility of the volume row must be right
    // even when the loaded values equal the last ones and nothing changed.
    trbVolumeChange();
    chkVolumeOnClick();
    // Only the enabling part of cbSoundChange: the whole handler would start a preview and store
    // this timer's sound as the default.
    btnPlaySound.SetEnabled(CanPlaySoundText(cbSound.Text(), Lang.NoneText));
    showing_ = false;
    FitToCancelButton();
    ModalResult result = ShowModal();
    if (services_.sound) services_.sound->StopAlarmSound();
    // From here btnOkClick does nothing, so no stale record can be written.
    record_ = nullptr;
    return result == ModalResult::Ok;
}

void TAlarmForm::FormShow() {
    (rbDateTime.Checked() ? static_cast<Window&>(edtDateTime) : static_cast<Window&>(edtHours)).SetFocus();
    tmrCorrectFormPosition.SetEnabled(true);
}

void TAlarmForm::ApplyWakeOption() {
    // A missing wake service or missing settings count as no objection.
    bool supported = !services_.wake || services_.wake->WakeSupported();
    bool allowed = !Settings || Settings->WakeTimersAllowed();
    bool offered = supported && allowed;
    if (chkWakeup.Enabled() != offered) chkWakeup.SetEnabled(offered);
    // When waking is not offered, the check box keeps its place but loses its text, and the link
    // with the same words appears there and leads to the help page. The check mark itself is left
    // alone.
    SetTextIfChanged(chkWakeup, offered ? lblWakeup.Caption() : std::wstring());
    lblWakeup.SetVisible(!offered);
}

void TAlarmForm::PlaceVolumeControls() {
    // Each of the three controls starts where the one before it ends, so the order matters. At
    // 100% a caption of 93 pixels makes the check box 113 wide; the track bar then starts at 16 +
    // 113 = 129 and the percent label at 129 + 97 = 226.
    int width = chkVolumeOn.MeasureText(chkVolumeOn.Caption()).width + Scale(20);
    SetBoundsIfChanged(chkVolumeOn, chkVolumeOn.Left(), width);
    SetBoundsIfChanged(trbVolume, chkVolumeOn.Left() + width, trbVolume.Width());
    SetBoundsIfChanged(lblVolume, trbVolume.Left() + trbVolume.Width(), lblVolume.Width());
}

void TAlarmForm::FitToCancelButton() {
    RECT area = WorkAreaOf(Handle());
    // A dialog that nearly fills the work area gets a smaller margin under the buttons. At 100%
    // with a work area 728 high, the margin is 12 for a height below 678 and 8 from there on.
    int bottom = Height() < (area.bottom - area.top) - Scale(50) ? 12 : 8;
    FitClientToControl(btnCancel, bottom, 16);
}

void TAlarmForm::rbModeClick() {
    // The hidden box keeps its values, so switching back and forth loses nothing the user entered.
    bool dateTime = rbDateTime.Checked();
    gbCountdown.SetVisible(!dateTime);
    gbDateTime.SetVisible(dateTime);
}

// Runs for typing, for a list choice and, called by hand, after Browse.
void TAlarmForm::cbSoundChange() {
    std::wstring text = cbSound.Text();
    bool playable = CanPlaySoundText(text, Lang.NoneText);
    btnPlaySound.SetEnabled(playable);
    if (playable) PlaySound(false);
    // Stored at once and not at OK, so the choice remains the default for new timers even if the
    // dialog is cancelled. Empty text and the "none" entry are stored too.
    if (services_.options) services_.options->SetNewTimerSound(SoundStoredName(Lang.SoundNames, text));
}

// A click works as a switch: it stops a running preview or starts one. A change of the text
// (clicked is false) stops the old preview and goes on to play the new sound.
void TAlarmForm::PlaySound(bool clicked) {
    SoundEngine* sound = services_.sound;
    if (!sound) return;
    if (sound->IsAlarmSoundPlaying()) {
        sound->StopAlarmSound();
        if (clicked) return;
    }
    // Volume failures are the volume object's to swallow.
    if (chkVolumeOn.Checked() && services_.volume) {
        // The system volume has to be remembered before the next two lines change it, or the value
        // from before the preview would be lost.
        if (services_.savedVolume) services_.savedVolume->RememberSystemVolume();
        services_.volume->SetSystemMute(false);
        services_.volume->SetSystemVolume(trbVolume.Position());
    }
    // The typed preview must not hold up the next key while the output device opens.
    sound->PlayAlarmSound(cbSound.Text(), false, clicked, clicked, !clicked);
}

void TAlarmForm::btnSoundFileClick() {
    // The file box object lives as long as the form, so its initialDir doubles as the folder kept
    // from the last Browse.
    odAudio.initialDir = BrowseStartFolder(cbSound.Text(), odAudio.initialDir, SoundsFolder());
    // The same object is used each time, so the filter, the read-only tick and the file name of
    // the previous round are reset.
    odAudio.filterIndex = 1;
    odAudio.readOnlyChecked = true;
    odAudio.fileName.clear();
    bool picked = services_.system->RunFileDialog(odAudio, Handle());
    if (picked) {
        cbSound.SetText(PickedSoundText(odAudio.fileName, SoundsFolder(), Lang.SoundNames, cbSound.Items()));
        // Gives the picked file the same treatment as typed text: the play button's state, a
        // preview and the stored default.
        cbSoundChange();
    }
    // Done after a cancelled pick as well.
    BringWindowToFront(Handle());
}

void TAlarmForm::trbVolumeChange() {
    int position = trbVolume.Position();
    lblVolume.SetCaption(IntToStr(position) + L"%");
    // The slider moves the system volume only while a preview is sounding; otherwise just the
    // number changes.
    if (services_.sound && services_.volume && services_.sound->IsAlarmSoundPlaying())
        services_.volume->SetSystemVolume(position);
    if (!showing_ && services_.options) services_.options->SetNewTimerVolumeLevel(position);
}

void TAlarmForm::chkVolumeOnClick() {
    bool on = chkVolumeOn.Checked();
    trbVolume.SetVisible(on);
    lblVolume.SetVisible(on);
    // As with the slider, only the user's own change becomes the default; the call from Execute
    // does not.
    if (!showing_ && services_.options) services_.options->SetNewTimerVolumeOn(on);
}

void TAlarmForm::lblWakeupClick() {
    std::wstring url = quorvant::WebPageUrl(quorvant::WebPage::WakeTimersHelp, Lang);
    services_.system->OpenUrl(url);
}

void TAlarmForm::btnOpenWebsiteClick() {
    bool light = services_.system->LightTheme();
    // Built from what the controls hold at this moment, so unsaved edits are included; the record
    // is not touched and the dialog stays open.
    quorvant::OnlineTimerInput input =
        quorvant::OnlineTimerInputFromEditor(EditorLinkFields(ReadControls(), Lang.SoundNames), NowSeconds(), light);
    services_.system->OpenOnlineTimer(input);
}

void TAlarmForm::btnOkClick() {
    // Without a running Execute there is no record to write to.
    if (!record_) return;
    // Text still being typed in the date edit has to become its value before ReadControls asks for
    // it.
    if (rbDateTime.Checked()) edtDateTime.CommitText();
    // The number is drawn whether or not the window box is checked; WindowAfterOk ignores it when
    // unchecked. Without a random source the identity is "0", which still counts as text and not
    // as blank.
    unsigned random = services_.random ? services_.random->RandomBelow(kWindowIdLimit) : 0;
    StoreAlarmFormValues(ReadControls(), NowSeconds(), loadedWindow_, random, Lang.SoundNames, Lang.TimerText,
                         *record_);
    // Comes after the store, so the record is complete when ShowModal returns to Execute.
    SetModalResult(ModalResult::Ok);
}

TAlarmEditor::TAlarmEditor(AlarmFormServices services) : services_(std::move(services)) {}

TAlarmForm& TAlarmEditor::Form() {
    // Its pictures and texts are refreshed as it is made.
    if (!form_) form_ = CreateForm<TAlarmForm>(services_);
    return *form_;
}

bool TAlarmEditor::IsOpen() {
    // The test for an existing form comes first, so asking never creates one.
    return form_ && (form_->IsModal() || form_->Visible());
}

bool TAlarmEditor::Edit(TTimerRecord& record) {
    bool ok = Form().Execute(record);
    // Carries out a change of look that arrived while the dialog was open. If this call was
    // refused because the form is already modal, Recreate sees it open and leaves the request
    // pending.
    if (recreatePending_) Recreate();
    return ok;
}

void TAlarmEditor::Recreate() {
    // An open dialog is not destroyed under the user's input (and its modal loop): the skin has
    // already repainted it in the new look, and it is made anew as soon as it closes.
    if (IsOpen()) {
        recreatePending_ = true;
        return;
    }
    // Cleared here so that the next Edit does not throw away a form already made in the new look.
    recreatePending_ = false;
    // Made again at its next need, in the new look.
    form_.reset();
}

void TAlarmEditor::RefreshPictures() {
    // Nothing to do without a form: a new one fetches its pictures in its constructor.
    if (form_) form_->RefreshPictures();
}
