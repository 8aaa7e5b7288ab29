/*
 * Carries out the user's commands on the timer list, with list lines as the stored form and
 * current_ as the working copy. Edit, ToggleEnabled and Reset parse the selected row into
 * current_, change it and write it back over the row, while Add and Clone append a new row and
 * select it. Whatever passes through the edit dialog reaches the list only after OK. Times are
 * reckoned from the engine's TickMoment, so pausing and arming share one base.
 */
#include "core/ListCommands.h"

#include "core/LocaleFormats.h"
#include "core/TimeMath.h"
#include "support/KxLanguages.h"
#include "support/KxLib.h"

#include <cstdint>

namespace {

// A tail of decimal digits only; anything else (or a number too long to matter) reads as 0.
int64_t DecimalTail(std::wstring_view tail) {
    // Eighteen nines still fit in int64_t, so neither the sum below nor the n + 1 in DefaultLabel
    // can overflow.
    if (tail.empty() || tail.size() > 18) return 0;
    int64_t n = 0;
    for (wchar_t c : tail) {
        if (c < L'0' || c > L'9') return 0;
        n = n * 10 + (c - L'0');
    }
    return n;
}

// The dialog's opening and closing always come in pairs, also when the dialog throws.
class DialogScope {
public:
    explicit DialogScope(const ListCommandsParts& parts) : parts_(parts) {
        parts_.floating.BeforeDialog();
        parts_.mainWindow.BeforeDialog();
    }
    // Undoes the constructor's calls in reverse order.
    ~DialogScope() {
        parts_.mainWindow.AfterDialog();
        parts_.floating.AfterDialog();
    }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    const ListCommandsParts& parts_;
};

} // namespace

// Goes one past the highest number in use and leaves gaps unfilled: with base "Timer", the labels
// "Timer" and "Timer 4" give "Timer 5". "Timer" alone gives "Timer 2", and "Timer 1" alone leaves
// n at 1 and the base free, so the result is "Timer".
std::wstring DefaultLabel(const std::wstring& base, const std::vector<std::wstring>& labels) {
    int64_t n = 1;
    bool baseTaken = false;
    for (const std::wstring& raw : labels) {
        std::wstring label = Trim(raw);
        if (label == base) baseTaken = true;
        // Splitting at the last space lets the base contain spaces itself.
        size_t space = label.rfind(L' ');
        if (space == std::wstring::npos || std::wstring_view(label).substr(0, space) != base) continue;
        int64_t tail = DecimalTail(std::wstring_view(label).substr(space + 1));
        if (tail > n) n = tail;
    }
    if (baseTaken || n != 1) return base + L" " + IntToStr(n + 1);
    return base;
}

// The enabled flag and the remaining seconds may differ, so a row still matches after being
// switched off.
bool SameTimer(std::wstring_view a, std::wstring_view b) {
    return ReadCountdownSeconds(a) == ReadCountdownSeconds(b) && ReadAlarmTime(a) == ReadAlarmTime(b) &&
           ReadLabel(a) == ReadLabel(b) && ReadSound(a) == ReadSound(b) && ReadShowMessage(a) == ReadShowMessage(b);
}

std::wstring ScheduleText(std::wstring_view line) {
    if (ReadCountdownSeconds(line) != kDateTimeTimer) return CountdownText(line);
    DateTime t = ReadAlarmTime(line);
    return ShortDateText(t) + L" " + LongTimeText(t);
}

std::wstring DeleteQuestionText(std::wstring_view line, const std::wstring& question) {
    return ReplaceAll(question, L"%1", ScheduleText(line) + L" - " + ReadLabel(line));
}

ListActionState ComputeListActions(const TimerList& list) {
    ListActionState s;
    // Without a selected row every flag stays false.
    if (list.Empty() || !list.HasSelection()) return s;
    const std::wstring& line = list.Line(list.ItemIndex());
    bool enabled = ReadEnabled(line);
    int32_t countdown = ReadCountdownSeconds(line);
    s.enableEnabled = true;
    s.enableChecked = enabled;
    s.resetVisible = countdown != kDateTimeTimer;
    // A running countdown can always be reset, a paused one only when part of it has run: 120 of
    // 300 seconds left qualifies, 300 of 300 does not.
    s.resetEnabled = enabled || ReadRemainingSeconds(line) != countdown;
    s.editEnabled = s.deleteEnabled = s.cloneEnabled = s.openWebsiteEnabled = true;
    return s;
}

ListCommands::ListCommands(TimerList& list, TimerEditor& editor, AlarmNotifier& notifier,
                           const ListCommandsParts& parts)
    : list_(list), editor_(editor), notifier_(notifier), parts_(parts) {}

// The scope ends before the caller goes on, so the windows are back in place when the list
// changes.
bool ListCommands::OpenDialog() {
    DialogScope scope(parts_);
    return editor_.Edit(current_);
}

void ListCommands::AppendAndSelect() {
    // An enabled countdown gets its moment from RemainingSeconds: 90 seconds at tick 10:00:00 ring
    // at 10:01:30. A disabled record is stored as the dialog left it.
    if (current_.Enabled) ArmTimer(current_, parts_.engine.TickMoment());
    list_.SetItemIndex(list_.Add(FormatTimerLine(current_)));
    parts_.engine.RefreshTimers();
}

void ListCommands::Add() {
    if (editor_.IsOpen()) return; // a second Add, for example from another start of the program

    std::vector<std::wstring> names;
    for (const std::wstring& line : list_.Lines()) names.push_back(ReadLabel(line));

    DateTime now = NowSeconds();
    NewTimerDefaults defaults = parts_.newTimers.Defaults();
    // Cuts the moment to its full minute: 14:23:47 becomes 14:23:00.
    current_.AlarmTime = now.AddSeconds(-now.Parts().second);
    current_.CountdownSeconds = 0;
    current_.Label = DefaultLabel(Lang.TimerText, names);
    current_.Sound = defaults.sound;
    current_.Snooze = current_.WakeUp = current_.MonitorOn = true;
    current_.VolumeOn = defaults.volumeOn;
    current_.VolumeLevel = defaults.volumeLevel;
    current_.SoundLoop = true;
    current_.OnZeroOccurs = OnZero::Stop;
    current_.ShowMessage = true;
    current_.Metronome = false;
    // current_ still holds the previous command's record; uncleared, its window field would pass
    // to the new timer.
    current_.Window.clear();
    // Enabled and RemainingSeconds are the dialog's to set.
    if (OpenDialog()) AppendAndSelect();
}

void ListCommands::Edit() {
    if (!list_.HasSelection()) return;
    notifier_.DismissAlarm();
    current_ = ParseTimerLine(list_.Line(list_.ItemIndex()));
    // Cancel leaves the row as it is, though the alarm window has already been dismissed.
    if (!OpenDialog()) return;
    // Ticks and firings went on while the dialog was open: the row selected now is replaced.
    int index = list_.ItemIndex();
    if (index < 0) return;
    if (current_.Enabled) ArmTimer(current_, parts_.engine.TickMoment());
    list_.SetLine(index, FormatTimerLine(current_));
    parts_.engine.RefreshTimers();
}

void ListCommands::Clone() {
    if (!list_.HasSelection()) return;
    current_ = ParseTimerLine(list_.Line(list_.ItemIndex()));
    current_.Label += L" - " + Lang.CopyText;
    // A new window identity and no geometry: the clone's floating window opens at the default place.
    if (HasFloatingWindow(current_.Window))
        current_.Window = PadRight(IntToStr(parts_.newTimers.RandomBelow(999999999u)), 9);
    // The copy starts from the full duration, however little the source has left.
    current_.RemainingSeconds = current_.CountdownSeconds;
    if (OpenDialog()) AppendAndSelect();
}

void ListCommands::Delete() {
    if (list_.Empty() || !list_.HasSelection()) return;
    std::wstring question = DeleteQuestionText(list_.Line(list_.ItemIndex()), Lang.DeleteTimerQuestion);
    if (!parts_.questions.AskOkCancel(question, L"Delete rows")) return;
    // The selection is read again because it may have changed or gone while the question was open.
    int index = list_.ItemIndex();
    if (index < 0) return;

    notifier_.DismissAlarm();
    // Must come before the row is deleted, as its line is compared. A snooze that belongs to
    // another timer goes on.
    if (SameTimer(list_.Line(index), notifier_.AlarmLine())) notifier_.CancelSnooze();
    list_.Delete(index);
    // Selects the row that moved up into the gap, or the new last row. Deleting the only row gives
    // -1, no selection.
    list_.SetItemIndex(index < list_.Count() ? index : list_.Count() - 1);
    parts_.engine.RefreshTimers();
}

void ListCommands::ToggleEnabled() {
    if (!list_.HasSelection()) return;
    notifier_.DismissAlarm();
    int index = list_.ItemIndex();
    current_ = ParseTimerLine(list_.Line(index));
    if (current_.Enabled) {
        current_.Enabled = false;
        // Keeps the time left: an alarm at 10:05:00 paused at tick 10:03:30 stores 90 seconds,
        // from which ArmTimer later sets a new moment. A date-time timer passes through unchanged.
        PauseTimer(current_, parts_.engine.TickMoment());
    } else {
        current_.Enabled = true;
        ArmTimer(current_, parts_.engine.TickMoment());
    }
    list_.SetLine(index, FormatTimerLine(current_));
    parts_.engine.RefreshTimers();
}

void ListCommands::Reset() {
    if (!list_.HasSelection()) return;
    ListActionState state = ComputeListActions(list_);
    if (!state.resetVisible || !state.resetEnabled) return;
    int index = list_.ItemIndex();
    current_ = ParseTimerLine(list_.Line(index));
    if (current_.IsDateTimeTimer()) return;
    // Enabled is not touched: a running countdown starts over from this tick, and a paused one
    // stays paused with its full duration in RemainingSeconds.
    current_.AlarmTime = parts_.engine.TickMoment().AddSeconds(current_.CountdownSeconds);
    current_.RemainingSeconds = current_.CountdownSeconds;
    list_.SetLine(index, FormatTimerLine(current_));
    parts_.engine.RefreshTimers();
}

void ListCommands::CancelSnooze() {
    notifier_.CancelSnooze();
}
