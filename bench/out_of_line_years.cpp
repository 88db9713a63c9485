// Yardstick only, never shipped: the days of calendar's whole years as a
// straightforward program counts them, one call of leap_check a year.
// Compiled without link-time optimization, at -O2, so that the call stays
// a call.
#include "arith.h"
#include "day_count.h"
#include "not_profiled.h"

NOT_PROFILED std::int64_t days_before_year(std::int32_t year)
{
    std::int64_t days = 0;
    for (std::int32_t y = 1; y < year; ++y) {
        days += leap_check(y) == 1 ? days_in_leap_year : days_in_common_year;
    }
    return days;
}
