// calendar's texts and the bytes of its answers: the prompt, and a month's
// heading and grid laid out straight into the output, with no formatted
// print: the numbers converted here, the grid copied from ready-made rows.
#pragma once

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
// lines under it 145 (both checked where the heading is laid out).
inline constexpr std::size_t heading_capacity = 192;
// Room for the longest grid: 6 blank cells and 31 days of 5 bytes each, a
// newline before each of the 5 rows after the first, and one at the end.
inline constexpr std::size_t grid_capacity = 192;
// Room for a whole answer: its heading and grid, and the next prompt.
inline constexpr std::size_t answer_capacity = heading_capacity + grid_capacity + prompt.size();

// Any value, and a width of at least 1; lays out value in decimal,
// right-aligned in width characters or more (as "%*d" prints it), at out,
// which has room for it (11 characters at most beyond the width); returns
// the end.
char* lay_out_number(std::int32_t value, std::size_t width, char* out);

// Any year and month, shown as entered ("%4d", "%2d"); lays out the heading
// line and the four under it (title rule, rule, weekday names, rule) at out,
// which has room for heading_capacity bytes; returns the end.
char* lay_out_heading(std::int32_t year, std::int32_t month, char* out);

// offset 0..6 (blank cells before day 1) and length 0..31; lays out the rows
// of day numbers and the newline that ends the grid at out, which has room
// for grid_capacity bytes; returns the end.
char* lay_out_grid(std::int32_t offset, std::int32_t length, char* out);
