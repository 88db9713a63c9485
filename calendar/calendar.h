// The pieces of calendar's query loop: checked input, the month's heading
// and grid, and the day count that places the 1st in its weekday column.
#pragma once

#include <cstdint>
#include <cstdio>

// How a read of one number ended.
enum class read_status {
    ok,   // a number was read and stored
    bad,  // not a number, or too wide for 32 bits; the line should be dropped
    end,  // the input ended first
};

// Reads one integer as "%d" would (white space, optional sign, digits) from
// in; stores it in value only on ok. The byte that stopped the read stays in
// the stream.
read_status read_int(std::FILE* in, std::int32_t& value);

// Drops in's bytes up to and including the next newline; returns false when
// the input ends first.
bool discard_line(std::FILE* in);

// Writes the prompt and flushes it, so it shows before the program waits.
void write_prompt();

// Any year and month, printed as entered; writes the heading, the title rule,
// the rule, the weekday names and the rule again.
void write_heading(std::int32_t year, std::int32_t month);

// Any year and month (months past 12 count the whole year); returns the days
// from 1 January of year 1 through the 1st of that month, at least 1.
// Years are summed one by one, in 64 bits so every 32-bit year fits.
std::int64_t day_count(std::int32_t year, std::int32_t month);

// Any year and month; returns the month's length, or 0 for a month outside
// 1..12, which has no days to show.
std::int32_t month_length(std::int32_t year, std::int32_t month);

// offset 0..6 (blank cells before day 1), length 0..31; writes the rows of
// day numbers and the newline that ends the grid.
void write_grid(std::int32_t offset, std::int32_t length);

// Any year and month; writes that month's heading and grid.
void show_month(std::int32_t year, std::int32_t month);

// Flushes standard output and returns the exit status: 0, or 1 with a
// message when some output was lost (a full disk must not pass for success).
int exit_status();
