// calendar's texts and the bytes of its answers: the prompt, and a month's
// heading and grid laid out in memory, so that each reaches the output in
// one piece, with no formatted print per day.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// "Enter year, month (0 quits) : " in CP949. No newline: the answer is
// typed on the prompt's line.
inline constexpr std::string_view prompt =
    "\xb3\xe2, \xbf\xf9\xc0\xbb \xc0\xd4\xb7\xc2\xc7\xcf"
    "\xbc\xbc\xbf\xe4(\xc1\xbe\xb7\xe1\xb4\xc2 0) : ";

// Room for the longest heading: the heading line with the widest year and
// month ("-2147483648", 11 characters each) takes 42 bytes, and the four
// lines under it 145 (checked where the heading is laid out).
inline constexpr std::size_t heading_capacity = 192;
// Room for the longest grid: 6 blank cells and 31 days of 5 bytes each, a
// newline before each of the 5 rows after the first, and one at the end.
inline constexpr std::size_t grid_capacity = 192;

using heading_buffer = std::array<char, heading_capacity>;
using grid_buffer = std::array<char, grid_capacity>;

// Any year and month, shown as entered ("%4d", "%2d"); lays out the heading
// line and the four under it (title rule, rule, weekday names, rule) in out
// and returns them.
std::string_view lay_out_heading(std::int32_t year, std::int32_t month, heading_buffer& out);

// offset 0..6 (blank cells before day 1) and length 0..31; lays out the rows
// of day numbers and the newline that ends the grid in out and returns them.
std::string_view lay_out_grid(std::int32_t offset, std::int32_t length, grid_buffer& out);
