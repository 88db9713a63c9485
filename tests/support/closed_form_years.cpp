// Never shipped: the days of calendar's whole years by the closed formula,
// so the program does no per-year work. Linked in place of calendar's year
// loops, it shows in the benchmark what the rest of the program costs, and
// keeps each of the fuzzer's sessions short.
#include "arith.h"
#include "day_count.h"
#include "not_profiled.h"

NOT_PROFILED std::int64_t days_before_year(std::int32_t year)
{
    if (year <= 1) {
        return 0;
    }
    const std::int64_t before = year - 1;
    return before * days_in_common_year + before / 4 - before / 100 + before / 400;
}
