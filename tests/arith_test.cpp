// The leap-year rule and month lengths, against worked examples, the rule
// as stated and std::chrono's proleptic Gregorian calendar.
#include <chrono>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "arith.h"
#include "stride.h"

namespace chr = std::chrono;

TEST(LeapCheck, WorkedExamplesIncludingNegativeAndExtremeYears)
{
    // The 32-bit extremes: -2^31 is divisible by 4 but not by 100.
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t year;
        std::int32_t leap;
    } cases[] = {
        {2000, 1}, {2024, 1}, {4, 1},    {400, 1},  {0, 1},  {1900, 0}, {2023, 0}, {100, 0},
        {1, 0},    {-4, 1},   {-400, 1}, {-100, 0}, {-1, 0}, {max, 0},  {min, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leap_check(c.year), c.leap) << "year " << c.year;
    }
}

namespace {

// The leap-year rule as stated: not divisible by 4, no; else not divisible
// by 100, yes; else yes only when divisible by 400.
std::int32_t three_step_rule(std::int32_t year)
{
    if (year % 4 != 0) {
        return 0;
    }
    if (year % 100 != 0) {
        return 1;
    }
    return year % 400 == 0 ? 1 : 0;
}

}  // namespace

// leap_check is written for speed; it must still be the same function as
// the rule for every 32-bit year (a sample, where the checks take one),
// and as std::chrono's calendar for every year of its range, which is
// checked whole everywhere.
TEST(LeapCheck, IsTheRuleForEvery32BitYear)
{
    constexpr std::int64_t first = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t last = std::numeric_limits<std::int32_t>::max();
    const std::int64_t stride = check_stride();
    for (std::int64_t y = first; y <= last; y += stride) {
        const auto year = static_cast<std::int32_t>(y);
        if (leap_check(year) != three_step_rule(year)) {
            FAIL() << "year " << year << ": leap_check " << leap_check(year) << ", rule "
                   << three_step_rule(year);
        }
    }
    for (int y = int{chr::year::min()}; y <= int{chr::year::max()}; ++y) {
        ASSERT_EQ(leap_check(y), chr::year{y}.is_leap() ? 1 : 0) << "year " << y << ", by chrono";
    }
}

// Every month of the years -400 to 2000: each case of the rule, before
// year 1 as after it (year 0 and -4 are leap years, -100 is not).
TEST(GetDays, AgreesWithChronoForEveryMonthFromYearMinus400To2000)
{
    for (int y = -400; y <= 2000; ++y) {
        for (unsigned m = 1; m <= 12; ++m) {
            const chr::year_month_day_last last{chr::year{y} / chr::month{m} / chr::last};
            ASSERT_EQ(get_days(y, static_cast<std::int32_t>(m)), static_cast<unsigned>(last.day()))
                << y << "-" << m;
        }
    }
}
