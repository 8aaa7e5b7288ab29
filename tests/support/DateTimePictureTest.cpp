/*
 * Checks the formatting of date and time parts by a picture string, and the test for valid parts.
 * The repeat count of a letter selects the form, such as d, ddd or dddd, and quoted text is copied
 * as it stands. Both tests run through tables of fields, where omitted ones are zero.
 */
#include "support/DateTimePicture.h"

#include <gtest/gtest.h>

TEST(DateTimePicture, FieldsNamesQuotesAndDesignators) {
    struct Case {
        DateTimeParts when;
        const wchar_t *picture, *text;
    };
    const Case cases[] = {
        {{2009, 1, 4, 9, 5, 3}, L"d/M/yy ddd MMM", L"4/1/09 Sun Jan"},
        {{2009, 1, 4, 9, 5, 3}, L"dddd, d MMMM yyyy", L"Sunday, 4 January 2009"},
        {{2009, 1, 4, 9, 5, 3}, L"'Day' d 'o''clock' H", L"Day 4 o'clock 9"},
        {{2009, 1, 4, 9, 5, 3}, L"hh:mm:ss t", L"09:05:03 A"},
        {{2024, 3, 5, 0, 0, 1}, L"h:mm:ss tt", L"12:00:01 AM"},
        {{2024, 3, 5, 12, 30, 0}, L"h:mm tt", L"12:30 PM"},
        {{1200, 12, 24}, L"dd/MM/yyyy", L"24/12/1200"},
        {{5, 6, 7}, L"yyyy yy y", L"0005 05 5"},
        {{2025, 3, 1}, L"yy/MM/dd ggg", L"25/03/01 "},
        {{2025, 3, 1}, L"'unclosed", L"unclosed"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPicture(c.when, c.picture), c.text) << c.picture;
    // Hour 19 takes the second designator; "tt" gives it whole and "t" its first letter.
    EXPECT_EQ(FormatPicture({2024, 3, 5, 19}, L"tt / t", L"vorm.", L"nachm."), L"nachm. / n");
}

TEST(DateTimePicture, ValidDates) {
    EXPECT_TRUE(IsValidDateTime({2024, 2, 29, 23, 59, 59, 999}));
    EXPECT_TRUE(IsValidDateTime({1, 1, 1}));
    // Each entry breaks one limit: 29 February outside a leap year, 31 April, month 13, years 0
    // and 10000, hour 24, minute 60, day 0.
    for (const DateTimeParts& bad : {DateTimeParts{2025, 2, 29}, DateTimeParts{2025, 4, 31}, DateTimeParts{2025, 13, 1},
                                     DateTimeParts{0, 1, 1}, DateTimeParts{10000, 1, 1}, DateTimeParts{2025, 1, 1, 24},
                                     DateTimeParts{2025, 1, 1, 0, 60}, DateTimeParts{2025, 1, 0}})
        EXPECT_FALSE(IsValidDateTime(bad)) << bad.year << "-" << bad.month << "-" << bad.day << " " << bad.hour;
}
