/*
 * Works out the notification window's texts, font sizes and button positions from plain values,
 * without touching a window. The monitor-on sequence is the part with state: its constructor ties
 * Step to the timer, Start runs one step and arms the timer, and the ticks count down until Step
 * switches the timer off.
 */
#include "alarm/Wakeup.h"

#include "core/TimeMath.h"
#include "support/KxLanguages.h"

#include <algorithm>

std::wstring SnoozeCaption(const TKxLang& lang, int snoozeTimeSeconds) {
    return lang.WithParentheses(lang.GetText(35, L"Snooze"),
                                lang.NumberWithUnit(snoozeTimeSeconds / 60, lang.MinAbbrev));
}

int ButtonFontPoints(std::wstring_view snoozeCaption) {
    return snoozeCaption.size() <= 16 ? 20 : 16;
}

std::wstring AlarmEntry(std::wstring_view timeText, std::wstring_view label) {
    std::wstring text(label);
    size_t lineBreak = text.find(L"\r\n");
    if (lineBreak != std::wstring::npos) text.replace(lineBreak, 2, L" ");
    // Measured after the replacement, so the line break takes one of the 60 places.
    size_t keep = std::min<size_t>(text.size(), 60);
    // A UTF-16 pair is kept whole or dropped whole.
    if (sizeof(wchar_t) == 2 && keep < text.size() && keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    text.resize(keep);
    return std::wstring(timeText) + L" - " + text;
}

std::wstring PrependToSummary(std::wstring_view entry, std::wstring_view summary) {
    std::wstring text(entry);
    text += L"\r\n";
    text += summary;
    return text;
}

int InfoFontPoints(std::wstring_view label) {
    size_t returns = std::count(label.begin(), label.end(), L'\r');
    return label.size() <= 80 && returns < 3 ? 20 : 10;
}

AlarmButtonLayout LayoutAlarmButtons(bool snooze, int clientWidth, int snoozeLeft, int snoozeWidth, int okTop,
                                     int okHeight, int bottomMargin) {
    AlarmButtonLayout layout;
    layout.snoozeVisible = snooze;
    if (snooze) {
        layout.okWidth = snoozeWidth;
        // With a client width of 537, a left margin of 24 and a width of 233, OK starts at 280;
        // without Snooze it starts at 24 and is 489 wide.
        layout.okLeft = clientWidth - layout.okWidth - snoozeLeft;
    } else {
        layout.okLeft = snoozeLeft;
        layout.okWidth = clientWidth - 2 * snoozeLeft;
    }
    layout.clientHeight = bottomMargin + okTop + okHeight;
    return layout;
}

namespace {
int64_t WholeSecondsLate(int64_t lateMs) {
    // Division drops the fraction, so 59,999 ms early or late is 59 seconds and not yet a minute.
    return (lateMs < 0 ? -lateMs : lateMs) / 1000;
}
} // namespace

bool OverdueVisible(int64_t lateMs) {
    return WholeSecondsLate(lateMs) / 60 >= 1;
}

std::wstring OverdueText(int64_t lateMs, const TKxLang& lang) {
    int64_t seconds = WholeSecondsLate(lateMs);
    int64_t minutes = seconds / 60;
    std::wstring text;
    // Hours keep all their digits: an alarm left open for days still reads right.
    if (minutes >= 60) text += (minutes / 60 < 100 ? TwoDigits(minutes / 60) : std::to_wstring(minutes / 60)) + L":";
    // 3,725,000 ms is 3725 seconds or 62 whole minutes, which reads "01:02:05".
    text += TwoDigits(minutes % 60) + L":" + TwoDigits(seconds % 60);
    return lang.JoinWords(text, lang.OverdueWord);
}

MonitorOnSequence::MonitorOnSequence(IntervalTimer& timer, std::function<void()> powerOn,
                                     std::function<void()> nudgeMouse)
    : timer_(timer), powerOn_(std::move(powerOn)), nudgeMouse_(std::move(nudgeMouse)) {
    timer_.SetInterval(kIntervalMs);
    timer_.SetOnTimer([this] { Step(); });
}

void MonitorOnSequence::Start() {
    nudge_ = true;
    Step();
    // The step just run cleared the flag, counted down and may have switched the timer off. Flag,
    // counter and timer are therefore set after it, leaving five ticks, the first with a nudge.
    nudge_ = true;
    counter_ = kSteps;
    timer_.SetEnabled(true);
}

void MonitorOnSequence::Step() {
    if (powerOn_) powerOn_();
    if (nudge_) {
        if (nudgeMouse_) nudgeMouse_();
        nudge_ = false;
    }
    if (--counter_ <= 0) timer_.SetEnabled(false);
}
