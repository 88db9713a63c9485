// calendar's day count, and the choice of the year loop that sums its whole
// years: a kernel for the processor on x86-64, the lanes loop elsewhere. In
// a file of its own so the benchmark yardsticks can link other ways of
// counting in its place.
#include "day_count.h"

#include <algorithm>

#include "arith.h"
#include "year_loop.h"

namespace {

// Years summed in 32 bits before the sum joins the 64-bit total: a block's
// days, at most 366 * 2^20, fit 32 bits, and 32-bit sums take half the
// vector width of 64-bit ones.
constexpr std::int64_t block_years = 1 << 20;

// Any years first..last; returns their days from the year loop that this
// processor runs best. Asked at each query: the answer is a load and a test.
NOT_PROFILED std::int64_t whole_years_days(std::int32_t first, std::int32_t last)
{
#if defined(CALENDAR_PORTABLE_YEAR_LOOP)
    return whole_years_days_portable(first, last);
#elif defined(CALENDAR_YEAR_KERNELS)
    if (runs_avx512bw_kernel()) {
        return whole_years_days_avx512bw(first, last);
    }
    if (runs_avx2_kernel()) {
        return whole_years_days_avx2(first, last);
    }
    return whole_years_days_sse2(first, last);
#else
    return whole_years_days_lanes(first, last);
#endif
}

// Any year and month (months past 12 count the whole year); returns the
// days of the months before it in that year. Kept out of line, where its
// cost is one call per query: the day count around it is then small enough
// that every compiler inlines it into the query, and a profile shows the
// year loop called from the query, not from a function without a hook.
[[gnu::noinline]] NOT_PROFILED std::int64_t months_days(std::int32_t year, std::int32_t month)
{
    std::int64_t days = 0;
    for (std::int32_t m = 1; m < month && m <= months_per_year; ++m) {
        days += get_days(year, m);
    }
    return days;
}

}  // namespace

std::int64_t whole_years_days_portable(std::int32_t first, std::int32_t last)
{
    std::int64_t days = 0;
    for (std::int64_t start = first; start <= last; start += block_years) {
        const auto years = static_cast<std::int32_t>(std::min(block_years, last - start + 1));
        const auto block_first = static_cast<std::int32_t>(start);
        std::int32_t block_days = 0;
        for (std::int32_t i = 0; i < years; ++i) {
            block_days +=
                leap_check(block_first + i) == 1 ? days_in_leap_year : days_in_common_year;
        }
        days += block_days;
    }
    return days;
}

NOT_PROFILED std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    const std::int64_t years = year > 1 ? whole_years_days(1, year - 1) : 0;
    return years + months_days(year, month) + 1;
}
