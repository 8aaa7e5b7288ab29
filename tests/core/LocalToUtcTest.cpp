#include "core/TimeMath_win.h"

#include "tests/core/CoreTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A yearly rule: month, the n-th (5 = last) given weekday, at an hour.
SYSTEMTIME Rule(WORD month, WORD week, WORD hour) {
    SYSTEMTIME st{};
    st.wMonth = month;
    st.wDayOfWeek = 0; // Sunday
    st.wDay = week;
    st.wHour = hour;
    return st;
}

TIME_ZONE_INFORMATION Zone(LONG bias, SYSTEMTIME standard, SYSTEMTIME daylight) {
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = bias;
    zone.StandardDate = standard;
    zone.DaylightDate = daylight;
    zone.DaylightBias = -60;
    return zone;
}

// Summer time from the last Sunday of March 02:00 to the last Sunday of October 03:00.
const TIME_ZONE_INFORMATION kBerlin = Zone(-60, Rule(10, 5, 3), Rule(3, 5, 2));
// From the second Sunday of March to the first Sunday of November, both at 02:00.
const TIME_ZONE_INFORMATION kNewYork = Zone(300, Rule(11, 1, 2), Rule(3, 2, 2));

std::optional<DateTime> Utc(const std::optional<SYSTEMTIME>& st) {
    return st ? FromSystemTime(*st) : std::nullopt;
}

struct Case {
    const char* what;
    const TIME_ZONE_INFORMATION* zone;
    DateTime local, utc;
};

// Ordinary times on both sides of the changes: both conversions must agree with these.
const Case kOrdinary[] = {
    {"Berlin winter", &kBerlin, At(2025, 1, 15, 12), At(2025, 1, 15, 11)},
    {"Berlin summer", &kBerlin, At(2025, 7, 1, 12), At(2025, 7, 1, 10)},
    {"Berlin summer, date past midnight UTC", &kBerlin, At(2025, 8, 1, 1, 15, 30), At(2025, 7, 31, 23, 15, 30)},
    {"Berlin, the day after the spring change", &kBerlin, At(2025, 3, 31, 12), At(2025, 3, 31, 10)},
    {"New York winter", &kNewYork, At(2025, 1, 15, 12), At(2025, 1, 15, 17)},
    {"New York summer", &kNewYork, At(2025, 7, 1, 22), At(2025, 7, 2, 2)},
};

TEST(LocalToUtc, BothConversionsAgreeForOrdinaryTimesInKnownZones) {
    ASSERT_TRUE(HasTzSpecificLocalTimeToSystemTime());
    for (const Case& c : kOrdinary) {
        EXPECT_EQ(Utc(LocalToUtcBySystem(c.local, *c.zone)), c.utc) << c.what;
        EXPECT_EQ(Utc(LocalToUtcByNegatedBias(c.local, *c.zone)), c.utc) << c.what;
    }
}

TEST(LocalToUtc, SystemConversionUsesTheRuleOfTheTargetDateAroundTheChanges) {
    const Case cases[] = {
        {"just before spring forward", &kBerlin, At(2025, 3, 30, 1, 30), At(2025, 3, 30, 0, 30)},
        {"just after spring forward", &kBerlin, At(2025, 3, 30, 3, 30), At(2025, 3, 30, 1, 30)},
        {"just after fall back", &kBerlin, At(2025, 10, 26, 3, 30), At(2025, 10, 26, 2, 30)},
        {"the night before fall back", &kBerlin, At(2025, 10, 26, 1, 30), At(2025, 10, 25, 23, 30)},
    };
    for (const Case& c : cases) EXPECT_EQ(Utc(LocalToUtcBySystem(c.local, *c.zone)), c.utc) << c.what;
}

TEST(LocalToUtc, MomentsTheSystemCannotHoldAreRefused) {
    EXPECT_FALSE(LocalToUtc(At(1600, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(LocalToUtcByNegatedBias(At(1000, 1, 1), kBerlin));
    EXPECT_TRUE(LocalToUtcFileTime(At(2030, 1, 1)));
}

// The executable runs a second time with TZ=Europe/Berlin (the test core_tests_berlin): Wine takes
// each process's time zone from TZ, and LocalToUtc must use the process's zone.
TEST(LocalToUtcCurrentZone, BerlinConversions) {
    wchar_t expected[64] = L"";
    GetEnvironmentVariableW(L"QUORVANT_TZ_EXPECTED", expected, 64);
    if (std::wstring(expected) != L"Europe/Berlin") GTEST_SKIP() << "runs in core_tests_berlin";

    for (const Case& c : kOrdinary) {
        if (c.zone == &kBerlin) {
            EXPECT_EQ(Utc(LocalToUtc(c.local)), c.utc) << c.what;
        }
    }
    // The waitable timers' due time is the same moment as a FILETIME.
    auto ft = LocalToUtcFileTime(At(2025, 7, 1, 12));
    ASSERT_TRUE(ft);
    SYSTEMTIME st;
    ASSERT_TRUE(FileTimeToSystemTime(&*ft, &st));
    EXPECT_EQ(FromSystemTime(st), At(2025, 7, 1, 10));
}

} // namespace
