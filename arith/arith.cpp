// The leap-year rule and the month-length lookup, out of line so the header
// stays declarations and each program compiles one copy with its own flags.
#include "arith.h"

std::int32_t leap_check(std::int32_t year)
{
    if (year % 4 != 0) {
        return 0;
    }
    if (year % 100 != 0) {
        return 1;
    }
    return year % 400 == 0 ? 1 : 0;
}

std::int32_t get_days(std::int32_t year, std::int32_t month)
{
    const std::int32_t length = mdays[static_cast<std::size_t>(month - 1)];
    return month == february ? length + leap_check(year) : length;
}
