// calendar's day count: the program's hot loop, in a file of its own so the
// benchmark yardsticks can link other ways of counting in its place.
#include "day_count.h"

#include "arith.h"

// The year loop runs up to 2^31 times for one query. It is compiled once
// for each level of x86-64 processor (the baseline; SSE4, which multiplies
// 32-bit lanes; AVX2; AVX-512), and the loader picks the highest that the
// processor running it has, so the loop uses the widest vectors there while
// the program stays portable.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define YEAR_LOOP_VERSIONS                                                   \
    [[gnu::target_clones("default", "arch=x86-64-v2", "arch=x86-64-v3", \
                         "arch=x86-64-v4")]]
#else
#define YEAR_LOOP_VERSIONS
#endif

namespace {

// Years summed in 32 bits before the sum joins the 64-bit total: a block's
// days, at most 366 * 2^20, fit 32 bits, and 32-bit sums take half the
// vector width of 64-bit ones.
constexpr std::int32_t block_years = 1 << 20;

// Any year; returns the days of the whole years 1 .. year - 1 (0 when year
// is 1 or less).
YEAR_LOOP_VERSIONS std::int64_t whole_years_days(std::int32_t year)
{
    std::int64_t days = 0;
    for (std::int32_t first = 1; first < year;) {
        const std::int32_t end = year - first > block_years ? first + block_years : year;
        std::int32_t block_days = 0;
        for (std::int32_t y = first; y < end; ++y) {
            block_days += leap_check(y) == 1 ? days_in_leap_year : days_in_common_year;
        }
        days += block_days;
        first = end;
    }
    return days;
}

}  // namespace

std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    std::int64_t count = whole_years_days(year);
    for (std::int32_t m = 1; m < month && m <= months_per_year; ++m) {
        count += get_days(year, m);
    }
    return count + 1;
}
