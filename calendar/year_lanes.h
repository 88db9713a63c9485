// The lanes body of calendar's year loop: the leap-year rule tested for
// many years at once, one year to a byte lane, in plain C++ that the
// compiler turns into whatever vectors the entry point that inlines it is
// compiled for (see year_lanes.cpp), and into plain byte arithmetic where
// there are none, with the same answers. A version's shape
// (year_loop_shape) gives its rows' width and the rows of a turn.
//
// How a lane tests its year. A year divisible by 4 is a leap year unless
// it is a multiple of 100 and not of 400. Among multiples of 4, the
// multiples of 100 are those of 25, and of these the multiples of 400 are
// those of 16. So a year is a leap year when it is divisible by 4, and
// either not by 25 or by 16 (as leap_check has it).
//
// The lanes form rows of row_lanes bytes, a vector's worth: lane j of row v
// holds the year first + row_lanes v + j, and each turn moves every lane on
// by the stride (all the lanes of all the rows). A lane carries its year's
// remainder r mod 25, which a turn moves on by step = stride mod 25: the
// new remainder is r + step when that is below 25, else r + step - 25.
// Both are added, and the unsigned minimum of the two bytes is the new
// remainder either way, as r + step - 25 wraps round to 231 or more in the
// first case. Row widths and the stride are multiples of 16, so a lane's
// remainders mod 4 and 16 never change, and are the same in every row:
// by4 holds 255 in the lanes whose years are multiples of 4, by16 holds
// 255 in those whose years are multiples of 16 and 0 in the others. A
// lane's year is then a leap year when by4 marks it and its remainder mod
// 25 differs from its by16: in a multiple of 16 the remainder (0..24)
// never equals 255; elsewhere it differs from 0 exactly when the year is
// not a multiple of 25. A byte counter per lane subtracts each turn's
// mask (255, that is -1, for a leap year), and is summed before it can
// overflow; the part turn at the end is counted through a mask that a
// table gives, with no compare per lane.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "arith.h"
#include "not_profiled.h"
#include "year_loop.h"

namespace year_lanes {

// Among multiples of 4, the multiples of 100 are those of 25.
inline constexpr std::int64_t remainder_base = 25;
// The period of the remainders mod 4 and 16, which a row width and the
// stride must be multiples of.
inline constexpr std::size_t lane_period = 16;
// A lane's byte counter gains at most one a turn, so it counts 255 turns
// at most.
inline constexpr std::int64_t turns_per_count = 255;
// A byte with every bit set: a lane's true.
inline constexpr std::uint8_t all_ones = 255;

// Any year; its remainder mod 25, 0..24, negative years too.
NOT_PROFILED constexpr std::uint8_t mod_25(std::int64_t year)
{
    return static_cast<std::uint8_t>((year % remainder_base + remainder_base) % remainder_base);
}

// The widest row: 64 lanes, an AVX-512 vector's.
inline constexpr std::size_t widest_row = 64;
using table_row = std::array<std::uint8_t, widest_row>;

// For each remainder mod 25 of a year, the remainders of it and the years
// after it, one to a lane: the first row starts with a load, where working
// them out lane by lane is not vectorized alike by every compiler. Aligned
// so that a row's load never straddles a cache line; each file that uses
// it has its own copy (MinGW's linker warns of a shared one under
// link-time optimization).
alignas(widest_row) constexpr auto remainder_rows = [] {
    std::array<table_row, remainder_base> table{};
    for (std::size_t first = 0; first < table.size(); ++first) {
        for (std::size_t j = 0; j < widest_row; ++j) {
            table[first][j] = static_cast<std::uint8_t>((first + j) % remainder_base);
        }
    }
    return table;
}();

// A stride's worth of 255s, then a stride's worth of 0s: read from n lanes
// before the middle, it marks the first n lanes of a turn.
template <std::size_t stride>
constexpr std::array<std::uint8_t, 2 * stride> part_masks = [] {
    std::array<std::uint8_t, 2 * stride> masks{};
    std::fill_n(masks.begin(), stride, all_ones);
    return masks;
}();

// The helpers of the body below are always inlined into it, so that they
// are compiled for its caller's instructions too: out of line, they would
// be compiled for the baseline processor, and each call would cost a
// switch between the two.

// A lane's leap-year mask, to subtract from its counter: 255 where its
// year is a leap year (see the top of this file), else 0.
[[gnu::always_inline]] NOT_PROFILED constexpr std::uint8_t leap_mask(std::uint8_t by4,
                                                                     std::uint8_t by16,
                                                                     std::uint8_t remainder)
{
    const std::uint8_t multiple_of_100_only = remainder == by16 ? all_ones : 0;
    return static_cast<std::uint8_t>(by4 & ~multiple_of_100_only);
}

// The sum of every lane's counter: the rows lane by lane in 16 bits (rows
// * 255 fits), then the lanes.
template <std::size_t row_lanes, std::size_t rows>
[[gnu::always_inline]] NOT_PROFILED inline std::int64_t total(
    const std::array<std::array<std::uint8_t, row_lanes>, rows>& counts)
{
    std::array<std::uint16_t, row_lanes> lanes{};
    for (const auto& counted : counts) {
        for (std::size_t j = 0; j < row_lanes; ++j) {
            lanes[j] = static_cast<std::uint16_t>(lanes[j] + counted[j]);
        }
    }
    std::int64_t sum = 0;
    for (const std::uint16_t lane : lanes) {
        sum += lane;
    }
    return sum;
}

// shape: a row's lanes (16, 32 or 64) and the rows of a turn, independent
// chains of work that the processor overlaps. Any years first..last (none
// when last is less than first); returns their days. Always inlined, so
// that it is compiled for its caller's instructions.
template <year_loop_shape shape>
[[gnu::always_inline]] NOT_PROFILED inline std::int64_t days(std::int32_t first, std::int32_t last)
{
    constexpr std::size_t row_lanes = shape.row_lanes;
    constexpr std::size_t rows = shape.rows;
    static_assert(row_lanes % lane_period == 0 && row_lanes <= widest_row,
                  "a row's lanes repeat the remainders mod 16, and the table has 64 lanes");
    constexpr std::size_t stride = row_lanes * rows;
    constexpr auto step = static_cast<std::uint8_t>(stride % remainder_base);
    constexpr auto wrapped_step =
        static_cast<std::uint8_t>(stride % remainder_base - remainder_base);
    using row = std::array<std::uint8_t, row_lanes>;
    using all_rows = std::array<row, rows>;

    if (last < first) {
        return 0;
    }
    const std::int64_t years = std::int64_t{last} - first + 1;
    // The lanes' remainders mod 16 (and so mod 4) from the first year's,
    // the same in every row.
    const auto first_by_16 = static_cast<std::uint8_t>(first & 15);
    row by4;
    row by16;
    for (std::size_t j = 0; j < row_lanes; ++j) {
        const auto by_16 = static_cast<std::uint8_t>(first_by_16 + j);
        by4[j] = (by_16 & 3) == 0 ? all_ones : 0;
        by16[j] = (by_16 & 15) == 0 ? all_ones : 0;
    }
    // The first row's remainders mod 25 from the table (one division in
    // all); each other row's are the same moved on by the row's offset and
    // wrapped, as in a turn.
    const table_row& first_row = remainder_rows[mod_25(first)];
    all_rows remainders;
    for (std::size_t v = 0; v < rows; ++v) {
        const auto offset = static_cast<std::uint8_t>(v * row_lanes % remainder_base);
        for (std::size_t j = 0; j < row_lanes; ++j) {
            const auto moved = static_cast<std::uint8_t>(first_row[j] + offset);
            remainders[v][j] = std::min(moved, static_cast<std::uint8_t>(moved - remainder_base));
        }
    }

    // 365 days a year, and one more for each leap year that the counters
    // count: summed after at most turns_per_count turns, the last of them
    // the part turn at the end.
    std::int64_t days = years * days_in_common_year;
    for (std::int64_t left = years;;) {
        const std::int64_t turns = std::min(left / std::int64_t{stride}, turns_per_count - 1);
        all_rows counts{};
        for (std::int64_t t = 0; t < turns; ++t) {
            for (std::size_t v = 0; v < rows; ++v) {
                for (std::size_t j = 0; j < row_lanes; ++j) {
                    const std::uint8_t r = remainders[v][j];
                    counts[v][j] =
                        static_cast<std::uint8_t>(counts[v][j] - leap_mask(by4[j], by16[j], r));
                    remainders[v][j] = std::min(static_cast<std::uint8_t>(r + step),
                                                static_cast<std::uint8_t>(r + wrapped_step));
                }
            }
        }
        left -= turns * std::int64_t{stride};
        if (left >= std::int64_t{stride}) {
            days += total<row_lanes, rows>(counts);
            continue;
        }
        // Fewer years than a turn are left: the lanes below that many.
        const std::uint8_t* const in_part =
            part_masks<stride>.data() + (stride - static_cast<std::size_t>(left));
        for (std::size_t v = 0; v < rows; ++v) {
            for (std::size_t j = 0; j < row_lanes; ++j) {
                const auto counted = static_cast<std::uint8_t>(
                    leap_mask(by4[j], by16[j], remainders[v][j]) & in_part[v * row_lanes + j]);
                counts[v][j] = static_cast<std::uint8_t>(counts[v][j] - counted);
            }
        }
        return days + total<row_lanes, rows>(counts);
    }
}

}  // namespace year_lanes
