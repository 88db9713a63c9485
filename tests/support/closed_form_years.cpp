// Never shipped: the days of calendar's whole years by the closed formula,
// so the program does no per-year work. Linked in place of calendar's year
// loops, it shows in the benchmark what the rest of the program costs, and
// keeps each of the fuzzer's sessions short.
#include "closed_form.h"
#include "day_count.h"
#include "not_profiled.h"

NOT_PROFILED std::int64_t days_before_year(std::int32_t year)
{
    return closed_form_days(std::int64_t{year} - 1);
}
