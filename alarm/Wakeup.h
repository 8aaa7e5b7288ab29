// The notification window's rules as plain functions: the Snooze caption and the font sizes, the
// entry of the alarm summary, the button layout, the overdue text and the monitor-on schedule.
#pragma once

#include "support/IntervalTimer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TKxLang;

// The roles the notification window plays its part through, each implemented by the object that
// acts (the program wires them once).
// The sound engine: the timer's sound, once or looped; its end, which also restores the volume; and
// the timer that ends it after the "Play Sound" duration.
class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    virtual void PlayAlarmSound(const std::wstring& sound, bool loop) = 0;
    virtual void StopAlarmSound() = 0;
    virtual void StartPlayDurationTimer() = 0;
};

// The floating windows during an alarm.
class AlarmHighlight {
public:
    virtual ~AlarmHighlight() = default;
    // The window whose id is exactly this blinks; whether it is always on top; nullopt when there is
    // none.
    virtual std::optional<bool> HighlightWindow(const std::wstring& id) = 0;
    // False when none was blinking.
    virtual bool StopAllHighlights() = 0;
    // Out of full screen, as for a dialog, so that nothing covers the alarm.
    virtual void LeaveFullScreenForDialog() = 0;
};

// The alarm as a floating window ends it: a click on its blinking window, or its leaving.
class AlarmControl {
public:
    virtual ~AlarmControl() = default;
    virtual bool AlarmActive() const = 0;
    virtual void DismissAlarm() = 0;
};

// An alarm on screen in front of every window again, after another window came over it.
class AlarmFront {
public:
    virtual ~AlarmFront() = default;
    virtual void KeepInFront() = 0;
};

// The main window's "Cancel Snooze" command (with the separator above it), shown while a snooze is
// pending.
class SnoozeIndicator {
public:
    virtual ~SnoozeIndicator() = default;
    virtual void ShowCancelSnooze(bool visible) = 0;
};

// "Snooze (9 min.)" for 540 seconds: text 35 with the whole minutes and MinAbbrev in parentheses,
// composed by the language's rules, so Chinese reads like the Snooze menu's "9 minutes" items.
std::wstring SnoozeCaption(const TKxLang& lang, int snoozeTimeSeconds);
// Both buttons' font size in points: 20 while the Snooze caption has at most 16 characters, else 16.
int ButtonFontPoints(std::wstring_view snoozeCaption);

// One line of the summary: time + " - " + the first 60 characters of the label, whose first line
// break (CR LF) became a space.
std::wstring AlarmEntry(std::wstring_view timeText, std::wstring_view label);
// The newest entry goes on top.
std::wstring PrependToSummary(std::wstring_view entry, std::wstring_view summary);
// The font size of a single alarm's label: 20 points for at most 80 characters with fewer than 3
// carriage returns, else 10; the summary of several alarms is always kSummaryFontPoints.
int InfoFontPoints(std::wstring_view label);
inline constexpr int kSummaryFontPoints = 10;

// The buttons' row, in pixels. With Snooze both buttons have Snooze's width and mirror each other;
// without it OK spans the client width less Snooze's left margin on both sides. The client height
// ends bottomMargin below OK.
struct AlarmButtonLayout {
    bool snoozeVisible = true;
    int okLeft = 0, okWidth = 0;
    int clientHeight = 0;
    bool operator==(const AlarmButtonLayout&) const = default;
};
AlarmButtonLayout LayoutAlarmButtons(bool snooze, int clientWidth, int snoozeLeft, int snoozeWidth, int okTop,
                                     int okHeight, int bottomMargin);

// How late the alarm is: shown from one whole minute on, as "nn:ss overdue" or, from an hour on,
// "hh:nn:ss overdue". lateMs is now - the alarm moment; a clock set back counts the same way.
bool OverdueVisible(int64_t lateMs);
std::wstring OverdueText(int64_t lateMs, const TKxLang& lang);

// The monitor is switched on at once and then every 5 seconds until 25 seconds, and the mouse is
// nudged at 0 and 5 seconds (a monitor that missed the first command wakes on input).
class MonitorOnSequence {
public:
    static constexpr unsigned kIntervalMs = 5000;
    static constexpr int kSteps = 5; // after the one at once

    MonitorOnSequence(IntervalTimer& timer, std::function<void()> powerOn, std::function<void()> nudgeMouse);
    // Runs the first step now and arms the timer for the rest; a sequence already running restarts.
    void Start();
    // One step: the power-on command, the nudge while its flag is set, and the count-down.
    void Step();

private:
    IntervalTimer& timer_;
    std::function<void()> powerOn_, nudgeMouse_;
    int counter_ = 0;
    bool nudge_ = true;
};
