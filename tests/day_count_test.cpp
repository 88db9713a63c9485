// calendar's day count, which places the 1st of a month in its weekday
// column: exact totals from the closed formula, weekdays from std::chrono.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "day_count.h"
#include "model.h"
#include "stride.h"

namespace {

constexpr auto int32_max = std::numeric_limits<std::int32_t>::max();
constexpr auto int32_min = std::numeric_limits<std::int32_t>::min();

int weekday_of(std::int32_t year, std::int32_t month)
{
    return static_cast<int>(day_count(year, month) % 7);
}

}  // namespace

TEST(DayCount, WorkedWeekdays)
{
    const struct {
        std::int32_t year, month;
        int weekday;
    } cases[] = {
        {1, 1, 1},     {2000, 2, 2},  {2000, 3, 3}, {1900, 2, 4}, {2015, 2, 0},
        {2016, 10, 6}, {2017, 12, 5}, {2018, 7, 0}, {2024, 2, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(weekday_of(c.year, c.month), c.weekday) << c.year << "-" << c.month;
        EXPECT_EQ(expected_weekday(c.year, c.month), c.weekday)
            << "oracle " << c.year << "-" << c.month;
    }
}

// Every stride-th year where the checks take a sample.
TEST(DayCount, EveryMonthOfYears1To9999MatchesChrono)
{
    const auto stride = static_cast<std::int32_t>(check_stride());
    for (std::int32_t y = 1; y <= 9999; y += stride) {
        for (std::int32_t m = 1; m <= 12; ++m) {
            ASSERT_EQ(weekday_of(y, m), expected_weekday(y, m)) << y << "-" << m;
        }
    }
}

// The count is exact: it counts the 1st itself (so 1 January of year 1 is
// day 1, and July 2018 follows the 736,875 days before it), and it stays
// exact where it no longer fits 32 bits: from August of 5,879,611 up to
// the largest 32-bit year (where the checks take everything: under an
// emulator its 2^31 years take minutes).
TEST(DayCount, ExactFromYear1PastThe32BitEdgeToTheLargestYear)
{
    EXPECT_EQ(day_count(1, 1), 1);
    EXPECT_LE(day_count(5879611, 7), int32_max);
    EXPECT_GT(day_count(5879611, 8), int32_max);
    struct month {
        std::int32_t year, month;
    };
    std::vector<month> cases = {{1, 1},       {2018, 1},    {2018, 7},    {5879610, 12},
                                {5879611, 7}, {5879611, 8}, {5879611, 12}};
    if (checks_everything()) {
        cases.push_back({int32_max, 12});
    }
    for (const auto& c : cases) {
        EXPECT_EQ(day_count(c.year, c.month), expected_day_count(c.year, c.month))
            << c.year << "-" << c.month;
        EXPECT_EQ(weekday_of(c.year, c.month), expected_weekday(c.year, c.month))
            << c.year << "-" << c.month;
    }
}

// Years below 1 add no whole years; months outside 1..12 add the months
// of the year that come before them.
TEST(DayCount, YearsBelowOneAndMonthsOutsideTheYear)
{
    EXPECT_EQ(day_count(0, 3), 1 + 31 + 29);  // year 0 is a leap year
    EXPECT_EQ(day_count(-1, 3), 1 + 31 + 28);
    EXPECT_EQ(day_count(int32_min, 1), 1);
    EXPECT_EQ(day_count(2018, 13), day_count(2019, 1));
    EXPECT_EQ(day_count(2018, int32_max), day_count(2019, 1));
    EXPECT_EQ(day_count(2018, 0), day_count(2018, 1));
    EXPECT_EQ(day_count(2018, int32_min), day_count(2018, 1));
    for (const std::int32_t y : {int32_min, -401, -100, -4, -1, 0}) {
        for (std::int32_t m = -1; m <= 14; ++m) {
            EXPECT_EQ(weekday_of(y, m), expected_weekday(y, m)) << y << "-" << m;
        }
    }
}
