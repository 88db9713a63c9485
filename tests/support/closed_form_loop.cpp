// Never shipped: calendar's whole years counted by the closed formula, so
// the program does no per-year work. Linked in place of calendar's year
// loops, it shows in the benchmark what the rest of the program costs, and
// keeps each of the fuzzer's sessions short.
#include "arith.h"
#include "day_count.h"
#include "not_profiled.h"

namespace {

// The days of the years 1..last (none for last below 1).
NOT_PROFILED std::int64_t days_through(std::int64_t last)
{
    if (last < 1) {
        return 0;
    }
    return last * days_in_common_year + last / 4 - last / 100 + last / 400;
}

// Any years first..last, as the day count asks for them: from year 1.
NOT_PROFILED std::int64_t closed_form_days(std::int32_t first, std::int32_t last)
{
    return days_through(last) - days_through(std::int64_t{first} - 1);
}

}  // namespace

NOT_PROFILED year_loop chosen_year_loop()
{
    return closed_form_days;
}
