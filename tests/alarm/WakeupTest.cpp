/*
 * Checks the rules of the notification window that need no window: captions, font sizes, button
 * positions, the overdue text and the sequence that turns the monitor on. Most are functions from
 * plain values to a result, tested at the limits where the result changes. The sequence keeps
 * state and runs on a timer fired by hand, with a variable standing in for the clock, so half a
 * minute of it passes at once.
 */
#include "alarm/Wakeup.h"

#include "support/KxLanguages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The caption is the text, the whole minutes and the abbreviation: 599 / 60 gives 9. Its length
// then picks the font, 20 points up to 16 characters and 16 points beyond. "Schlummern (5 Min.)"
// has 19 characters and gets the smaller one.
TEST(WakeupRules, SnoozeCaptionAndTheButtonFontFollowItsLength) {
    struct Case {
        const wchar_t* text;
        int seconds;
        const wchar_t* abbrev;
        const wchar_t* caption;
        int points;
    } cases[] = {
        {L"Snooze", 540, L"min.", L"Snooze (9 min.)", 20},    // 15 characters
        {L"Snooze", 599, L"min.", L"Snooze (9 min.)", 20},    // whole minutes only
        {L"Snooze", 600, L"min.", L"Snooze (10 min.)", 20},   // 16: still the large font
        {L"Snooze", 6000, L"min.", L"Snooze (100 min.)", 16}, // 17
        {L"Schlummern", 300, L"Min.", L"Schlummern (5 Min.)", 16}, {L"Snooze", 30, L"min.", L"Snooze (0 min.)", 20},
    };
    for (const Case& c : cases) {
        TKxLang lang;
        lang.SetText(35, c.text);
        lang.MinAbbrev = c.abbrev;
        std::wstring caption = SnoozeCaption(lang, c.seconds);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(ButtonFontPoints(caption), c.points) << caption;
    }
}

TEST(WakeupRules, EntryJoinsTheFirstLineBreakAndKeepsSixtyCharacters) {
    EXPECT_EQ(AlarmEntry(L"07:30:00", L"Tea"), L"07:30:00 - Tea");
    // Only the first line break becomes a space; the others stay.
    EXPECT_EQ(AlarmEntry(L"7:30", L"one\r\ntwo\r\nthree"), L"7:30 - one two\r\nthree");
    // Sixty characters after the join, so the joined space counts as one.
    std::wstring label = std::wstring(30, L'a') + L"\r\n" + std::wstring(40, L'b');
    // The joined label has 30 + 1 + 40 = 71 characters. Sixty of them are kept, which leaves 29 of
    // the last run. The time in front is not counted.
    EXPECT_EQ(AlarmEntry(L"t", label), L"t - " + std::wstring(30, L'a') + L" " + std::wstring(29, L'b'));
    EXPECT_EQ(AlarmEntry(L"t", L""), L"t - ");
    EXPECT_EQ(PrependToSummary(L"new", L"old1\r\nold2"), L"new\r\nold1\r\nold2");
}

TEST(WakeupRules, InfoFontIsLargeOnlyForShortLabelsWithFewLines) {
    std::wstring eighty(80, L'x');
    // 26 + 2 + 24 + 2 + 26 makes exactly 80 characters with the line breaks counted, so this label
    // sits at both limits of the large font at once.
    std::wstring twoBreaks =
        std::wstring(26, L'x') + L"\r\n" + std::wstring(24, L'x') + L"\r\n" + std::wstring(26, L'x');
    // Just ten characters long: here the third line break alone decides for the small font.
    std::wstring threeBreaks = L"a\r\nb\r\nc\r\nd";
    EXPECT_EQ(InfoFontPoints(eighty), 20);
    EXPECT_EQ(InfoFontPoints(eighty + L"x"), 10);
    EXPECT_EQ(InfoFontPoints(twoBreaks), 20);
    EXPECT_EQ(InfoFontPoints(threeBreaks), 10);
    EXPECT_EQ(InfoFontPoints(L""), 20);
}

TEST(WakeupRules, ButtonsMirrorWithSnoozeAndSpanTheClientWithout) {
    // The designed row at 96 dpi: Snooze at 24 and 233 wide in a client 537 wide.
    EXPECT_EQ(LayoutAlarmButtons(true, 537, 24, 233, 240, 57, 24), (AlarmButtonLayout{true, 280, 233, 321}));
    EXPECT_EQ(LayoutAlarmButtons(false, 537, 24, 233, 240, 57, 24), (AlarmButtonLayout{false, 24, 489, 321}));
    // At 144 dpi.
    EXPECT_EQ(LayoutAlarmButtons(true, 806, 36, 350, 360, 86, 36), (AlarmButtonLayout{true, 420, 350, 482}));
}

// Parts of a second are dropped, the sign is ignored, and the hours appear from 3600 seconds on.
// They do not roll over at a day, so 123 hours stay 123.
TEST(WakeupRules, OverdueShowsFromAWholeMinuteWithHoursFromAnHour) {
    struct Case {
        int64_t lateMs;
        bool visible;
        const wchar_t* text;
    } cases[] = {
        {0, false, L"00:00 overdue"},
        {59999, false, L"00:59 overdue"},
        {60000, true, L"01:00 overdue"},
        {(75 * 60 + 20) * 1000, true, L"01:15:20 overdue"},
        {(59 * 60 + 59) * 1000 + 999, true, L"59:59 overdue"},
        {3600 * 1000, true, L"01:00:00 overdue"},
        {-(2 * 60 + 5) * 1000, true, L"02:05 overdue"}, // a clock set back
        {int64_t(123) * 3600 * 1000 + 61000, true, L"123:01:01 overdue"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverdueVisible(c.lateMs), c.visible) << c.lateMs;
        // A language object without texts set answers in its built-in wording.
        EXPECT_EQ(OverdueText(c.lateMs, TKxLang()), c.text) << c.lateMs; // English
    }
}

TEST(WakeupRules, MonitorOnSendsAtZeroToTwentyFiveSecondsAndNudgesAtZeroAndFive) {
    ManualIntervalTimer timer;
    int second = 0;
    std::vector<int> powerAt, nudgeAt;
    MonitorOnSequence sequence(
        timer, [&] { powerAt.push_back(second); }, [&] { nudgeAt.push_back(second); });
    EXPECT_EQ(timer.Interval(), 5000u);
    sequence.Start();
    // Start acts at once, at second 0; five timer ticks add 5 to 25, and the last of them switches
    // the timer off. The limit of 60 ends the loop if it stays on.
    for (; timer.Enabled() && second < 60;) {
        second += 5;
        timer.Fire();
    }
    EXPECT_EQ(powerAt, (std::vector<int>{0, 5, 10, 15, 20, 25}));
    EXPECT_EQ(nudgeAt, (std::vector<int>{0, 5}));
    EXPECT_FALSE(timer.Enabled());

    // A second alarm halfway restarts the whole sequence from its own moment.
    powerAt.clear();
    nudgeAt.clear();
    second = 100;
    sequence.Start();
    second = 105;
    timer.Fire();
    second = 107;
    // The run begun at 100 is dropped here. The new one counts from 107, so it sends until 132 and
    // nudges at 107 and 112.
    sequence.Start();
    while (timer.Enabled() && second < 200) {
        second += 5;
        timer.Fire();
    }
    EXPECT_EQ(powerAt, (std::vector<int>{100, 105, 107, 112, 117, 122, 127, 132}));
    EXPECT_EQ(nudgeAt, (std::vector<int>{100, 105, 107, 112}));
}

} // namespace
