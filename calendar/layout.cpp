// The heading and the grid of calendar's answers as bytes. The numbers of
// the heading are converted here, the lines under them are one copy, and
// the grid is one copy of ready-made rows, which is what makes a stream
// of answers cheap.
#include "layout.h"

#include <algorithm>
#include <array>

#include "arith.h"
#include "not_profiled.h"

namespace {

// The total size of some texts.
template <std::size_t count>
constexpr std::size_t total_size(const std::array<std::string_view, count>& pieces)
{
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    return size;
}

// The texts joined into one, of the given total size, when the program is
// compiled: a heading then takes one copy where it would take several.
template <std::size_t size, std::size_t count>
constexpr std::array<char, size> joined(const std::array<std::string_view, count>& pieces)
{
    std::array<char, size> text{};
    auto out = text.begin();
    for (const std::string_view piece : pieces) {
        out = std::copy(piece.begin(), piece.end(), out);
    }
    return text;
}

// What comes between the year's number and the month's.
constexpr std::array<std::string_view, 2> between_numbers_pieces = {year_unit, month_gap};
constexpr auto between_numbers_bytes =
    joined<total_size(between_numbers_pieces)>(between_numbers_pieces);
// What comes after the month's number: its unit and the newline, then the
// four lines under the heading line, each with its newline.
constexpr std::array<std::string_view, 10> after_month_pieces = {
    month_unit, "\n", title_rule, "\n", rule, "\n", weekday_names, "\n", rule, "\n"};
constexpr auto after_month_bytes = joined<total_size(after_month_pieces)>(after_month_pieces);

constexpr std::string_view between_numbers(between_numbers_bytes.data(),
                                           between_numbers_bytes.size());
constexpr std::string_view after_month(after_month_bytes.data(), after_month_bytes.size());
static_assert(heading_indent.size() + between_numbers.size() + 2 * widest_number +
                      after_month.size() ==
                  heading_capacity,
              "heading_capacity is the widest heading");

constexpr std::size_t row_bytes_in_widest_grid = grid_bytes(most_grid_cells);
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
    out = copy(heading_indent, out);
    out = lay_out_number(year, year_width, out);
    out = copy(between_numbers, out);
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
