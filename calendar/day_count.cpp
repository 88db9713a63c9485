// calendar's day count: the program's hot loop, in a file of its own so the
// benchmark yardsticks can link other ways of counting in its place.
#include "day_count.h"

#include "arith.h"

std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    std::int64_t count = 0;
    for (std::int32_t y = 1; y < year; ++y) {
        count += leap_check(y) == 1 ? days_in_leap_year : days_in_common_year;
    }
    for (std::int32_t m = 1; m < month && m <= months_per_year; ++m) {
        count += get_days(year, m);
    }
    return count + 1;
}
