// Never shipped: calendar's day count with the whole years summed by the
// closed formula, so the program does no per-year work. Linked in place of
// calendar's own day_count, it shows in the benchmark what the rest of the
// program costs, and keeps each of the fuzzer's sessions short.
#include "arith.h"
#include "day_count.h"

std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    std::int64_t count = 0;
    if (year > 1) {
        const std::int64_t before = year - 1;
        count = before * days_in_common_year + before / 4 - before / 100 + before / 400;
    }
    for (std::int32_t m = 1; m < month && m <= months_per_year; ++m) {
        count += get_days(year, m);
    }
    return count + 1;
}
