// Calendar arithmetic shared by both programs: the leap-year rule and the
// month lengths of the Gregorian calendar, extended backwards to year 1.
#pragma once

#include <array>
#include <cstdint>

#include "not_profiled.h"

inline constexpr std::int32_t months_per_year = 12;
inline constexpr std::int32_t days_per_week = 7;
inline constexpr std::int32_t days_in_common_year = 365;
inline constexpr std::int32_t days_in_leap_year = 366;
inline constexpr std::int32_t february = 2;

// Month lengths of a common year, January first; February gains a day in
// leap years (see get_days). Defined once, in arith.cpp.
extern const std::array<std::int32_t, months_per_year> mdays;

// Any year, negative ones included (the rule works on the signed value);
// returns 1 for a leap year, else 0.
NOT_PROFILED std::int32_t leap_check(std::int32_t year);

// Any year and a month in 1..12 (the caller keeps to that range);
// returns the month's length in that year, 28..31.
NOT_PROFILED std::int32_t get_days(std::int32_t year, std::int32_t month);
