// calendar's day count, and the choice of the year loop that sums its whole
// years. In a file of its own so the benchmark yardsticks can link other
// ways of counting in its place.
#include "day_count.h"

#include "arith.h"
#include "year_loop.h"

namespace {

// The version of the year loop that this processor runs best, chosen at
// the first query. Not a local static: calendar has one thread, and the
// guard of a thread-safe one would link the C++ library, which costs a
// third more memory.
year_loop chosen_loop = nullptr;

// Any years first..last; returns their days from the chosen year loop.
// After the first query the choice costs a load and a test.
NOT_PROFILED std::int64_t whole_years_days(std::int32_t first, std::int32_t last)
{
    if (chosen_loop == nullptr) {
        chosen_loop = choose_year_loop(this_processor()).days;
    }
    return chosen_loop(first, last);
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

NOT_PROFILED std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    const std::int64_t years = year > 1 ? whole_years_days(1, year - 1) : 0;
    return years + months_days(year, month) + 1;
}
