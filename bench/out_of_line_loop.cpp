// Yardstick only, never shipped: calendar's whole years counted as a
// straightforward program counts them, one call of leap_check a year.
// Compiled without link-time optimization, at -O2, so that the call stays
// a call.
#include "arith.h"
#include "day_count.h"
#include "not_profiled.h"

namespace {

NOT_PROFILED std::int64_t out_of_line_days(std::int32_t first, std::int32_t last)
{
    std::int64_t days = 0;
    for (std::int64_t y = first; y <= last; ++y) {
        days +=
            leap_check(static_cast<std::int32_t>(y)) == 1 ? days_in_leap_year : days_in_common_year;
    }
    return days;
}

}  // namespace

NOT_PROFILED year_loop chosen_year_loop()
{
    return out_of_line_days;
}
