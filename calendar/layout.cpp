// The heading and the grid of calendar's answers as bytes. The grid is
// copied from ready-made cells, which is what makes a stream of answers
// cheap: a month has up to 37 of them.
#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "arith.h"

namespace {

// Year in 4 and month in 2, each followed by its CP949 unit ("year", "month").
constexpr char heading_format[] = "            %4d\xb3\xe2   %2d\xbf\xf9\n";
// Title rule, rule, weekday names (each right-aligned in a cell) and rule.
constexpr std::string_view lines_under_heading =
    "          ==================\n"
    "---------------------------------------\n"
    "  SUN  MON  TUE  WED  THU  FRI  SAT\n"
    "---------------------------------------\n";

// The heading line is at its widest for the widest 32-bit year and month,
// "-2147483648" (10 digits and a sign) each, where the format's conversions
// ("%4d", "%2d", 3 bytes each) stood; the buffer must hold that and the
// lines under it, so that snprintf never truncates and its count is the
// offset of those lines.
constexpr std::size_t conversion_bytes = 3;
constexpr std::size_t widest_number = std::numeric_limits<std::int32_t>::digits10 + 2;
constexpr std::size_t widest_heading_line =
    sizeof heading_format - 1 - 2 * conversion_bytes + 2 * widest_number;
static_assert(widest_heading_line + lines_under_heading.size() <= heading_capacity,
              "heading_capacity must hold the widest heading");

// Every grid column is five characters wide, as are the weekday names.
constexpr std::size_t cell_width = 5;
using cell = std::array<char, cell_width>;
constexpr cell blank_cell = {' ', ' ', ' ', ' ', ' '};

constexpr std::int32_t longest_month = 31;
constexpr std::int32_t decimal_base = 10;

// The cell of each day 1..31 as "%5d" prints it, right-aligned (index 0 is
// not a day). Built once, when the program is compiled.
constexpr std::array<cell, longest_month + 1> day_cells = [] {
    std::array<cell, longest_month + 1> cells{};
    for (std::int32_t day = 1; day <= longest_month; ++day) {
        cell& c = cells[static_cast<std::size_t>(day)];
        c = blank_cell;
        c[cell_width - 1] = static_cast<char>('0' + day % decimal_base);
        if (day >= decimal_base) {
            c[cell_width - 2] = static_cast<char>('0' + day / decimal_base);
        }
    }
    return cells;
}();

}  // namespace

std::string_view lay_out_heading(std::int32_t year, std::int32_t month, heading_buffer& out)
{
    const int line = std::snprintf(out.data(), out.size(), heading_format, year, month);
    const auto used = static_cast<std::size_t>(line);
    std::copy(lines_under_heading.begin(), lines_under_heading.end(), out.begin() + line);
    return {out.data(), used + lines_under_heading.size()};
}

std::string_view lay_out_grid(std::int32_t offset, std::int32_t length, grid_buffer& out)
{
    std::size_t used = 0;
    std::int32_t cell_index = 0;
    for (std::int32_t day = 1; day <= length; ++cell_index) {
        // A row's newline comes before the next row's first cell, so no row
        // ends in blanks and the last one is ended below.
        if (cell_index > 0 && cell_index % days_per_week == 0) {
            out[used++] = '\n';
        }
        const cell& bytes =
            cell_index < offset ? blank_cell : day_cells[static_cast<std::size_t>(day++)];
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(used));
        used += cell_width;
    }
    out[used++] = '\n';
    return {out.data(), used};
}
