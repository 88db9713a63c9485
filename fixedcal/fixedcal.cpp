// fixedcal's two functions: the traced weekday count and the heading and
// grid. Kept apart from main so the tests can call them and read what they write.
#include "fixedcal.h"

#include <cinttypes>
#include <cstdio>

#include "arith.h"

namespace {

// The traces follow the prompt with no separator: CP949 "year sum" and
// "month sum", each followed by its number.
constexpr char year_sum_trace[] = "\xb3\xe2\xc7\xd5%" PRId64;
constexpr char month_sum_trace[] = "\xbf\xf9\xc7\xd5%" PRId64;
// Starts with a newline to end the prompt's line; ends with an empty line.
constexpr char heading_format[] = "\n============< %4d. %2d >============\n\n";
constexpr char rule[] = "------------------------------------";
constexpr char weekday_names_format[] = "%5s%5s%5s%5s%5s%5s%5s\n";
// One grid column: a day number right-aligned in five, or five spaces.
constexpr char day_cell[] = "%5d";
constexpr char blank_cell[] = "%5c";

}  // namespace

std::int32_t get_weekday(std::int32_t year, std::int32_t month)
{
    // 64 bits, so every 32-bit year counts without overflow.
    std::int64_t sum = 0;
    for (std::int32_t y = 1; y < year; ++y) {
        sum += leap_check(y) == 1 ? days_in_leap_year : days_in_common_year;
    }
    std::printf(year_sum_trace, sum);
    for (std::int32_t m = 1; m < month && m <= months_per_year; ++m) {
        sum += mdays[static_cast<std::size_t>(m - 1)];
    }
    std::printf(month_sum_trace, sum);
    if (leap_check(year) == 1 && month > february) {
        sum += 1;  // the leap day, left out of the trace above
    }
    sum += 1;  // the 1st itself
    return static_cast<std::int32_t>(sum % days_per_week);
}

void disp_calender(std::int32_t year, std::int32_t month, std::int32_t weekday, std::int32_t length)
{
    std::printf(heading_format, year, month);
    std::puts(rule);
    std::printf(weekday_names_format, "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat");
    std::puts(rule);
    // 64 bits: the weekday is not checked, and the count must not overflow.
    std::int64_t cells = 0;
    for (std::int32_t i = 0; i < weekday; ++i) {
        std::printf(blank_cell, ' ');
        ++cells;
    }
    for (std::int32_t day = 1; day <= length; ++day) {
        std::printf(day_cell, day);
        if (++cells % days_per_week == 0) {
            std::putchar('\n');
        }
    }
    std::putchar('\n');
    std::puts(rule);
}
