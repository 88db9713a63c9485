// The heading and the grid of calendar's answers as bytes. The numbers of
// the heading are converted here, and the grid is one copy of ready-made
// rows, which is what makes a stream of answers cheap.
#include "layout.h"

#include <algorithm>
#include <array>
#include <limits>

#include "arith.h"
#include "not_profiled.h"

namespace {

// The widest 32-bit number, "-2147483648": 10 digits and a sign.
constexpr std::size_t widest_number = std::numeric_limits<std::int32_t>::digits10 + 2;

// The heading line: 12 spaces, the year in 4 and its CP949 unit ("year"),
// 3 spaces, the month in 2 and its unit ("month"); then the title rule, the
// rule, the weekday names (each right-aligned in a cell) and the rule.
constexpr std::string_view before_year = "            ";
constexpr std::size_t year_width = 4;
constexpr std::string_view before_month = "\xb3\xe2   ";
constexpr std::size_t month_width = 2;
constexpr std::string_view after_month =
    "\xbf\xf9\n"
    "          ==================\n"
    "---------------------------------------\n"
    "  SUN  MON  TUE  WED  THU  FRI  SAT\n"
    "---------------------------------------\n";
static_assert(before_year.size() + before_month.size() + after_month.size() + 2 * widest_number <=
                  heading_capacity,
              "heading_capacity must hold the widest heading");

// Every grid column is five characters wide, as are the weekday names.
constexpr std::size_t cell_width = 5;
constexpr std::int32_t longest_month = 31;
constexpr std::int32_t most_blanks = days_per_week - 1;
constexpr std::size_t cells_in_widest_grid = most_blanks + longest_month;

// The grid's bytes up to the end of the cell at index cells - 1 (cells >= 1):
// the cells, and a newline before each row but the first.
constexpr std::size_t grid_bytes(std::size_t cells)
{
    return cells * cell_width + (cells - 1) / days_per_week;
}

constexpr std::size_t row_bytes_in_widest_grid = grid_bytes(cells_in_widest_grid);
static_assert(row_bytes_in_widest_grid + 1 <= grid_capacity,
              "grid_capacity must hold the widest grid and its newline");

using grid_rows = std::array<char, row_bytes_in_widest_grid>;

// For each weekday of the 1st (0..6 blank cells before it), the rows of a
// 31-day month: a month of fewer days is the same rows cut short. A row's
// newline comes before the next row's first cell, so no row ends in blanks.
// Built once, when the program is compiled.
constexpr std::array<grid_rows, days_per_week> rows_by_offset = [] {
    std::array<grid_rows, days_per_week> all{};
    for (std::size_t offset = 0; offset < all.size(); ++offset) {
        grid_rows& rows = all[offset];
        rows.fill(' ');
        std::size_t at = 0;
        for (std::size_t cell = 0; cell < offset + longest_month; ++cell) {
            if (cell > 0 && cell % days_per_week == 0) {
                rows[at++] = '\n';
            }
            at += cell_width;
            if (cell >= offset) {  // a day's number, right-aligned in its cell
                const std::size_t day = cell - offset + 1;
                rows[at - 1] = static_cast<char>('0' + day % 10);
                if (day >= 10) {
                    rows[at - 2] = static_cast<char>('0' + day / 10);
                }
            }
        }
    }
    return all;
}();

NOT_PROFILED char* copy(std::string_view text, char* out)
{
    return std::copy(text.begin(), text.end(), out);
}

}  // namespace

NOT_PROFILED char* lay_out_number(std::int32_t value, std::size_t width, char* out)
{
    std::array<char, widest_number> digits{};
    auto first = digits.end();
    // The magnitude in 32 unsigned bits, where that of -2^31 fits.
    std::uint32_t magnitude =
        value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--first = '-';
    }
    const auto used = static_cast<std::size_t>(digits.end() - first);
    if (width > used) {
        out = std::fill_n(out, width - used, ' ');
    }
    return std::copy(first, digits.end(), out);
}

NOT_PROFILED char* lay_out_heading(std::int32_t year, std::int32_t month, char* out)
{
    out = copy(before_year, out);
    out = lay_out_number(year, year_width, out);
    out = copy(before_month, out);
    out = lay_out_number(month, month_width, out);
    return copy(after_month, out);
}

NOT_PROFILED char* lay_out_grid(std::int32_t offset, std::int32_t length, char* out)
{
    if (length > 0) {
        const auto blanks = static_cast<std::size_t>(offset);
        const std::size_t cells = blanks + static_cast<std::size_t>(length);
        out = std::copy_n(rows_by_offset[blanks].begin(), grid_bytes(cells), out);
    }
    *out++ = '\n';
    return out;
}
