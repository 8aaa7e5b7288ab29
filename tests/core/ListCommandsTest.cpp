/*
 * Runs the timer list's commands against an in-memory list, with fakes in place of the dialogs,
 * the alarm window and the scheduler. A test puts timer lines in the list, selects a row and calls
 * a command; it then parses the row back and reads what the fakes recorded. The counters in the
 * fakes add up over a whole test, so an expected count is the total since that test began, and a
 * call inserted early shifts the later numbers. Moments come from fixed values, which lets alarm
 * times be compared to the exact second. The label, comparison and menu-state functions are tested
 * directly, without the fixture.
 */
#include "core/ListCommands.h"

#include "core/LocaleFormats.h"
#include "core/TimeMath.h"
#include "support/KxLanguages.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The odd 56 seconds matter: they show whether a result keeps the seconds or cuts them to the full
// minute.
const DateTime kNow = At(2024, 6, 15, 12, 34, 56);

// A remaining of -2 stands for "the full duration", so a row with exactly -2 seconds left can't be
// built here. The alarm time is kNow plus the full duration even when less remains, which a test
// of a partly run timer has to allow for or overwrite.
std::wstring Countdown(const std::wstring& label, int32_t seconds, bool enabled = false, int32_t remaining = -2) {
    TTimerRecord r;
    r.CountdownSeconds = seconds;
    r.RemainingSeconds = remaining == -2 ? seconds : remaining;
    r.AlarmTime = kNow.AddSeconds(seconds);
    r.Enabled = enabled;
    r.Label = label;
    r.Sound = L"Glow";
    r.ShowMessage = true;
    return FormatTimerLine(r);
}

// Unlike Countdown, this builds an enabled timer by default. The marker in CountdownSeconds is
// what makes it a date-time timer.
std::wstring DateTimer(const std::wstring& label, DateTime at, bool enabled = true) {
    TTimerRecord r;
    r.CountdownSeconds = kDateTimeTimer;
    r.AlarmTime = at;
    r.Enabled = enabled;
    r.Label = label;
    return FormatTimerLine(r);
}

class FakeEditor : public TimerEditor {
public:
    bool IsOpen() override { return open; }
    // The record is copied before change runs, so seen holds what the command put into the dialog,
    // not what the user made of it. To see the result, read the row from the list.
    bool Edit(TTimerRecord& record) override {
        ++opened;
        seen = record;
        // Cancel leaves a changed record behind on purpose: a command may use the record only when
        // Edit returns true.
        if (!ok) {
            record.Label = L"abandoned";
            return false;
        }
        if (change) change(record);
        record.Enabled = true;
        return true;
    }
    bool open = false, ok = true;
    int opened = 0;
    TTimerRecord seen;
    std::function<void(TTimerRecord&)> change;
};

// Visible stays false while dismissals are still counted, so the counts expected below require the
// commands to call DismissAlarm without relying on Visible.
class FakeNotifier : public AlarmNotifier {
public:
    void ShowAlarm(const std::wstring& line) override { alarmLine = line; }
    void DismissAlarm() override { ++dismissed; }
    void CancelSnooze() override { ++snoozeCancelled; }
    std::wstring AlarmLine() override { return alarmLine; }
    bool Visible() override { return false; }
    std::wstring alarmLine;
    int dismissed = 0, snoozeCancelled = 0;
};

// Every part the commands act through, recorded; the floating windows' side of the dialog counts
// nothing of its own.
class FakeHost : public TimerSchedule, public NewTimerSource, public Confirmation, public DialogCover {
public:
    // The floating part is a separate object because this one already serves as a dialog cover;
    // passing it twice would mix both covers' calls in depth and dialogs.
    ListCommandsParts Parts() { return {*this, *this, *this, floating, *this}; }
    DateTime TickMoment() const override { return tick; }
    void RefreshTimers() override { ++refreshes; }
    bool AskOkCancel(const std::wstring& text, const std::wstring& key) override {
        question = text;
        questionKey = key;
        return answer;
    }
    NewTimerDefaults Defaults() override { return defaults; }
    // The fixed result makes a new window identity predictable, and the limit is kept so that a
    // test can check the range asked for.
    unsigned RandomBelow(unsigned limit) override {
        lastLimit = limit;
        return 4711;
    }
    // depth returns to 0 only if each BeforeDialog has its AfterDialog, while dialogs counts the
    // finished ones.
    void BeforeDialog() override { ++depth; }
    void AfterDialog() override {
        --depth;
        ++dialogs;
    }
    DateTime tick = kNow;
    int refreshes = 0, depth = 0, dialogs = 0;
    bool answer = true;
    std::wstring question, questionKey;
    NewTimerDefaults defaults{L"Glow", false, 35};
    unsigned lastLimit = 0;
    struct : DialogCover {
        void BeforeDialog() override {}
        void AfterDialog() override {}
    } floating;
};

class ListCommandsTest : public ::testing::Test {
protected:
    // The delete question contains formatted times and dates, so the formats are pinned here and
    // released in the destructor; otherwise the expected text would depend on the machine's
    // locale.
    ListCommandsTest() { OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"d MMMM yyyy", L"HH:mm", L"HH:mm:ss"}); }
    ~ListCommandsTest() override { ClearLocaleFormatsOverride(); }
    // Parses the stored line anew on each call, so a result from before a command doesn't follow
    // later changes.
    TTimerRecord Row(int i) const { return ParseTimerLine(list.Line(i)); }

    ManualClock clock{kNow};
    TimerList list;
    FakeEditor editor;
    FakeNotifier notifier;
    FakeHost host;
    // Built from the members above, so it must stay declared after them: members are initialised
    // in declaration order.
    ListCommands commands{list, editor, notifier, host.Parts()};
};

// Gaps are not filled: "Timer 7" alone leads to "Timer 8". The bare label leads to "Timer 2", yet
// "Timer 1" alone still yields the bare "Timer".
TEST(DefaultLabel, CountsPastTheHighestNumberedLabel) {
    struct Case {
        std::vector<std::wstring> labels;
        const wchar_t* expected;
    } cases[] = {
        {{}, L"Timer"},
        {{L"Timer"}, L"Timer 2"},
        {{L"Timer", L"Timer 2"}, L"Timer 3"},
        {{L"Timer 7"}, L"Timer 8"},
        {{L"Timer 1"}, L"Timer"},
        {{L"  Timer 4  ", L"Tea"}, L"Timer 5"},  // labels are trimmed
        {{L"Timer x", L"Timer"}, L"Timer 2"},    // a tail that is no number reads as 0
        {{L"Timer 0x10"}, L"Timer"},             // decimal digits only
        {{L"timer 5", L"My Timer 9"}, L"Timer"}, // the head must be the base exactly
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultLabel(L"Timer", c.labels), c.expected);
}

TEST(SameTimer, ComparesTheFieldsTheAlarmWindowShows) {
    std::wstring tea = Countdown(L"Tea", 300, true);
    TTimerRecord r = ParseTimerLine(tea);
    // State that changes while a timer runs or is paused, and its volume, must not make it a
    // different timer.
    r.Enabled = false;
    r.RemainingSeconds = 12;
    r.VolumeLevel = 3;
    EXPECT_TRUE(SameTimer(tea, FormatTimerLine(r)));
    for (auto change : std::vector<std::function<void(TTimerRecord&)>>{
             [](TTimerRecord& x) { x.Label = L"Coffee"; }, [](TTimerRecord& x) { x.Sound = L"Bells"; },
             [](TTimerRecord& x) { x.ShowMessage = false; }, [](TTimerRecord& x) { x.CountdownSeconds = 301; },
             [](TTimerRecord& x) { x.AlarmTime = x.AlarmTime.AddSeconds(1); }}) {
        // Each change starts from a fresh copy, so every compared field has to make the difference
        // on its own.
        TTimerRecord other = ParseTimerLine(tea);
        change(other);
        EXPECT_FALSE(SameTimer(tea, FormatTimerLine(other)));
    }
}

TEST_F(ListCommandsTest, AddFillsANewTimerAndAppendsItOnOk) {
    list.Assign({Countdown(L"Timer", 60)});
    editor.change = [](TTimerRecord& r) { r.CountdownSeconds = r.RemainingSeconds = 300; };
    commands.Add();
    const TTimerRecord& seen = editor.seen;
    // The proposed time is cut to the minute: 12:34:56 becomes 12:34:00.
    EXPECT_EQ(seen.AlarmTime, At(2024, 6, 15, 12, 34, 0));
    EXPECT_EQ(seen.CountdownSeconds, 0);
    EXPECT_EQ(seen.Label, L"Timer 2");
    EXPECT_EQ(seen.Sound, L"Glow");
    EXPECT_TRUE(seen.Snooze && seen.WakeUp && seen.MonitorOn && seen.SoundLoop && seen.ShowMessage);
    EXPECT_FALSE(seen.VolumeOn);
    EXPECT_EQ(seen.VolumeLevel, 35);
    EXPECT_EQ(seen.OnZeroOccurs, 0);
    EXPECT_FALSE(seen.Metronome);
    EXPECT_TRUE(seen.Window.empty());

    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_TRUE(Row(1).Enabled);
    EXPECT_EQ(Row(1).AlarmTime, kNow.AddSeconds(300)); // armed from TickMoment
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_EQ(host.depth, 0);

    editor.open = true; // a second Add while the dialog is open
    commands.Add();
    EXPECT_EQ(editor.opened, 1);

    editor.open = false;
    editor.ok = false;
    commands.Add();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(host.refreshes, 1);
    // Three calls but two dialogs: the Add refused while the editor was open never reached the
    // dialog's surroundings.
    EXPECT_EQ(host.dialogs, 2); // the dialog's surroundings are restored on Cancel too
}

TEST_F(ListCommandsTest, CloneCopiesWithANewWindowIdentityAndSelectsTheCopy) {
    TTimerRecord tea = ParseTimerLine(Countdown(L"Tea", 300, true, 120));
    tea.Window = L"123456789 100 100 200 80 geometry";
    list.Assign({FormatTimerLine(tea), Countdown(L"Other", 60)});
    list.SetItemIndex(0);
    commands.Clone();
    EXPECT_EQ(editor.seen.Label, L"Tea - Copy");
    // The old identity and the geometry are both dropped. The new number is padded with spaces to
    // nine characters, the width of the largest number below the limit checked next.
    EXPECT_EQ(editor.seen.Window, L"4711     ");
    EXPECT_EQ(host.lastLimit, 999999999u);
    // The source had 120 seconds left, but the clone starts from the full 300.
    EXPECT_EQ(editor.seen.RemainingSeconds, 300);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(Row(2).AlarmTime, kNow.AddSeconds(300));

    commands.Clone(); // the copy of the copy
    EXPECT_EQ(editor.seen.Label, L"Tea - Copy - Copy");

    list.SetItemIndex(1); // no floating window: none for the clone either
    editor.ok = false;
    commands.Clone();
    EXPECT_TRUE(editor.seen.Window.empty());
    EXPECT_EQ(list.Count(), 4);

    // With no row selected neither command may open the editor, so the count stays at the three
    // clones above.
    list.SetItemIndex(-1);
    commands.Clone();
    commands.Edit();
    EXPECT_EQ(editor.opened, 3);
}

TEST_F(ListCommandsTest, EditReplacesTheSelectedRowAndStartsIt) {
    list.Assign({Countdown(L"A", 60), Countdown(L"B", 60)});
    list.SetItemIndex(1);
    editor.change = [](TTimerRecord& r) {
        r.Label = L"B2";
        r.CountdownSeconds = r.RemainingSeconds = 90;
    };
    commands.Edit();
    EXPECT_EQ(notifier.dismissed, 1);
    EXPECT_EQ(editor.seen.Label, L"B");
    EXPECT_EQ(Row(1).Label, L"B2");
    EXPECT_TRUE(Row(1).Enabled);
    // 12:34:56 plus 90 seconds gives 12:36:26; the old row's 60 seconds no longer count.
    EXPECT_EQ(Row(1).AlarmTime, kNow.AddSeconds(90));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(host.refreshes, 1);
}

TEST_F(ListCommandsTest, DeleteAsksThenSelectsTheRowThatTookItsPlace) {
    auto five = [&] {
        list.Assign({});
        for (const wchar_t* l : {L"1", L"2", L"3", L"4", L"5"}) list.Add(Countdown(l, 65));
    };
    five();
    // The selection keeps its index unless that is now past the end: 4 of five rows becomes 3, 1
    // stays 1, and deleting the only row gives -1.
    list.SetItemIndex(4);
    commands.Delete();
    EXPECT_EQ(host.question, L"Do you want to delete timer \u201c0:01:05 - 5\u201d?");
    EXPECT_EQ(host.questionKey, L"Delete rows");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ItemIndex(), 3); // the new last row

    list.SetItemIndex(1);
    commands.Delete();
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(Row(1).Label, L"3");

    host.answer = false;
    commands.Delete();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(notifier.dismissed, 2); // a declined question closes nothing

    host.answer = true;
    list.Assign({DateTimer(L"Party", At(2024, 12, 31, 20, 0, 0))});
    list.SetItemIndex(0);
    commands.Delete();
    EXPECT_EQ(host.question, L"Do you want to delete timer \u201c31.12.2024 20:00:00 - Party\u201d?");
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.ItemIndex(), -1);
    // One refresh for each of the three confirmed deletions, none for the declined one.
    EXPECT_EQ(host.refreshes, 3);
    commands.Delete(); // nothing left
    EXPECT_EQ(host.refreshes, 3);
}

TEST_F(ListCommandsTest, DeleteCancelsTheSnoozeOnlyForTheSnoozedTimer) {
    std::wstring snoozed = Countdown(L"Tea", 300), other = Countdown(L"Eggs", 300);
    notifier.alarmLine = snoozed;
    list.Assign({other, snoozed});
    list.SetItemIndex(0);
    commands.Delete();
    EXPECT_EQ(notifier.dismissed, 1); // a showing alarm closes
    EXPECT_EQ(notifier.snoozeCancelled, 0);
    // Deleting the first row moved the snoozed timer up from row 1 to row 0.
    list.SetItemIndex(0);
    commands.Delete();
    EXPECT_EQ(notifier.snoozeCancelled, 1);
}

TEST_F(ListCommandsTest, EnabledPausesAndResumesFromWhatIsLeft) {
    // A running 10-minute countdown switched off 4 minutes after its start.
    TTimerRecord r = ParseTimerLine(Countdown(L"Tea", 600, true));
    r.AlarmTime = kNow.AddSeconds(600);
    list.Assign({FormatTimerLine(r)});
    list.SetItemIndex(0);
    // What is left comes from the alarm time, not from the stored remaining 600: 600 - 240 = 360
    // seconds. The hour spent paused then costs nothing, since resuming sets the alarm 360 seconds
    // after the new moment.
    host.tick = kNow.AddSeconds(240);
    commands.ToggleEnabled();
    EXPECT_FALSE(Row(0).Enabled);
    EXPECT_EQ(Row(0).RemainingSeconds, 360);
    host.tick = kNow.AddSeconds(240 + 3600);
    commands.ToggleEnabled();
    EXPECT_TRUE(Row(0).Enabled);
    EXPECT_EQ(Row(0).AlarmTime, host.tick.AddSeconds(360));

    // A countdown that went on as a stopwatch, switched off 30 s after its zero.
    r.AlarmTime = kNow;
    // r was parsed before the toggles and is still enabled, so this puts a running row back and
    // the next toggle switches it off. Past zero the remainder is negative, and resuming with -30
    // places the alarm 30 seconds in the past, so the stopwatch goes on from 30.
    list.SetLine(0, FormatTimerLine(r));
    host.tick = kNow.AddSeconds(30);
    commands.ToggleEnabled();
    EXPECT_EQ(Row(0).RemainingSeconds, -30);
    commands.ToggleEnabled();
    EXPECT_EQ(Row(0).AlarmTime, host.tick.AddSeconds(-30));
    EXPECT_EQ(notifier.dismissed, 4);
    EXPECT_EQ(host.refreshes, 4);
}

TEST_F(ListCommandsTest, ResetRestartsACountdownFromItsFullDuration) {
    list.Assign({Countdown(L"running", 600, true, 0), Countdown(L"paused", 600, false, 42), Countdown(L"full", 600),
                 DateTimer(L"date", At(2024, 7, 1))});
    host.tick = kNow.AddSeconds(100);
    list.SetItemIndex(0);
    commands.Reset();
    // A running countdown restarts from the present moment: 100 + 600 puts the alarm 700 seconds
    // after kNow, at 12:46:36.
    EXPECT_EQ(Row(0).AlarmTime, host.tick.AddSeconds(600));
    EXPECT_EQ(Row(0).RemainingSeconds, 600);
    EXPECT_TRUE(Row(0).Enabled);
    list.SetItemIndex(1);
    commands.Reset();
    EXPECT_EQ(Row(1).RemainingSeconds, 600);
    // A paused countdown goes from 42 back to 600 seconds but stays paused.
    EXPECT_FALSE(Row(1).Enabled);
    EXPECT_EQ(host.refreshes, 2);

    // Whole lines are compared, so a reset that has nothing to do may not alter any stored field,
    // nor cause a refresh.
    std::vector<std::wstring> before = list.Lines();
    for (int i : {1, 2, 3}) { // now at its full duration (the command is disabled); a date-time timer
        list.SetItemIndex(i);
        commands.Reset();
    }
    EXPECT_EQ(list.Lines(), before);
    EXPECT_EQ(host.refreshes, 2);
}

TEST(ListActions, FollowTheSelectedRow) {
    TimerList list;
    EXPECT_EQ(ComputeListActions(list), ListActionState{});
    list.Assign({Countdown(L"full", 60), Countdown(L"paused", 60, false, 30), Countdown(L"run", 60, true),
                 DateTimer(L"date", At(2024, 7, 1))});
    struct Case {
        int row;
        bool checked, resetVisible, resetEnabled;
    } cases[] = {{0, false, true, false}, {1, false, true, true}, {2, true, true, true}, {3, true, false, true}};
    // The last column of the date-time row is not compared, because the enabled state is checked
    // only where Reset is visible.
    for (const Case& c : cases) {
        list.SetItemIndex(c.row);
        ListActionState s = ComputeListActions(list);
        EXPECT_TRUE(s.enableEnabled && s.editEnabled && s.deleteEnabled && s.cloneEnabled && s.openWebsiteEnabled);
        EXPECT_EQ(s.enableChecked, c.checked);
        EXPECT_EQ(s.resetVisible, c.resetVisible);
        if (c.resetVisible) {
            EXPECT_EQ(s.resetEnabled, c.resetEnabled);
        }
    }
}

} // namespace
