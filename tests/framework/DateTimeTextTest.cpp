/*
 * Checks that a date and time survive the way from value to text and back. A locale's date pattern
 * is first reduced to numbers, FormatDateTimeText writes a value with such a pattern, and
 * ParseDateTimeText reads the text with the same one.
 */
#include "framework/DateTimeText.h"

#include <gtest/gtest.h>

using namespace fw;

// Names cannot be typed as numbers, so MMMM shrinks to MM, while weekday and era go together with
// their separators. An empty pattern falls back to dd.MM.yyyy.
TEST(DateTimeText, LocaleDatePatternsBecomeTypeable) {
    struct Case {
        const wchar_t *locale, *numeric;
    };
    const Case cases[] = {
        {L"dd.MM.yyyy", L"dd.MM.yyyy"},
        {L"M/d/yyyy", L"M/d/yyyy"},
        {L"dddd, MMMM d, yyyy", L"MM d, yyyy"},
        {L"d. MMMM yyyy", L"d. MM yyyy"},
        {L"yyyy'年'M'月'd'日'", L"yyyy年M月d日"},
        {L"yy/MM/dd ggg", L"yy/MM/dd"},
        {L"d' de 'MMMM' de 'yyyy", L"d' de 'MM' de 'yyyy"}, // quoted words with pattern letters stay quoted
        {L"", L"dd.MM.yyyy"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumericDatePattern(c.locale), c.numeric) << c.locale;
}

TEST(DateTimeText, WhatIsShownReadsBack) {
    struct Case {
        const wchar_t *date, *time;
        DateTimeParts value;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"dd.MM.yyyy", L"HH:mm:ss", {2025, 3, 5, 7, 8, 9}, L"05.03.2025 07:08:09"},
        {L"M/d/yyyy", L"h:mm:ss tt", {2025, 3, 5, 19, 8, 9}, L"3/5/2025 7:08:09 PM"},
        {L"M/d/yyyy", L"h:mm:ss tt", {2025, 3, 5, 0, 0, 0}, L"3/5/2025 12:00:00 AM"},
        {L"M/d/yyyy", L"h:mm:ss tt", {2025, 3, 5, 12, 30, 0}, L"3/5/2025 12:30:00 PM"},
        {L"yyyy-MM-dd", L"H:mm:ss", {1999, 12, 31, 23, 59, 59}, L"1999-12-31 23:59:59"},
        {L"dd/MM/yy", L"HH:mm:ss", {2049, 1, 2, 3, 4, 5}, L"02/01/49 03:04:05"},
        {L"yyyy年M月d日", L"H:mm:ss", {2025, 3, 1, 9, 5, 0}, L"2025年3月1日 9:05:00"},
        {L"d' de 'MM' de 'yyyy", L"H:mm:ss", {2025, 3, 5, 7, 8, 9}, L"5 de 03 de 2025 7:08:09"},
    };
    for (const auto& c : cases) {
        std::wstring shown = FormatDateTimeText(c.value, c.date, c.time);
        EXPECT_EQ(shown, c.shown);
        // The parser gets no time pattern, so AM or PM must come from the text: 12:00:00 AM reads
        // back as hour 0.
        EXPECT_EQ(ParseDateTimeText(shown, c.date), c.value) << c.shown;
    }
}

TEST(DateTimeText, TypedTextIsReadLeniently_AndNonsenseIsRejected) {
    EXPECT_EQ(ParseDateTimeText(L" 5.3.25  7:8 ", L"dd.MM.yyyy"), (DateTimeParts{2025, 3, 5, 7, 8, 0}));
    EXPECT_EQ(ParseDateTimeText(L"05.03.2025", L"dd.MM.yyyy"), (DateTimeParts{2025, 3, 5, 0, 0, 0}));
    // Two-digit years split between 49 and 50: 49 above is 2049, 50 here is 1950. With pm, hour 1
    // becomes 13.
    EXPECT_EQ(ParseDateTimeText(L"1/2/50 1:02:03 pm", L"M/d/yyyy"), (DateTimeParts{1950, 1, 2, 13, 2, 3}));
    EXPECT_EQ(ParseDateTimeText(L"29.02.2024 00:00:00", L"dd.MM.yyyy"), (DateTimeParts{2024, 2, 29, 0, 0, 0}));
    // 2025 is no leap year, and hour 13 contradicts PM.
    for (const wchar_t* bad : {L"", L"abc", L"1.2", L"29.02.2025", L"31.04.2025", L"1.13.2025", L"01.01.2025 24:00:00",
                               L"01.01.2025 10:60", L"01.01.2025 13:00:00 PM", L"01.01.99999", L"1.1.2025 1:2:3:4"})
        EXPECT_FALSE(ParseDateTimeText(bad, L"dd.MM.yyyy").has_value()) << bad;
}
