#include "core/LocaleFormats.h"

#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

namespace {

class LocaleFormatsTest : public ::testing::Test {
protected:
    ~LocaleFormatsTest() override { ClearLocaleFormatsOverride(); }
};

TEST_F(LocaleFormatsTest, TextsFollowTheFormatPictures) {
    // The same pictures give the same texts through the system's formatter (Windows) and the
    // native stand-in.
    OverrideLocaleFormats({L".", L"dd/MM/yyyy", L"dddd, d MMMM yyyy", L"HH:mm", L"h:mm:ss tt"});
    DateTime t = At(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(TimeSeparator(), L".");
    EXPECT_EQ(ShortDateText(t), L"05/03/2024");
    EXPECT_EQ(LongDateText(t), L"Tuesday, 5 March 2024");
    EXPECT_EQ(ShortTimeText(t), L"14:07");
    EXPECT_EQ(LongTimeText(t), L"2:07:09 PM");
    EXPECT_EQ(LongTimeText(At(2024, 3, 5, 0, 0, 1)), L"12:00:01 AM");

    // Moments before 1601 are beyond the system's formatter; they still get a text.
    EXPECT_EQ(ShortDateText(At(1200, 12, 24)), L"24/12/1200");
}

TEST_F(LocaleFormatsTest, SystemFormatsAreReadAndRefreshed) {
    RefreshLocaleFormats();
    const LocaleFormatSet& formats = CurrentLocaleFormats();
    EXPECT_FALSE(formats.timeSeparator.empty());
    EXPECT_FALSE(formats.shortDate.empty());
    EXPECT_FALSE(formats.longTime.empty());
    EXPECT_FALSE(LongTimeText(At(2024, 3, 5, 14, 7, 9)).empty());
}

} // namespace
