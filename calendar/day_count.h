// calendar's day count, which places the 1st of a month in its weekday
// column.
#pragma once

#include <cstdint>

// Any year and month (months past 12 count the whole year); returns the days
// from 1 January of year 1 through the 1st of that month, at least 1.
// Years are summed one by one (in 32-bit blocks, into a 64-bit count, so
// every 32-bit year fits).
std::int64_t day_count(std::int32_t year, std::int32_t month);
