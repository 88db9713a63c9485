// calendar's texts, each defined here once (the prompt, the heading, the
// rules, the weekday names and the width of a grid's column), and the
// bytes of its answers laid out straight into the output, with no
// formatted print: the numbers converted here, the grid copied from
// ready-made rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "arith.h"

// "Enter year, month (0 quits) : " in CP949. No newline: the answer is
// typed on the prompt's line.
inline constexpr std::string_view prompt =
    "\xb3\xe2, \xbf\xf9\xc0\xbb \xc0\xd4\xb7\xc2\xc7\xcf"
    "\xbc\xbc\xbf\xe4(\xc1\xbe\xb7\xe1\xb4\xc2 0) : ";

// The heading line: an indent, the year right-aligned in year_width and
// its CP949 unit ("year"), a gap, the month right-aligned in month_width
// and its unit ("month"), as "%4d" and "%2d" print them.
inline constexpr std::string_view heading_indent = "            ";
inline constexpr std::size_t year_width = 4;
inline constexpr std::string_view year_unit = "\xb3\xe2";
inline constexpr std::string_view month_gap = "   ";
inline constexpr std::size_t month_width = 2;
inline constexpr std::string_view month_unit = "\xbf\xf9";
// The lines under the heading line: the title rule, then the weekday names
// between two rules.
inline constexpr std::string_view title_rule = "          ==================";
inline constexpr std::string_view rule = "---------------------------------------";

// Every grid column is this wide, and so is each weekday name's cell.
inline constexpr std::size_t cell_width = 5;
inline constexpr std::array<std::string_view, days_per_week> weekday_abbreviations = {
    "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// The weekday names, Sunday first, each right-aligned in a cell, as "%5s"
// prints them: built from the two above when the program is compiled.
inline constexpr auto weekday_names_bytes = [] {
    std::array<char, days_per_week * cell_width> line{};
    auto cell = line.begin();
    for (const std::string_view name : weekday_abbreviations) {
        cell = std::fill_n(cell, cell_width - name.size(), ' ');
        cell = std::copy(name.begin(), name.end(), cell);
    }
    return line;
}();
inline constexpr std::string_view weekday_names(weekday_names_bytes.data(),
                                                weekday_names_bytes.size());

// The widest 32-bit number, "-2147483648": 10 digits and a sign.
inline constexpr std::size_t widest_number = std::numeric_limits<std::int32_t>::digits10 + 2;

// Room for the longest heading: the heading line with the widest year and
// month, and the four lines under it, each with its newline.
inline constexpr std::size_t heading_capacity =
    heading_indent.size() + widest_number + year_unit.size() + month_gap.size() + widest_number +
    month_unit.size() + title_rule.size() + 2 * rule.size() + weekday_names.size() + 5;

// The grid's bytes up to the end of the cell at index cells - 1 (cells >= 1):
// the cells, and a newline before each row but the first.
constexpr std::size_t grid_bytes(std::size_t cells)
{
    return cells * cell_width + (cells - 1) / days_per_week;
}

// The most cells a grid has: 6 blank ones before the 1st, then 31 days.
inline constexpr std::int32_t longest_month = 31;
inline constexpr std::size_t most_grid_cells = days_per_week - 1 + longest_month;
// Room for the longest grid: its rows, and the newline that ends it.
inline constexpr std::size_t grid_capacity = grid_bytes(most_grid_cells) + 1;
// Room for a whole answer: its heading and grid, and the next prompt.
inline constexpr std::size_t answer_capacity = heading_capacity + grid_capacity + prompt.size();

// Any value, and a width of at least 1; lays out value in decimal,
// right-aligned in width characters or more (as "%*d" prints it), at out,
// which has room for it (widest_number characters at most beyond the
// width); returns the end.
char* lay_out_number(std::int32_t value, std::size_t width, char* out);

// Any year and month, shown as entered ("%4d", "%2d"); lays out the heading
// line and the four under it (title rule, rule, weekday names, rule) at out,
// which has room for heading_capacity bytes; returns the end.
char* lay_out_heading(std::int32_t year, std::int32_t month, char* out);

// offset 0..6 (blank cells before day 1) and length 0..31; lays out the rows
// of day numbers and the newline that ends the grid at out, which has room
// for grid_capacity bytes; returns the end.
char* lay_out_grid(std::int32_t offset, std::int32_t length, char* out);
