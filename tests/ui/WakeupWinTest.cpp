// The notification window driven directly under Wine: an injected clock, the fixture as every part
// the window acts through (sound, volume, options, engine, floating windows, main window) and as
// Windows; and the window on screen in each look.
#include "ui/Wakeup_win.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "framework/Look_win.h"
#include "settings/MemorySettings.h"
#include "settings/ProgramOptions.h"
#include "support/KxLanguages.h"
#include "support/KxLibWindows_win.h"
#include "tests/TestUtil.h"
#include "tests/framework/WinTestUtil.h"
#include "ui/Themes.h"
#include "ui/Themes_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The options over the test's store.
ProgramOptions* StoreOptions() {
    // The object is static so the returned pointer stays valid, but every call rebuilds it from
    // the global Settings. Settings must therefore point at the test's store before the call, and
    // a later call changes what an earlier pointer shows.
    static ProgramOptions options;
    options = ProgramOptions(Settings);
    return &options;
}

// The base of the expected times: the alarm is due at this moment, and tests move the clock by
// seconds from it, so two seconds on reads 12:00:02 and a minute on is one minute overdue.
const DateTime kNoon = *DateTime::FromParts(2026, 12, 21, 12, 0, 0);

// Cuts each wide character down to one char, which keeps the text only for plain ASCII. That is
// enough for the sound names and labels logged or printed here.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// A timer due at noon that shows the window with a Snooze button. Volume, monitor and sound loop
// are left at the record's defaults, so a test that expects those steps in the log has to switch
// them on itself.
TTimerRecord AlarmTimer(const std::wstring& label) {
    TTimerRecord r;
    r.CountdownSeconds = r.RemainingSeconds = 60;
    r.AlarmTime = kNoon;
    r.Enabled = true;
    r.Snooze = true;
    r.ShowMessage = true;
    r.Label = label;
    r.Sound = L"Glow";
    return r;
}

// The fixture stands for every part the window acts through and for Windows, and logs the calls.
class WakeupForm : public ::testing::Test,
                   public AlarmSound,
                   public AlarmVolume,
                   public AlarmOptions,
                   public AlarmEngine,
                   public AlarmHighlight,
                   public SnoozeIndicator,
                   public AlarmSystem {
protected:
    // The formats are pinned before the window is made, because the expected captions, such as
    // 12:00:02 with colons and a 24-hour clock, would otherwise depend on the machine's regional
    // settings.
    void SetUp() override {
        fwtest::EnsureApp();
        OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"dd MMMM yyyy", L"HH:mm", L"HH:mm:ss"});
        form = fw::CreateForm<TWakeupForm>(Parts());
    }
    // A second window made from these parts acts through the same fixture: it reads the same
    // switches and writes to the same log. The dpi tests use this to make a reference window
    // beside the one under test.
    WakeupParts Parts() {
        return WakeupParts{.sound = this,
                           .volume = this,
                           .options = this,
                           .engine = this,
                           .floating = this,
                           .snoozeIndicator = this,
                           .system = this};
    }
    // The window holds pointers to the fixture, so it goes first. Left to the destructor, it would
    // be destroyed after the log, since members go in reverse order of declaration.
    void TearDown() override {
        form.reset();
        ClearLocaleFormatsOverride();
    }
    void Log(const std::string& entry) { log.push_back(entry); }
    // Hands over the entries and leaves the log empty, so each expectation covers only the calls
    // made since the previous one.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    void PlayAlarmSound(const std::wstring& sound, bool loop) override {
        Log("play " + Narrow(sound) + (loop ? " loop" : ""));
    }
    void StopAlarmSound() override { Log("stop"); }
    void StartPlayDurationTimer() override { Log("duration"); }
    void RememberSystemVolume() override { Log("remember"); }
    void SetSystemMute(bool mute) override {
        // Throws before logging, so with no device the log holds "remember" but neither a mute nor
        // a volume entry.
        if (noVolumeDevice) throw std::runtime_error("no endpoint");
        Log(mute ? "mute on" : "mute off");
    }
    void SetSystemVolume(int level) override {
        if (noVolumeDevice) throw std::runtime_error("no endpoint");
        Log("volume " + std::to_string(level));
    }
    // In seconds, while the button shows whole minutes: 540 gives "Snooze (9 min.)".
    int32_t SnoozeSeconds() const override { return snoozeTime; }
    int32_t PlaySoundDuration() const override { return 0; }
    DateTime ResumeMoment() const override { return resume; }
    void ShowTrayState() override { Log("tray"); }
    // Records every id asked for, even one that matches no window. No value means there is no such
    // window; otherwise the answer tells whether it stays on top, which decides if a pop-up alert
    // is still shown.
    std::optional<bool> HighlightWindow(const std::wstring& id) override {
        highlighted.push_back(id);
        if (id != floatingId) return std::nullopt;
        return floatingOnTop;
    }
    bool StopAllHighlights() override {
        ++unhighlights;
        return false;
    }
    void LeaveFullScreenForDialog() override {}
    void ShowCancelSnooze(bool visible) override { cancelSnoozeVisible = visible; }
    bool Win10OrLater() override { return win10; }
    void MonitorPowerOn() override {
        // With powerAt set the call is noted by its time instead of in the log. The pointer second
        // is read then, so a test that sets powerAt or nudgeAt must set second too.
        if (powerAt)
            powerAt->push_back(*second);
        else
            Log("power");
    }
    void NudgeMouse() override {
        if (nudgeAt)
            nudgeAt->push_back(*second);
        else
            Log("nudge");
    }
    // Returns at once and only logs the length, so the window's pauses cost the tests no time and
    // their place among the other steps can be checked.
    void Wait(unsigned ms) override { Log("wait " + std::to_string(ms)); }
    void BringToFront(HWND) override { Log("front"); }
    COLORREF ContentBackground() override { return background; }

    // Starts at noon for each test and moves only when a test sets it. Overdue times are therefore
    // exact, however long the test really runs.
    ManualClock clock{kNoon};
    std::unique_ptr<TWakeupForm> form;
    std::vector<std::string> log;
    int snoozeTime = 540;
    DateTime resume;
    bool win10 = true;
    bool cancelSnoozeVisible = false;
    // What the window is told its ground is, not what is painted. The overdue label picks its red
    // from it.
    COLORREF background = RGB(255, 255, 255);
    bool noVolumeDevice = false;
    // The monitor-on steps counted by the second they ran at, instead of logged.
    std::vector<int>* powerAt = nullptr;
    std::vector<int>* nudgeAt = nullptr;
    const int* second = nullptr;
    // The floating window there is, and whether it stays on top.
    std::wstring floatingId;
    bool floatingOnTop = false;
    std::vector<std::wstring> highlighted;
    int unhighlights = 0;
};

// The log is compared as a whole, so the order counts: the volume is remembered, unmuted and set
// before the sound starts, and the window is in front before the monitor steps and the sound.
TEST_F(WakeupForm, ShowsTheAlarmInFrontInTheStepsOrderAndOkEndsIt) {
    TTimerRecord timer = AlarmTimer(L"Tea is ready");
    timer.VolumeOn = true;
    timer.VolumeLevel = 70;
    timer.MonitorOn = true;
    timer.SoundLoop = true;
    // Two seconds late separates two times: the summary keeps the alarm's own 12:00:00, while the
    // clock label shows 12:00:02. It is still under a minute, so the overdue label stays hidden.
    clock.Set(kNoon.AddSeconds(2));
    form->ShowAlarm(FormatTimerLine(timer));

    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(form->Caption(), L"Quorvant");
    EXPECT_EQ(form->lblInfo.Caption(), L"Tea is ready");
    EXPECT_EQ(form->lblInfo.FontDescription().size, 20);
    EXPECT_EQ(form->btnSnooze.Caption(), L"Snooze (9 min.)");
    EXPECT_EQ(form->btnSnooze.FontDescription().size, 20);
    EXPECT_EQ(form->btnOK.FontDescription().size, 20);
    EXPECT_EQ(form->AlarmSummary(), L"12:00:00 - Tea is ready");
    EXPECT_TRUE(form->AlarmActive());
    EXPECT_EQ(form->AlarmLine(), FormatTimerLine(timer));
    EXPECT_EQ(form->lblTime.Caption(), L"12:00:02");
    EXPECT_FALSE(form->lblOverdue.Visible());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"remember", "mute off", "volume 70", "wait 100", "front", "power",
                                                   "nudge", "play Glow loop", "duration"}));
    EXPECT_EQ(GetFocus(), form->btnOK.Handle());

    // Centred in the work area.
    RECT work = WorkAreaOf(form->Handle());
    fw::Rect r = form->BoundsRect();
    // One pixel of tolerance, because halving an odd width or height rounds.
    EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, (work.top + work.bottom) / 2, 1);

    form->btnOK.Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->AlarmActive());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"stop", "tray"}));
    // A second dismissal has nothing left to end.
    form->DismissAlarm();
    EXPECT_TRUE(TakeLog().empty());
}

// Showing an alarm at the system's dpi and moved to monitors of 144, 192 and 96 dpi, the window
// lays out as the window showing it on each: its height for the alarm, the labels and the button
// row with their fonts.
TEST_F(WakeupForm, ADpiChangeLaysTheWindowOutAsTheWindowMadeAtThatDpi) {
    const std::wstring line = FormatTimerLine(AlarmTimer(L"Tea is ready"));
    form->ShowAlarm(line);
    // The same window goes through all three in turn, up to 192 and back down to 96, so rounding
    // left over from an earlier scaling would show as a difference from the fresh window.
    for (int dpi : {144, 192, 96}) {
        std::unique_ptr<TWakeupForm> made;
        {
            // Covers only the creation: the reference window is born at this dpi, while the window
            // under test reaches it by a message.
            fwtest::ScopedMonitorDpi monitors(dpi);
            made = fw::CreateForm<TWakeupForm>(Parts());
        }
        made->ShowAlarm(line);
        // Keeps the window's place and passes the reference window's size, as Windows suggests a
        // new rectangle along with a dpi change.
        fwtest::SendDpiChange(form->Handle(), dpi, {form->Left(), form->Top()}, {made->Width(), made->Height()});
        EXPECT_EQ(fwtest::LayoutOf(form->Handle()), fwtest::LayoutOf(made->Handle())) << dpi << " dpi";
        made->KxAlert.CloseAll(false);
    }
}

// The pop-up alert moved to a monitor of another dpi takes the main list's picture of that scale,
// its fonts and the size it has when shown there.
TEST_F(WakeupForm, APopUpAlertFollowsADpiChangeWithItsPictureAndSize) {
    TTimerRecord timer = AlarmTimer(L"Pop up");
    timer.ShowMessage = false;
    form->ShowAlarm(FormatTimerLine(timer));
    ASSERT_EQ(form->KxAlert.Alerts().size(), 1u);
    // The reference holds through the loop because the window shows no other alarm meanwhile; a
    // new alarm would replace the alert.
    fw::AlertWindow& alert = *form->KxAlert.Alerts()[0];
    for (auto [dpi, pictureSize] : {std::pair{144, 24}, {192, 32}, {96, 16}}) {
        SIZE size{};
        {
            fwtest::ScopedMonitorDpi monitors(dpi);
            // Shows the same alarm in a window made at this dpi only to measure its alert. That
            // window is gone at the end of the block, and just the size is carried on to the
            // message.
            auto made = fw::CreateForm<TWakeupForm>(Parts());
            made->ShowAlarm(FormatTimerLine(timer));
            ASSERT_EQ(made->KxAlert.Alerts().size(), 1u);
            size = SIZE{made->KxAlert.Alerts()[0]->Width(), made->KxAlert.Alerts()[0]->Height()};
            made->KxAlert.CloseAll(false);
        }
        fwtest::SendDpiChange(alert.Handle(), dpi, {alert.Left(), alert.Top()}, size);
        EXPECT_EQ(alert.Dpi(), dpi);
        ASSERT_NE(alert.Images(), nullptr);
        // The picture grows with the scale: 16 pixels at 96 dpi, 24 at 144 and 32 at 192. The last
        // step checks that it also shrinks back.
        EXPECT_EQ(alert.Images()->Size(), pictureSize) << dpi << " dpi";
        EXPECT_EQ(alert.Width(), size.cx) << dpi << " dpi";
        EXPECT_EQ(alert.Height(), size.cy) << dpi << " dpi";
    }
}

TEST_F(WakeupForm, ButtonRowWithAndWithoutSnoozeAndWhatEscDoes) {
    for (bool snooze : {true, false}) {
        SCOPED_TRACE(snooze ? "Snooze" : "no Snooze");
        TTimerRecord timer = AlarmTimer(L"Row");
        timer.Snooze = snooze;
        form->ShowAlarm(FormatTimerLine(timer));
        // Positions are compared after scaling from their values at 96 dpi, so the checks hold on
        // a screen of any scale. The same margin stands left, right and below the button row.
        int margin = ScaleValue(24);
        EXPECT_EQ(form->btnSnooze.Visible(), snooze);
        EXPECT_EQ(form->btnSnooze.Left(), margin);
        EXPECT_EQ(form->btnOK.Top(), ScaleValue(240));
        EXPECT_EQ(form->ClientHeight(), margin + form->btnOK.Top() + form->btnOK.Height());
        if (snooze) {
            // With Snooze the two buttons share the row at equal widths, OK ending at the right
            // margin. Without it OK starts at the left margin and takes the whole width between
            // the margins.
            EXPECT_EQ(form->btnOK.Width(), form->btnSnooze.Width());
            EXPECT_EQ(form->btnOK.Left() + form->btnOK.Width(), form->ClientWidth() - margin);
        } else {
            EXPECT_EQ(form->btnOK.Left(), margin);
            EXPECT_EQ(form->btnOK.Width(), form->ClientWidth() - 2 * margin);
        }
        // Esc presses Snooze only while it is shown.
        fwtest::PostKey(GetFocus() ? GetFocus() : form->Handle(), VK_ESCAPE);
        fwtest::PumpPosted();
        EXPECT_EQ(form->Visible(), !snooze);
        EXPECT_EQ(form->tmrSnooze.Enabled(), snooze);
        // Clears up for the next pass in both cases: with Snooze the window is hidden and its
        // timer runs, without it the window is still open.
        form->CancelSnooze();
        form->DismissAlarm();
        EXPECT_FALSE(form->Visible());
    }

    // The close box hides the window, which ends the alarm; the window itself stays.
    form->ShowAlarm(FormatTimerLine(AlarmTimer(L"Close box")));
    TakeLog();
    // The command the close box sends. The window has to hide rather than be destroyed, since the
    // next alarm shows it again.
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    fwtest::PumpPosted();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(IsWindow(form->Handle()));
    EXPECT_FALSE(form->AlarmActive());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"stop", "tray"}));
}

TEST_F(WakeupForm, AlarmsWhileOpenListNewestFirstInTheSmallFont) {
    // An alarm shown alone keeps its line breaks. In the list each alarm takes one line, so the
    // break in this label turns into a space there.
    form->ShowAlarm(FormatTimerLine(AlarmTimer(L"First\r\nsecond line")));
    EXPECT_EQ(form->lblInfo.Caption(), L"First\r\nsecond line");
    TTimerRecord later = AlarmTimer(L"Later");
    later.AlarmTime = kNoon.AddSeconds(60);
    clock.Set(later.AlarmTime);
    form->ShowAlarm(FormatTimerLine(later));
    EXPECT_EQ(form->lblInfo.Caption(), L"12:01:00 - Later\r\n12:00:00 - First second line");
    EXPECT_EQ(form->lblInfo.FontDescription().size, 10);
    form->DismissAlarm();

    // After the window was closed a new alarm starts a new summary; the font follows the label.
    struct Case {
        // The cases sit on the limits of the large font. The second label has 26 + 24 + 26 letters
        // and two breaks of two characters, 80 in all on three lines, and keeps 20 points. One
        // more character, or a fourth line however short, brings 10 points.
        std::wstring label;
        int points;
    } cases[] = {
        {std::wstring(81, L'x'), 10},
        {std::wstring(26, L'x') + L"\r\n" + std::wstring(24, L'x') + L"\r\n" + std::wstring(26, L'x'), 20},
        {L"a\r\nb\r\nc\r\nd", 10},
    };
    for (const Case& c : cases) {
        form->ShowAlarm(FormatTimerLine(AlarmTimer(c.label)));
        EXPECT_EQ(form->lblInfo.Caption(), c.label);
        EXPECT_EQ(form->lblInfo.FontDescription().size, c.points) << Narrow(c.label);
        // Without this the next label would join the open window's list, and both caption and font
        // would be those of a list.
        form->DismissAlarm();
    }
}

TEST_F(WakeupForm, OverdueLabelFromAMinuteInTheAlertColourOfTheBackground) {
    TTimerRecord timer = AlarmTimer(L"Late");
    timer.ShowMessage = false; // a pop-up alert: the window's labels are kept all the same
    // The last second without the overdue label; the first case below, one second later, shows it.
    clock.Set(kNoon.AddSeconds(59));
    form->ShowAlarm(FormatTimerLine(timer));
    EXPECT_EQ(form->lblTime.Caption(), L"12:00:59");
    EXPECT_FALSE(form->lblOverdue.Visible());
    form->DismissAlarm();

    form->ShowAlarm(FormatTimerLine(AlarmTimer(L"Late")));
    struct Case {
        // Hours appear only when there are any: 60 seconds read 01:00, while 75 * 60 + 20 seconds
        // read 01:15:20. The last case is dark, where the label takes the lighter red.
        int64_t lateSeconds;
        COLORREF background;
        const wchar_t* text;
        COLORREF colour;
    } cases[] = {
        {60, RGB(255, 255, 255), L"01:00 overdue", RGB(0xEA, 0x33, 0x23)},
        {75 * 60 + 20, RGB(255, 255, 255), L"01:15:20 overdue", RGB(0xEA, 0x33, 0x23)},
        {61, RGB(0x20, 0x20, 0x20), L"01:01 overdue", RGB(0xF8, 0xA6, 0xA6)},
    };
    for (const Case& c : cases) {
        clock.Set(kNoon.AddSeconds(c.lateSeconds));
        background = c.background;
        // The window reads the clock and the background anew here, so both must be set before the
        // call.
        form->UpdateAlarmClock();
        EXPECT_TRUE(form->lblOverdue.Visible());
        EXPECT_EQ(form->lblOverdue.Caption(), c.text);
        // Compares only red, green and blue; the top byte of the colour value is masked off.
        EXPECT_EQ(form->lblOverdue.FontColor() & 0xFFFFFF, c.colour) << Narrow(c.text);
    }
    EXPECT_TRUE(form->lblOverdue.FontDescription().style & fw::Bold);

    // As the user sees it: a minute late, the label's ink on screen is the alert red of the light
    // ground, and the next second counts on.
    clock.Set(kNoon.AddSeconds(60));
    background = RGB(255, 255, 255);
    form->UpdateAlarmClock();
    ASSERT_TRUE(fwtest::PumpUntil([&] { return form->Visible(); }, 3000));
    const RECT label = fwtest::ChildRect(form->lblOverdue.Handle(), form->Handle());
    fwtest::ScreenPixels client;
    COLORREF ground = CLR_INVALID;
    // The paint arrives with messages, so the client area is captured again until the label has
    // its colour or five seconds are over. The last capture is kept outside the lambda for the
    // failure text and the checks that follow.
    EXPECT_TRUE(fwtest::PumpUntil(
        [&] {
            client = fwtest::CaptureClient(form->Handle());
            // The ground is measured in the strip above the label, free of its text, and the ink
            // is then what stands out from it inside the label.
            ground = client.Dominant(RECT{0, 0, client.Width(), label.top});
            return client.Ink(label, ground) == RGB(0xEA, 0x33, 0x23);
        },
        5000))
        << "ink " << std::hex << client.Ink(label, ground);
    // The background set above only chooses the label's colour. This checks that the ground really
    // painted is light, so the red was judged against the ground it is meant for.
    EXPECT_GT(fwtest::Contrast(ground, RGB(0, 0, 0)), 10) << "a light ground";
    client.SaveBmp(BuildFolder() + L"\\wakeup-overdue.bmp");
    clock.Set(kNoon.AddSeconds(61));
    form->UpdateAlarmClock();
    EXPECT_EQ(form->lblOverdue.Caption(), L"01:01 overdue");
    form->DismissAlarm();
}

TEST_F(WakeupForm, SnoozeBringsTheSameAlarmBackAndCancelSnoozePreventsIt) {
    // Set before the alarm is shown, since the caption and the timer's interval are made then. One
    // second is less than a minute and reads as 0 min., and it keeps the real wait below short.
    snoozeTime = 1;
    TTimerRecord timer = AlarmTimer(L"Stretch");
    form->ShowAlarm(FormatTimerLine(timer));
    EXPECT_EQ(form->btnSnooze.Caption(), L"Snooze (0 min.)");
    EXPECT_EQ(form->tmrSnooze.Interval(), 1000u);
    TakeLog();

    form->btnSnooze.Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(cancelSnoozeVisible);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"stop", "tray"}));
    // The real timer runs here and fires only while messages are pumped. Three seconds leave room
    // for its one-second period.
    ASSERT_TRUE(fwtest::PumpUntil([&] { return form->Visible(); }, 3000));
    EXPECT_EQ(form->lblInfo.Caption(), L"Stretch");
    EXPECT_EQ(form->AlarmLine(), FormatTimerLine(timer));
    EXPECT_FALSE(cancelSnoozeVisible);
    EXPECT_FALSE(form->tmrSnooze.Enabled()); // one period per click
    // Only the last entry is looked at: it shows that the alarm ran through to its final step
    // again.
    EXPECT_EQ(TakeLog().back(), "duration");

    form->btnSnooze.Click();
    form->CancelSnooze();
    EXPECT_FALSE(cancelSnoozeVisible);
    fwtest::Pump(1600); // a negative: past the snooze it cancelled
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->AlarmActive());
}

TEST_F(WakeupForm, MonitorOnEveryFiveSecondsUntilTwentyFiveAndDismissingDoesNotStopIt) {
    TTimerRecord timer = AlarmTimer(L"Wake");
    timer.MonitorOn = true;
    // The locals bear the names of the fixture's members, hence the "this->" below. The count
    // starts at 0, so the steps done while the alarm is being shown are noted as second 0.
    int second = 0;
    std::vector<int> powerAt, nudgeAt;
    this->powerAt = &powerAt;
    this->nudgeAt = &nudgeAt;
    this->second = &second;
    form->ShowAlarm(FormatTimerLine(timer));
    EXPECT_EQ(form->tmrMonitorOn.Interval(), 5000u);
    form->DismissAlarm();
    // Each pass fires the timer by hand and stands for five seconds, so no time is spent waiting.
    // The window must switch the timer off itself; the limit of 60 only ends the loop if it does
    // not.
    while (form->tmrMonitorOn.Enabled() && second < 60) {
        second += 5;
        form->tmrMonitorOn.Fire();
    }
    // The monitor is switched on when the alarm shows and at each of five firings, the last at 25.
    // The mouse is nudged only the first two times. All firings come after the dismissal, so that
    // does not stop them.
    EXPECT_EQ(powerAt, (std::vector<int>{0, 5, 10, 15, 20, 25}));
    EXPECT_EQ(nudgeAt, (std::vector<int>{0, 5}));
}

TEST_F(WakeupForm, VolumeAfterARecentResumeWaitsForTheNudgeAndFailuresAreIgnored) {
    // The limit is 30 seconds after the resume: 25 and 29 still bring the nudge, 30 does not.
    // Before Windows 10 there is none, even 5 seconds after.
    struct Case {
        bool win10;
        int64_t secondsSinceResume;
        bool nudge;
    } cases[] = {{true, 25, true}, {true, 29, true}, {true, 30, false}, {false, 5, false}};
    for (const Case& c : cases) {
        win10 = c.win10;
        resume = kNoon.AddSeconds(-c.secondsSinceResume);
        TTimerRecord timer = AlarmTimer(L"Resume");
        timer.VolumeOn = true;
        timer.VolumeLevel = 40;
        timer.ShowMessage = false;
        form->ShowAlarm(FormatTimerLine(timer));
        std::vector<std::string> expected = {"remember", "mute off", "volume 40", "play Glow", "duration"};
        // The nudge and its pause come before the volume is even remembered. There is no "wait
        // 100" or "front" in the list because ShowMessage is off and no window is brought up.
        if (c.nudge) expected.insert(expected.begin(), {"nudge", "wait 500"});
        EXPECT_EQ(TakeLog(), expected) << c.secondsSinceResume;
        form->DismissAlarm();
        // Drops the "stop" and "tray" of the dismissal, which would otherwise head the next case's
        // log.
        TakeLog();
    }

    // No volume device: the alarm goes on.
    noVolumeDevice = true;
    TTimerRecord timer = AlarmTimer(L"Quiet");
    timer.VolumeOn = true;
    form->ShowAlarm(FormatTimerLine(timer));
    EXPECT_TRUE(form->Visible());
    // The failing call ends the volume steps after "remember", and everything from the window to
    // the sound still follows.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"remember", "wait 100", "front", "play Glow", "duration"}));
}

// The pop-up alert takes the main pictures of the screen's scale, as the main window does: at 96
// dpi, and at 120 in a rig of its own (ui_wakeup_pictures_120dpi).
TEST_F(WakeupForm, ThePopUpShowsThePicturesOfTheScreensScale) {
    // The expected size is looked up by the screen's dpi, so the test first makes sure the screen
    // runs at the dpi its rig was set up for.
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    // 120 and 144 dpi share the 24 pixel picture. A dpi missing from the table gives 0, which the
    // next check reports.
    const int size = fwtest::AtScreenDpi({{96, 16}, {120, 24}, {144, 24}, {192, 32}});
    ASSERT_NE(size, 0) << "no size for " << ScreenDpi() << " dpi";
    ASSERT_NE(form->KxAlert.Images(), nullptr);
    EXPECT_EQ(form->KxAlert.Images()->Size(), size);
}

TEST_F(WakeupForm, WithoutMessageAPopUpAlertStandsForTheWindowAndItsClickEndsTheAlarm) {
    TTimerRecord timer = AlarmTimer(L"Pop\r\nup");
    timer.ShowMessage = false;
    form->ShowAlarm(FormatTimerLine(timer));
    EXPECT_FALSE(form->Visible());
    ASSERT_EQ(form->KxAlert.Alerts().size(), 1u);
    fw::AlertWindow& alert = *form->KxAlert.Alerts()[0];
    EXPECT_EQ(alert.Caption(), L"12:00:00");
    EXPECT_EQ(alert.Body(), L"Pop\r\nup");
    EXPECT_EQ(alert.ImageIndex(), 13); // the program's picture of the main list
    ASSERT_NE(form->KxAlert.Images(), nullptr);
    // 6,000,000 ms are 100 minutes, so the alert stays until it is clicked or replaced rather than
    // fading after a few seconds.
    EXPECT_EQ(form->KxAlert.Options().displayTimeMs, 6000000u);
    EXPECT_EQ(form->KxAlert.Options().opacity, 250);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"play Glow", "duration"}));

    // The next alarm replaces the alert without ending anything.
    form->ShowAlarm(FormatTimerLine(timer));
    // Still one alert, and the log below has no "stop" or "tray": closing the old alert to make
    // room must not count as the user ending the alarm, unlike the click further down.
    EXPECT_EQ(form->KxAlert.Alerts().size(), 1u);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"play Glow", "duration"}));

    // Fetched again because the second alarm put a new alert in place of the one referred to
    // above.
    HWND popup = form->KxAlert.Alerts()[0]->Handle();
    RECT client;
    GetClientRect(popup, &client);
    SendMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 3, client.bottom - 8));
    EXPECT_TRUE(form->KxAlert.Alerts().empty());
    EXPECT_FALSE(form->AlarmActive());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"stop", "tray"}));
    fwtest::PumpPosted(); // the closed alert is deleted after its message
}

TEST_F(WakeupForm, FloatingWindowOfTheTimerBlinksAndAnOnTopOneReplacesTheAlert) {
    // The id is the part of the timer's Window before the first bar. Its leading blanks belong to
    // it and must come through unchanged, or the fixture would not find the window.
    floatingId = L"  ab12345";
    TTimerRecord timer = AlarmTimer(L"Floating");
    timer.ShowMessage = false;
    timer.Window = L"  ab12345|10|20|1";
    for (bool top : {true, false}) {
        floatingOnTop = top;
        form->ShowAlarm(FormatTimerLine(timer));
        // A floating window on top is notice enough, so no alert appears. One that may be covered
        // blinks and the alert is shown as well.
        EXPECT_EQ(form->KxAlert.Alerts().size(), top ? 0u : 1u);
        EXPECT_TRUE(form->AlarmActive());
        form->DismissAlarm();
    }
    // One request per alarm, and below one end of the blinking per dismissal.
    EXPECT_EQ(highlighted, (std::vector<std::wstring>{L"  ab12345", L"  ab12345"}));
    EXPECT_EQ(unhighlights, 2);

    // A blank id looks for no window; an unknown one is ignored.
    timer.Window = L"         |1";
    form->ShowAlarm(FormatTimerLine(timer));
    timer.Window = L"zz0000000";
    form->ShowAlarm(FormatTimerLine(timer));
    // Two requests from the loop and one for the unknown id; the blank id added none. Both alarms
    // still showed an alert, the second replacing the first.
    EXPECT_EQ(highlighted.size(), 3u);
    EXPECT_EQ(form->KxAlert.Alerts().size(), 1u);
}

TEST_F(WakeupForm, TranslationKeepsTheProductNameAndTranslatesTheButtons) {
    // Lang is shared by all tests of the program, so the two texts are kept here and put back at
    // the end.
    std::wstring snooze = Lang.GetText(35, L"Snooze"), ok = Lang.GetText(15, L"OK");
    Lang.SetText(35, L"Schlummern");
    Lang.SetText(15, L"Gut");
    form->ApplyLanguage();
    EXPECT_EQ(form->Caption(), L"Quorvant");
    EXPECT_EQ(form->btnSnooze.Caption(), L"Schlummern");
    EXPECT_EQ(form->btnOK.Caption(), L"Gut");
    form->ShowAlarm(FormatTimerLine(AlarmTimer(L"x")));
    EXPECT_EQ(form->btnSnooze.Caption(), L"Schlummern (9 min.)");
    // The longer caption goes down to 16 points, where "Snooze (9 min.)" has 20.
    EXPECT_EQ(form->btnSnooze.FontDescription().size, 16);
    Lang.SetText(35, snooze);
    Lang.SetText(15, ok);
}

// The window as the user sees it in light, night and high-contrast mode, reached through the
// program's own theme steps: the client area in the look's content colour, the overdue label in
// the alert colour of that ground, and every text readable. The pictures stay in the build folder.
struct LookCase {
    // Becomes part of the test's name and of the picture's file name, so it has to be unique and
    // made of letters and digits only.
    const char* name;
    bool night;
    bool highContrast;
};

// Runs the real theme code over an in-memory store, with only the answer about high contrast
// replaced. The window gets no part but Windows, so the alarm has to show without sound, volume or
// engine.
class ThemedWakeup : public ::testing::TestWithParam<LookCase> {
protected:
    void SetUp() override {
        fwtest::EnsureApp();
        OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"dd MMMM yyyy", L"HH:mm", L"HH:mm:ss"});
        store = std::make_unique<TAppIni>(std::make_unique<MemorySettingsBackend>());
        // The global pointer does not own the store. It is set before the theme steps because
        // StoreOptions reads through it, and cleared in TearDown before the store goes.
        Settings = store.get();
        Themes().Reset();
        Themes().Attach(&host, &system);
        form = fw::CreateForm<TWakeupForm>(WakeupParts{.system = &quiet});
    }
    void TearDown() override {
        // The window goes while the theme parts are still attached. They are members of this
        // fixture, so they are detached next, and the skin and style are set back so that later
        // tests do not inherit this look.
        form.reset();
        Themes().Attach(nullptr, nullptr);
        Themes().Reset();
        fw::SelectSkin(fw::looks::Office2019Colorful);
        fw::SelectVisualStyle(fw::looks::Windows);
        Settings = nullptr;
        ClearLocaleFormatsOverride();
    }

    // 75 * 60 + 20 seconds after noon is 13:15:20, which gives the long overdue text with hours,
    // 01:15:20, the widest one to fit into the label.
    ManualClock clock{kNoon.AddSeconds(75 * 60 + 20)};
    std::unique_ptr<TAppIni> store;
    // The case's high-contrast answer.
    struct System : WinThemeSystem {
        // GetParam is static, which lets this nested struct ask for the running case without a
        // pointer to the fixture.
        bool HighContrastOn() override { return GetParam().highContrast; }
    } system;
    WinThemeHost host;
    // Windows as far as the look needs it: the ground the skin paints, and nothing else.
    struct Quiet : AlarmSystem {
        bool Win10OrLater() override { return false; }
        void MonitorPowerOn() override {}
        void NudgeMouse() override {}
        void Wait(unsigned) override {}
        void BringToFront(HWND) override {}
        // Asks for the look at the moment of the call, so the label's colour follows the skin
        // chosen after this object was made.
        COLORREF ContentBackground() override { return fw::CurrentLook().ContentBackground(); }
    } quiet;
    std::unique_ptr<TWakeupForm> form;
};

// At 120, 144 and 192 dpi too, in rigs of those dpis (ui_wakeup_*dpi); the pictures stay in the
// build folder as wakeup-<look>-<dpi>.bmp.
TEST_P(ThemedWakeup, ClientAreaTakesTheLookAndEveryTextReads) {
    ASSERT_TRUE(fwtest::ScreenHasTheRigsDpi()) << GetDpiForSystem() << " dpi";
    // Held outside the if so that the scheme lasts to the end of the test, and in place before the
    // themes start.
    std::optional<fwtest::HighContrastScheme> scheme;
    if (GetParam().highContrast) scheme.emplace();
    Themes().Startup(StoreOptions());
    // Night is reached by starting in the light theme and switching once, the way the program
    // changes its theme.
    if (GetParam().night) Themes().ChangeTheme(StoreOptions());
    ASSERT_EQ(IsLightTheme(), !GetParam().night && !GetParam().highContrast);
    COLORREF ground = GetParam().highContrast ? RGB(0, 0, 0)
                      : GetParam().night ? fw::ToColorRef(fw::LookByName(fw::looks::Office2019Black).colors.content)
                                         : fw::ToColorRef(fw::LookByName(fw::looks::Office2019Colorful).colors.content);

    form->ShowAlarm(FormatTimerLine(AlarmTimer(L"Tea is ready")));
    EXPECT_TRUE(fwtest::PumpUntilSteady(form->Handle()));
    HWND h = form->Handle();
    fwtest::ScreenPixels client = fwtest::CaptureClient(h);
    ASSERT_GT(client.Width(), 0);
    // The name is widened character by character, which is enough for its plain letters.
    client.SaveBmp(BuildFolder() + L"\\wakeup-" +
                   std::wstring(GetParam().name, GetParam().name + std::strlen(GetParam().name)) + L"-" +
                   std::to_wstring(GetDpiForSystem()) + L".bmp");

    RECT overdue = fwtest::ChildRect(form->lblOverdue.Handle(), h);
    EXPECT_EQ(client.Dominant(RECT{0, 0, client.Width(), overdue.top}), ground);
    EXPECT_EQ(form->lblOverdue.Caption(), L"01:15:20 overdue");
    EXPECT_EQ(client.Dominant(overdue), ground);
    // The ink must be exactly the alert colour for this ground. It is held to a contrast of 3.0,
    // the ordinary labels and the buttons to 4.5.
    EXPECT_EQ(client.Ink(overdue, ground), AlertTextColor(ground));
    EXPECT_GE(fwtest::Contrast(AlertTextColor(ground), ground), 3.0);
    for (fw::Label* label : {&form->lblTime, &form->lblInfo}) {
        RECT r = fwtest::ChildRect(label->Handle(), h);
        EXPECT_EQ(client.Dominant(r), ground);
        EXPECT_GE(fwtest::Contrast(client.Ink(r, ground), ground), 4.5) << Narrow(label->Caption());
    }
    for (fw::Label* label : {&form->lblOverdue, &form->lblTime, &form->lblInfo}) {
        RECT r = fwtest::ChildRect(label->Handle(), h);
        // Inside its label: no ink on the label's outermost pixels, where a clipped text would run.
        const int w = r.right - r.left, hgt = r.bottom - r.top;
        // Counts ground pixels in four strips one pixel thick. The corners lie in two strips each,
        // so a clear label gives exactly 2 * w + 2 * hgt: 240 for one of 100 by 20. Any ink on the
        // edge lowers the sum.
        EXPECT_EQ(client.Count(RECT{r.left, r.top, r.right, r.top + 1}, ground) +
                      client.Count(RECT{r.left, r.bottom - 1, r.right, r.bottom}, ground) +
                      client.Count(RECT{r.left, r.top, r.left + 1, r.bottom}, ground) +
                      client.Count(RECT{r.right - 1, r.top, r.right, r.bottom}, ground),
                  2 * w + 2 * hgt)
            << Narrow(label->Caption());
    }
    for (fw::Button* button : {&form->btnSnooze, &form->btnOK}) {
        RECT r = fwtest::ChildRect(button->Handle(), h);
        InflateRect(&r, -4, -4); // inside the frame
        // A button has its own face colour, which need not be the window's ground, so its text is
        // measured against the face.
        COLORREF face = client.Dominant(r);
        EXPECT_GE(fwtest::Contrast(client.Ink(r, face), face), 4.5) << Narrow(button->Caption());
    }
    form->DismissAlarm();
}

// The last argument names each case after its look, so a failure reads "light", "night" or
// "contrast" instead of a number.
INSTANTIATE_TEST_SUITE_P(Looks, ThemedWakeup,
                         ::testing::Values(LookCase{"light", false, false}, LookCase{"night", true, false},
                                           LookCase{"contrast", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
