/*
 * Checks the texts of the main window's rows and the translation of default timer labels. Times
 * are measured against the fixed moment kNow, so the machine's clock plays no part. RowTimeText
 * gets its timer as a line written by FormatTimerLine, so those cases cover writing and reading
 * back together. RelabelTimer compares a label with the texts of the old language and puts in
 * those of the new one.
 */
#include "ui/MainRows.h"

#include "core/LocaleFormats.h"
#include "core/TimerRecord.h"
#include "support/KxLanguages.h"
#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

const DateTime kNow = At(2024, 3, 1, 10, 0, 0);

TEST(TimeColumnText, CountsToOrFromTheMoment) {
    struct Case {
        DateTime b;
        const wchar_t* text;
    } cases[] = {
        {At(2024, 3, 1, 10, 5, 30), L"05:30"},
        {At(2024, 3, 1, 12, 0, 0), L"02:00:00"},
        {At(2024, 3, 3, 13, 0, 0), L"2 days 03:00:00"},
        {At(2024, 3, 2, 10, 0, 1), L"1 day 00:00:01"},
        {At(2024, 3, 1, 9, 58, 0), L"02:00"}, // past: elapsed
        {kNow, L"00:00"},
    };
    // Hours appear from one hour on, and after a day count they stay even when zero: 86401 seconds
    // give "1 day 00:00:01".
    for (const Case& c : cases) EXPECT_EQ(TimeColumnText(c.b, kNow), c.text);
}

TEST(RowTimeText, FollowsTheTimersState) {
    // Fixes the date and time patterns so that the expected text does not depend on the machine.
    // The override lasts until it is cleared at the end.
    OverrideLocaleFormats({L":", L"dd.MM.yyyy", L"d MMMM yyyy", L"HH:mm", L"HH:mm:ss"});
    TTimerRecord r;
    r.CountdownSeconds = 600;
    r.RemainingSeconds = 75;
    r.AlarmTime = kNow.AddSeconds(300);
    r.Enabled = true;
    // A running countdown shows the alarm time less now, here 300 seconds, and ignores
    // RemainingSeconds.
    EXPECT_EQ(RowTimeText(FormatTimerLine(r), kNow), L"05:00");
    r.Enabled = false;
    // Once stopped, it shows the stored 75 seconds instead, since the alarm time no longer counts.
    EXPECT_EQ(RowTimeText(FormatTimerLine(r), kNow), L"01:15");
    r.CountdownSeconds = kDateTimeTimer;
    // A stopped date-time timer shows its moment: 10:00:00 plus 300 seconds.
    EXPECT_EQ(RowTimeText(FormatTimerLine(r), kNow), L"01.03.2024 10:05:00");
    ClearLocaleFormatsOverride();
}

} // namespace

namespace {

TEST(RelabelTimer, DefaultLabelsFollowTheLanguage) {
    const RelabelTexts en{L"Timer", L"Good morning!", L"Bedtime", L"Happy New Year!", L"seconds", L"minutes"};
    const RelabelTexts es{L"Temporizador", L"\u00a1Buenos d\u00edas!", L"Hora de dormir", L"\u00a1Feliz A\u00f1o Nuevo!",
                          L"segundos", L"minutos"};
    struct Case {
        const wchar_t* label;
        const wchar_t* relabelled;
    } cases[] = {
        {L"Timer", L"Temporizador"},
        {L"Timer 3", L"Temporizador 3"},
        {L"Timer 0", L"Timer 0"},       // the number must be above 0
        {L"Timer x", L"Timer x"},       // not a number
        {L"Timer 3 ", L"Timer 3 "},     // the trailing space is not the split
        {L"Timer 003", L"Temporizador 3"},
        {L"Tea 10 minutes", L"Tea 10 minutos"},
        {L"Rest 30 seconds", L"Rest 30 segundos"},
        {L"Timer 10 minutes", L"Timer 10 minutos"}, // front part "Timer 10" is not the word
        {L"Good morning!", L"\u00a1Buenos d\u00edas!"},
        {L"Bedtime", L"Hora de dormir"},
        {L"Happy New Year!", L"\u00a1Feliz A\u00f1o Nuevo!"},
        {L"Laundry", L"Laundry"},
        {L"", L""},
    };
    // A number after the timer word is parsed and written anew, so 003 comes back as 3. A unit
    // word is replaced after any front part, but the front part itself is kept.
    for (const Case& c : cases) EXPECT_EQ(RelabelTimer(c.label, en, es), c.relabelled) << c.label;
}

TEST(RelabelTimer, TakesTheUnitWordsOfTheLanguage) {
    TKxLang lang;
    // A TKxLang with nothing loaded still yields the English words.
    RelabelTexts t = TakeRelabelTexts(lang);
    EXPECT_EQ(t.timer, L"Timer");
    EXPECT_EQ(t.seconds, L"seconds");
    EXPECT_EQ(t.minutes, L"minutes");
}

} // namespace
