// fixedcal's weekday computation, which traces its running totals, and its
// heading and grid.
#pragma once

#include <cstdint>

// Any year and month (months past 12 count the whole year); writes the
// day count after the whole years ("year sum") and after the months before
// this one at their common-year lengths ("month sum", never a leap day), and
// returns the weekday (0 = Sunday .. 6) of the month's 1st.
std::int32_t get_weekday(std::int32_t year, std::int32_t month);

// Year and month as shown; weekday = blank cells before day 1 (normally
// 0..6); length = days to show. Writes the heading, rules, weekday names and
// the grid, each row ended right after its seventh cell.
void disp_calender(std::int32_t year, std::int32_t month, std::int32_t weekday,
                   std::int32_t length);
