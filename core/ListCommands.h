// The commands that change the timer list: Add, Edit, Clone, Delete, Enabled, Reset and Cancel
// Snooze. Each works on the commands' current record and the list's selected row, and every
// command that changes the list ends in RefreshTimers. The edit dialog and the alarm window are
// reached through the interfaces below.
#pragma once

#include "core/DateTime.h"
#include "core/Engine.h"
#include "core/TimerList.h"
#include "core/TimerRecord.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// base alone, or base + " " + n for the first n that no label "base <number>" reaches.
std::wstring DefaultLabel(const std::wstring& base, const std::vector<std::wstring>& labels);
// The same timer for the alarm window: countdown, moment, label, sound and the message flag agree.
bool SameTimer(std::wstring_view a, std::wstring_view b);
// A countdown's duration, or a date-time timer's moment as short date, a space and long time.
std::wstring ScheduleText(std::wstring_view line);
// The question of Delete: every "%1" of question becomes ScheduleText + " - " + label.
std::wstring DeleteQuestionText(std::wstring_view line, const std::wstring& question);

// Which timer commands are available, from the selected row (UpdateListActions applies it).
struct ListActionState {
    bool enableEnabled = false, enableChecked = false;
    bool resetVisible = false, resetEnabled = false;
    bool editEnabled = false, deleteEnabled = false, cloneEnabled = false, openWebsiteEnabled = false;
    bool operator==(const ListActionState&) const = default;
};
ListActionState ComputeListActions(const TimerList& list);

// The timer edit dialog. Edit shows the record modally; on OK it has written the fields it edits,
// set Enabled, and returns true; on Cancel the record is not to be used.
class TimerEditor {
public:
    virtual ~TimerEditor() = default;
    virtual bool IsOpen() = 0;
    virtual bool Edit(TTimerRecord& record) = 0;
};

// The alarm notification window as the commands and the engine see it.
class AlarmNotifier {
public:
    virtual ~AlarmNotifier() = default;
    virtual void ShowAlarm(const std::wstring& line) = 0;
    virtual void DismissAlarm() = 0;
    virtual void CancelSnooze() = 0;
    virtual std::wstring AlarmLine() = 0; // the line of the last alarm shown
    virtual bool Visible() = 0;
};

// What a new timer starts with, from the settings.
struct NewTimerDefaults {
    std::wstring sound; // already emptied when its file does not exist
    bool volumeOn = true;
    int volumeLevel = 100;
};

// The program's random source: new floating-window identities.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual unsigned RandomBelow(unsigned limit) = 0; // 0 <= result < limit
};

// What a new timer starts with, and its floating window's identity.
class NewTimerSource : public RandomSource {
public:
    virtual NewTimerDefaults Defaults() = 0;
};

// A question with OK and Cancel that the user may silence for good under key.
class Confirmation {
public:
    virtual ~Confirmation() = default;
    virtual bool AskOkCancel(const std::wstring& text, const std::wstring& key) = 0;
};

// A window that steps back around every opening of the edit dialog, so that it does not cover the
// dialog: the main window leaves stay-on-top, the floating windows leave full screen.
class DialogCover {
public:
    virtual ~DialogCover() = default;
    virtual void BeforeDialog() = 0;
    virtual void AfterDialog() = 0;
};

// The parts the commands act through besides the list, the dialog and the notification window.
struct ListCommandsParts {
    TimerSchedule& engine;
    NewTimerSource& newTimers;
    Confirmation& questions;
    DialogCover& floating;
    DialogCover& mainWindow;
};

class ListCommands {
public:
    ListCommands(TimerList& list, TimerEditor& editor, AlarmNotifier& notifier, const ListCommandsParts& parts);

    void Add();
    void Edit();
    void Clone();
    void Delete();
    void ToggleEnabled();
    void Reset();
    void CancelSnooze();

private:
    bool OpenDialog();
    void AppendAndSelect();

    TimerList& list_;
    TimerEditor& editor_;
    AlarmNotifier& notifier_;
    ListCommandsParts parts_;
    TTimerRecord current_;
};
