// What the programs should compute and print, worked out independently of
// their code: weekdays from std::chrono's proleptic Gregorian calendar and
// the texts typed in as the bytes they must be.
#pragma once

#include <cstdint>
#include <string>

// Weekday (0 = Sunday .. 6 = Saturday) of the 1st of a month, for any year
// and month the programs accept: a month past 12 starts where January of
// the next year does, one below 1 where January does, and a year below 1
// counts no whole years (so its January starts on a Monday, as year 1's).
int expected_weekday(std::int64_t year, std::int64_t month);

// Whether a year is a leap year (any year; the rule repeats every 400).
bool expected_leap(std::int64_t year);

// Days of a month (any year; month 1..12), 0 for a month outside 1..12.
int expected_month_length(std::int64_t year, std::int64_t month);

// Days from 1 January of year 1 through the 1st of a month (year >= 1,
// month 1..12), by the closed formula rather than a loop over the years.
std::int64_t expected_day_count(std::int64_t year, std::int64_t month);

// calendar's whole answer to one query: heading, rules, names and grid.
std::string expected_month(std::int64_t year, std::int64_t month);
