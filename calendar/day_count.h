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

// Any year; returns the days of the whole years 1..year - 1, none for a
// year below 2. The day count leaves it to the program: calendar sums the
// years one by one in the version of its year loop that this processor
// runs best (year_loop.cpp); the fuzzer and the benchmark's yardsticks
// link other ways of counting in its place.
std::int64_t days_before_year(std::int32_t year);
