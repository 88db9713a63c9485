// calendar's day count: the whole years before the month, which the
// program counts (days_before_year), then the months before it.
#include "day_count.h"

#include "arith.h"
#include "not_profiled.h"

namespace {

// Any year and month (months past 12 count the whole year); returns the
// days of the months before it in that year. Kept out of line, where its
// cost is one call per query: the day count around it is then small enough
// that every compiler inlines it into the query, and a profile shows the
// year loop called from the query, not from a function without a hook.
[[gnu::noinline]] NOT_PROFILED std::int64_t days_before_month(std::int32_t year, std::int32_t month)
{
    std::int64_t days = 0;
    for (std::int32_t m = 1; m < month && is_month(m); ++m) {
        days += get_days(year, m);
    }
    return days;
}

}  // namespace

NOT_PROFILED std::int32_t month_length(std::int32_t year, std::int32_t month)
{
    return is_month(month) ? get_days(year, month) : 0;
}

NOT_PROFILED std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    return days_before_year(year) + days_before_month(year, month) + 1;
}
