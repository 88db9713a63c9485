// calendar's day count, which places the 1st of a month in its weekday
// column, and the month lengths that its grid shows.
#pragma once

#include <cstdint>

#include "arith.h"

// Any month; whether it is one of the year's twelve, the months that have
// days. Others are shown with an empty grid, and count as the year's start
// (below 1) or its end (past 12).
constexpr bool is_month(std::int32_t month)
{
    return month >= 1 && month <= months_per_year;
}

// Any year and month; returns the month's length, or 0 for a month outside
// 1..12.
std::int32_t month_length(std::int32_t year, std::int32_t month);

// Any year and month; returns the days from 1 January of year 1 through
// the 1st of that month, at least 1: the whole years before it, one by one
// (in 64 bits, so every 32-bit year counts), then the months of its year
// before it.
std::int64_t day_count(std::int32_t year, std::int32_t month);

// A loop over whole years: any 32-bit years first..last (none when last is
// less than first); returns their days.
using year_loop = std::int64_t (*)(std::int32_t first, std::int32_t last);

// The year loop that counts the whole years before a month, which the day
// count leaves to the program: calendar's choice among the versions of its
// year loop for this processor (year_loop.cpp); the fuzzer and the
// benchmark's yardsticks link other ways of counting in its place. The day
// count calls it, and uses its result: a call that returned the loop's
// result itself would leave the loop's own frame as the caller that
// MinGW-w64's profiler charges it to.
year_loop chosen_year_loop();
