#include "ui/Wakeup_win.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "framework/Application_win.h"
#include "framework/Look_win.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"
#include "support/KxLibWindows.h"
#include "support/KxLibWindows_win.h"
#include "ui/Pictures_win.h"
#include "ui/Themes.h"

#include <climits>

namespace {

constexpr int kAlertPicture = 13;             // in the main picture list
constexpr unsigned kAlertDisplayMs = 6000000; // set before each alert
constexpr unsigned kFrontWaitMs = 100;        // before the window is brought to the front
constexpr unsigned kResumeWaitMs = 500;       // after the nudge that wakes the audio after a resume
constexpr int64_t kRecentResumeSeconds = 30;

void SendMonitorPowerOn() {
    SendMessageW(fw::App().Handle(), WM_SYSCOMMAND, SC_MONITORPOWER, static_cast<LPARAM>(-1));
}

void SendMouseNudge() {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}

// Windows itself, where the program gives no other system.
class WinAlarmSystem : public AlarmSystem {
public:
    bool Win10OrLater() override { return IsWin10OrLater(); }
    void MonitorPowerOn() override { SendMonitorPowerOn(); }
    void NudgeMouse() override { SendMouseNudge(); }
    void Wait(unsigned ms) override { Sleep(ms); }
    void BringToFront(HWND window) override { BringWindowToFront(window); }
    COLORREF ContentBackground() override { return fw::CurrentLook().ContentBackground(); }
};

// Volume and sound calls never stop an alarm.
template <class F> void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

fw::FormOptions TWakeupForm::Options() {
    fw::FormOptions o;
    o.className = L"TWakeupForm";
    o.caption = L"Quorvant";
    o.clientWidth = 537;
    o.clientHeight = 325;
    o.border = fw::BorderStyle::Dialog;
    o.minimizeBox = false;
    o.maximizeBox = false;
    o.stayOnTop = true;
    o.color = fw::colors::Window;
    o.font = fw::FontSpec{L"Tahoma", -27};
    o.position = fw::FormPosition::Designed;
    o.closeAction = fw::CloseAction::Hide; // never destroyed: one instance for the whole run
    return o;
}

TWakeupForm::TWakeupForm(const WakeupParts& parts)
    : TKxForm(Options()), lblOverdue(*this, {.bounds = {16, 24, 505, 25},
                                             .caption = L"",
                                             .visible = false,
                                             .align = fw::TextAlign::Center,
                                             .ellipsis = fw::Ellipsis::End}),
      lblTime(
          *this,
          {.bounds = {16, 56, 505, 41}, .caption = L"", .align = fw::TextAlign::Center, .ellipsis = fw::Ellipsis::End}),
      lblInfo(*this, {.bounds = {16, 104, 505, 129},
                      .caption = L"",
                      .align = fw::TextAlign::Center,
                      .ellipsis = fw::Ellipsis::Word,
                      .wordWrap = true}),
      btnSnooze(*this, {.bounds = {24, 240, 233, 57}, .caption = L"Snooze", .cancel = true}),
      btnOK(*this, {.bounds = {280, 240, 233, 57}, .caption = L"OK", .isDefault = true}),
      monitorOn_(
          tmrMonitorOn, [this] { parts_.system->MonitorPowerOn(); }, [this] { parts_.system->NudgeMouse(); }),
      parts_(parts) {
    static WinAlarmSystem windows;
    if (!parts_.system) parts_.system = &windows;
    lblOverdue.SetFont(fw::FontSpec{L"Tahoma", -13, 0, fw::Bold});

    btnOK.OnClick = [this] { btnOKClick(); };
    btnSnooze.OnClick = [this] { btnSnoozeClick(); };
    tmrSnooze.OnTimer = [this] { tmrSnoozeTimer(); };
    OnHide = [this] { FormHide(); };

    KxAlert.Options().opacity = 250;
    KxAlert.Options().showAnimationMs = 200;
    KxAlert.Options().displayTimeMs = 600000;
    KxAlert.Options().closeOnClick = true;
    KxAlert.Options().captionFont = fw::FontSpec{L"Tahoma", -13, 0, fw::Bold};
    KxAlert.Options().textFont = fw::FontSpec{L"Tahoma", -13, 0, fw::Regular};
    KxAlert.Options().minHeight = 50;
    KxAlert.Options().width = 0;
    KxAlert.OnClose = [this](fw::AlertWindow&) { DismissAlarm(); };

    // The main picture list at the main window's size for the screen's dpi (the alert takes the size
    // of its own monitor when it shows); the program's icon when the list is not in the resources.
    if (const fw::ImageList* pictures = quorvant::SharedPictureList(L"ilMain", MainPictureSize(ScaleFactorAt(ScreenDpi())));
        pictures && pictures->Count() > kAlertPicture) {
        alertImages_ = pictures;
        alertImageIndex_ = kAlertPicture;
    } else {
        alertImages_ = AlertPicturesAt(ScreenDpi());
        alertImageIndex_ = alertImages_ ? 0 : -1;
    }
    KxAlert.SetImages(alertImages_);
    KxAlert.SetImagesAt([this](int dpi) { return AlertPicturesAt(dpi); });
    OnDpiChanged = [this] { LayoutButtons(); };
}

const fw::ImageList* TWakeupForm::AlertPicturesAt(int dpi) {
    const int size = MainPictureSize(ScaleFactorAt(dpi));
    if (alertImageIndex_ == kAlertPicture) {
        const fw::ImageList* pictures = quorvant::SharedPictureList(L"ilMain", size);
        return pictures ? pictures : alertImages_;
    }
    std::unique_ptr<fw::ImageList>& icons = iconLists_[size];
    if (!icons) {
        fw::Icon icon = fw::LoadIconResource(L"MAINICON", size);
        auto list = std::make_unique<fw::ImageList>(size);
        if (icon.Get() && list->AddIcon(icon.Get()) >= 0) icons = std::move(list);
    }
    return icons.get();
}

TWakeupForm::~TWakeupForm() {
    KxAlert.OnClose = {};
    KxAlert.CloseAll(false);
    tmrSnooze.SetEnabled(false);
    tmrMonitorOn.SetEnabled(false);
    OnHide = {};
    DestroyHandle();
}

void TWakeupForm::SetAlertPicture(const fw::ImageList* images, int index) {
    alertImages_ = images;
    alertImageIndex_ = images ? index : -1;
    KxAlert.SetImages(images);
    KxAlert.SetImagesAt({});
}

void TWakeupForm::ApplyLanguage() {
    TKxForm::ApplyLanguage();
    SetCaption(L"Quorvant");
    btnSnooze.SetCaption(Lang.GetText(35, L"Snooze"));
    btnOK.SetCaption(Lang.GetText(15, L"OK"));
}

fw::FontSpec TWakeupForm::FontOfSize(int points) const {
    fw::FontSpec font = GetFont();
    font.size = points;
    return font;
}

int TWakeupForm::SnoozeSeconds() {
    return parts_.options ? parts_.options->SnoozeSeconds() : 0;
}

void TWakeupForm::LayoutButtons() {
    AlarmButtonLayout layout = LayoutAlarmButtons(snoozeOffered_, ClientWidth(), btnSnooze.Left(), btnSnooze.Width(),
                                                  btnOK.Top(), btnOK.Height(), Scale(24));
    btnSnooze.SetVisible(layout.snoozeVisible);
    btnOK.SetBounds(layout.okLeft, btnOK.Top(), layout.okWidth, btnOK.Height());
    SetClientHeight(layout.clientHeight);
}

void TWakeupForm::CloseAlertsSilently() {
    KxAlert.CloseAll(false); // OnClose (DismissAlarm) does not run
}

void TWakeupForm::ShowAlarm(const std::wstring& line) {
    // The line is kept whole: the list commands compare it with theirs (SameTimer).
    alarmLine_ = line;
    TTimerRecord timer = ParseTimerLine(line);
    alarmMoment_ = timer.AlarmTime;

    // The snooze button names its length, and a long caption takes both buttons to a smaller font so
    // that the pair stays alike.
    std::wstring snoozeCaption = SnoozeCaption(Lang, SnoozeSeconds());
    btnSnooze.SetCaption(snoozeCaption);
    fw::FontSpec buttonFont = FontOfSize(ButtonFontPoints(snoozeCaption));
    btnSnooze.SetFont(buttonFont);
    btnOK.SetFont(buttonFont);

    // An alarm that comes while another is shown joins the summary, newest first, so none is lost;
    // a first alarm shows its whole label.
    std::wstring momentText = LongTimeText(alarmMoment_);
    std::wstring entry = AlarmEntry(momentText, timer.Label);
    if (Visible()) {
        alarmSummary_ = PrependToSummary(entry, alarmSummary_);
        lblInfo.SetFont(FontOfSize(kSummaryFontPoints));
        lblInfo.SetCaption(alarmSummary_);
    } else {
        alarmSummary_ = entry;
        lblInfo.SetFont(FontOfSize(InfoFontPoints(timer.Label)));
        lblInfo.SetCaption(timer.Label);
    }

    // This alarm replaces a pending snooze. A hidden window is centred once its height for this
    // alarm is known.
    CancelSnooze();
    bool centre = !Visible();
    snoozeOffered_ = timer.Snooze;
    LayoutButtons();
    if (centre) CenterInWorkArea(Handle());

    // A floating window in full screen would cover the alarm: it leaves full screen first, before
    // the highlight (leaving it while blinking would end this alarm).
    if (parts_.floating) Guarded([&] { parts_.floating->LeaveFullScreenForDialog(); });

    // The timer's floating window blinks until the alarm ends; one that stays on top shows the alarm
    // itself, so no alert is put over it.
    bool floatingOnTop = false;
    std::wstring windowId = timer.Window.substr(0, 9);
    if (!Trim(windowId).empty() && parts_.floating) {
        std::optional<bool> onTop;
        Guarded([&] { onTop = parts_.floating->HighlightWindow(windowId); });
        floatingOnTop = onTop.value_or(false);
    }

    // The earlier alerts go without ending the alarm. The clock and the overdue label are refreshed
    // before anything shows, so a window shown again never flashes the previous alarm's time until
    // the next tick.
    CloseAlertsSilently();
    UpdateAlarmClock();
    if (timer.ShowMessage) {
        Show();
    } else if (!floatingOnTop) {
        KxAlert.Options().displayTimeMs = kAlertDisplayMs;
        KxAlert.Show(momentText, timer.Label, alertImages_ ? alertImageIndex_ : -1);
    }

    // Shortly after a resume Windows 10 may keep the audio asleep until there is input: a nudge and a
    // pause come before the volume is set.
    if (timer.VolumeOn) {
        bool win10 = parts_.system->Win10OrLater();
        DateTime resume = parts_.engine ? parts_.engine->ResumeMoment() : DateTime();
        int64_t sinceResume = NowSeconds().WholeSeconds().MillisecondsSince(resume.WholeSeconds()) / 1000;
        if (win10 && sinceResume < kRecentResumeSeconds && sinceResume > -kRecentResumeSeconds) {
            parts_.system->NudgeMouse();
            parts_.system->Wait(kResumeWaitMs);
        }
        if (AlarmVolume* volume = parts_.volume) {
            Guarded([&] { volume->RememberSystemVolume(); });
            Guarded([&] { volume->SetSystemMute(false); });
            Guarded([&] { volume->SetSystemVolume(timer.VolumeLevel); });
        }
    }

    // The pause lets the window system finish showing the window before it is brought forward.
    if (Visible()) {
        parts_.system->Wait(kFrontWaitMs);
        parts_.system->BringToFront(Handle());
        btnOK.SetFocus();
    }

    if (timer.MonitorOn) monitorOn_.Start();
    alarmActive_ = true;

    // The sound comes last, at the volume just set.
    if (AlarmSound* sound = parts_.sound) {
        Guarded([&] { sound->PlayAlarmSound(timer.Sound, timer.SoundLoop); });
        Guarded([&] { sound->StartPlayDurationTimer(); });
    }
}

void TWakeupForm::KeepInFront() {
    if (!alarmActive_) return;
    if (Visible()) RaiseTopmostWindow(Handle());
    for (fw::AlertWindow* alert : KxAlert.Alerts()) RaiseTopmostWindow(alert->Handle());
}

bool TWakeupForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Another window was activated over the alarm. The raise waits until the activation has
    // finished: the window system stacks the activated window last.
    if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE && alarmActive_)
        fw::App().Post([this, alive = LiveCheck(this)] {
            if (!alive.Deleted()) KeepInFront();
        });
    return TKxForm::HandleMessage(msg, wp, lp, result);
}

void TWakeupForm::UpdateAlarmClock() {
    DateTime now = NowSeconds();
    lblTime.SetCaption(LongTimeText(now));
    int64_t lateMs = now.MillisecondsSince(alarmMoment_);
    bool overdue = OverdueVisible(lateMs);
    if (overdue) {
        COLORREF background = parts_.system->ContentBackground();
        lblOverdue.SetFontColor(AlertTextColor(background));
        lblOverdue.SetCaption(OverdueText(lateMs, Lang));
    }
    if (lblOverdue.Visible() != overdue) lblOverdue.SetVisible(overdue);
}

void TWakeupForm::DismissAlarm() {
    if (fw::App().Terminated() || dismissing_) return;
    dismissing_ = true;
    CloseAlertsSilently();
    if (parts_.floating) Guarded([&] { parts_.floating->StopAllHighlights(); });
    if (alarmActive_) {
        if (Visible() && !hiding_) Hide();
        if (parts_.sound) Guarded([&] { parts_.sound->StopAlarmSound(); });
        if (parts_.engine) Guarded([&] { parts_.engine->ShowTrayState(); });
        alarmActive_ = false;
    }
    dismissing_ = false;
}

// OK, Snooze and the close box all end the alarm by hiding the window.
void TWakeupForm::FormHide() {
    hiding_ = true;
    DismissAlarm();
    hiding_ = false;
}

void TWakeupForm::btnOKClick() {
    Hide();
}

void TWakeupForm::btnSnoozeClick() {
    tmrSnooze.SetEnabled(true);
    if (parts_.snoozeIndicator) parts_.snoozeIndicator->ShowCancelSnooze(true);
    Hide();
}

void TWakeupForm::tmrSnoozeTimer() {
    tmrSnooze.SetEnabled(false);
    ShowAlarm(alarmLine_);
}

void TWakeupForm::CancelSnooze() {
    tmrSnooze.SetEnabled(false);
    // The system's timers end at about 24.8 days.
    int64_t ms = static_cast<int64_t>(SnoozeSeconds()) * 1000;
    tmrSnooze.SetInterval(static_cast<unsigned>(std::min<int64_t>(ms, 0x7FFFFFFF)));
    if (parts_.snoozeIndicator) parts_.snoozeIndicator->ShowCancelSnooze(false);
}
