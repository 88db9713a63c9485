// calendar's year loop in byte lanes, in plain C++ for any processor: the
// method of the x86-64 kernels (see year_kernels.cpp) written over arrays
// of bytes, which the compiler turns into whatever vectors the target has
// (16-byte ones on baseline x86-64, NEON on aarch64), and into plain byte
// arithmetic where it has none, with the same answers.
//
// The lanes form rows of 16, one year to a lane: lane j of row v holds the
// year first + 16 v + j, and every turn moves each lane on by the stride
// (all the lanes). Row offsets and the stride are multiples of 16, so a
// lane's remainders mod 4 and 16 never change and are the same in every
// row: by4 and by16 are set once, for one row. A lane's remainder mod 25
// moves on by an add and a wrap (the unsigned minimum of r + step and
// r + step - 25, the second wrapping round to 231 or more when the first
// is below 25). Its year is a leap year when by4 marks it and its
// remainder mod 25 differs from by16, which is 255 in a multiple of 16 (no
// remainder is) and 0 elsewhere (the remainder of a multiple of 25).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "arith.h"
#include "year_loop.h"

namespace {

// A row's lanes: the period of the remainders mod 4 and 16.
constexpr std::size_t row_lanes = 16;
// Rows tested per turn: independent chains of work that the processor
// overlaps, as in the x86-64 kernels.
constexpr std::size_t rows = 4;
constexpr std::int64_t stride = row_lanes * rows;
// Among multiples of 4, the multiples of 100 are those of 25.
constexpr std::int64_t remainder_base = 25;
// A lane's byte counter of leap years gains at most one a turn, so it
// counts 255 turns at most.
constexpr std::int64_t turns_per_count = 255;
// A byte with every bit set: a lane's true, and by16 in a lane whose year
// is a multiple of 16, as no remainder mod 25 is.
constexpr std::uint8_t all_ones = 255;

// How far a turn moves a lane's remainder mod 25, and the same less 25
// (as a byte, wrapped).
constexpr auto step = static_cast<std::uint8_t>(stride % remainder_base);
constexpr auto wrapped_step = static_cast<std::uint8_t>(stride % remainder_base - remainder_base);

using row = std::array<std::uint8_t, row_lanes>;
using all_rows = std::array<row, rows>;

// A turn's worth of 255s, then a turn's worth of 0s: read from n lanes
// before the middle, it marks the first n lanes of a turn, with a load
// rather than a compare per lane.
constexpr std::array<std::uint8_t, 2 * stride> part_masks = [] {
    std::array<std::uint8_t, 2 * stride> masks{};
    for (std::size_t i = 0; i < stride; ++i) {
        masks[i] = all_ones;
    }
    return masks;
}();

// Any year; its remainder mod 25, 0..24, negative years too.
NOT_PROFILED constexpr std::uint8_t mod_25(std::int64_t year)
{
    return static_cast<std::uint8_t>((year % remainder_base + remainder_base) % remainder_base);
}

// A remainder mod 25 plus a lane number, 0..87; brought below 25 by three
// wraps (each an unsigned minimum, as in a turn).
NOT_PROFILED constexpr std::uint8_t below_25(std::uint8_t sum)
{
    constexpr auto base = static_cast<std::uint8_t>(remainder_base);
    for (int wrap = 0; wrap < 3; ++wrap) {
        sum = std::min(sum, static_cast<std::uint8_t>(sum - base));
    }
    return sum;
}

// A lane's leap-year mask: 255 where its year is a leap year, else 0.
// by4 is 255 in a multiple of 4, else 0. Counting subtracts the mask: a
// compare, an and-not and a subtract per vector.
NOT_PROFILED constexpr std::uint8_t leap_mask(std::uint8_t by4, std::uint8_t by16, std::uint8_t r)
{
    return static_cast<std::uint8_t>(by4 & (r == by16 ? 0 : all_ones));
}

// The sum of the byte counters of every lane: the rows first, lane by
// lane in 16 bits (4 * 255 fits), then the lanes.
NOT_PROFILED std::int64_t total(const all_rows& counts)
{
    std::array<std::uint16_t, row_lanes> lanes{};
    for (const row& counted : counts) {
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

}  // namespace

std::int64_t whole_years_days_lanes(std::int32_t first, std::int32_t last)
{
    if (last < first) {
        return 0;
    }
    const std::int64_t years = std::int64_t{last} - first + 1;
    // Each lane from the first year's low byte and remainder plus its lane
    // number: all lanes at once, with no division per lane.
    const auto first_low = static_cast<std::uint8_t>(first);
    const std::uint8_t first_remainder = mod_25(first);
    row by4{};
    row by16{};
    for (std::size_t j = 0; j < row_lanes; ++j) {
        const auto low = static_cast<std::uint8_t>(first_low + j);
        by4[j] = (low & 3) == 0 ? all_ones : 0;
        by16[j] = (low & 15) == 0 ? all_ones : 0;
    }
    all_rows remainders{};
    for (std::size_t v = 0; v < rows; ++v) {
        for (std::size_t j = 0; j < row_lanes; ++j) {
            remainders[v][j] =
                below_25(static_cast<std::uint8_t>(first_remainder + v * row_lanes + j));
        }
    }

    // 365 days a year, and one more for each leap year that the byte
    // counters count: summed before they can overflow, after at most
    // turns_per_count turns, the last of them the part turn at the end.
    std::int64_t days = years * days_in_common_year;
    for (std::int64_t left = years;;) {
        const std::int64_t turns = std::min(left / stride, turns_per_count - 1);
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
        left -= turns * stride;
        if (left >= stride) {
            days += total(counts);
            continue;
        }
        // Fewer years than a turn are left: the lanes below that many, as
        // marked by the part mask that starts that many lanes before its end.
        const std::uint8_t* const in_part = part_masks.data() + (stride - left);
        for (std::size_t v = 0; v < rows; ++v) {
            for (std::size_t j = 0; j < row_lanes; ++j) {
                const std::uint8_t leap =
                    leap_mask(by4[j], by16[j], remainders[v][j]) & in_part[v * row_lanes + j];
                counts[v][j] = static_cast<std::uint8_t>(counts[v][j] - leap);
            }
        }
        return days + total(counts);
    }
}
