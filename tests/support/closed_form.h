// The days of whole years by the closed formula rather than a year at a
// time: the yardstick that the tests check the year loops and the day
// count against, and that the benchmark's yardsticks count with. Written
// once, here.
#pragma once

#include <cstdint>

// last: any year; returns the days of the years 1..last (none below 1):
// 365 each, and a leap day for every multiple of 4 but of 100, and of 400.
constexpr std::int64_t closed_form_days(std::int64_t last)
{
    constexpr std::int64_t common_year_days = 365;
    if (last < 1) {
        return 0;
    }
    return common_year_days * last + last / 4 - last / 100 + last / 400;
}
