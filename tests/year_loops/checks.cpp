// The year-loop checks: every loop's days against the plain sum, one year
// at a time through leap_check, or against the closed formula.
#include "checks.h"

#include <limits>
#include <random>
#include <utility>

#include "arith.h"
#include "year_loop.h"

namespace {

// Both limits are held in 64 bits so that sums on them, such as int32_max - length + 1 or
// int32_min + k * chunk, are worked out without overflow and narrowed only in run().
constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

// The plain sum: each year of first..last by leap_check, 366 or 365 days.
std::int64_t plain_days(std::int64_t first, std::int64_t last)
{
    std::int64_t days = 0;
    // The counter is 64 bits wide because last may be int32_max: y then steps to 2^31 and ends the
    // loop, where a 32-bit counter would overflow. When last < first the body is not entered and
    // the sum is 0, which is what empty ranges are expected to give.
    for (std::int64_t y = first; y <= last; ++y) {
        days +=
            leap_check(static_cast<std::int32_t>(y)) == 1 ? days_in_leap_year : days_in_common_year;
    }
    return days;
}

// The days of the years 1..last, by the closed formula.
std::int64_t formula_days(std::int64_t last)
{
    // Division truncates toward zero, so this holds for last >= 0 only. For last = 400 it gives
    // 146000 + 100 - 4 + 1 = 146097, the days of one full cycle.
    return days_in_common_year * last + last / 4 - last / 100 + last / 400;
}

std::int64_t run(const named_loop& loop, std::int64_t first, std::int64_t last)
{
    // The casts keep the value only if both ends lie within the 32-bit years, so each check has to
    // choose its ranges accordingly.
    return loop.days(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
}

// What a loop's answer for first..last is wrong against, or "" when it is
// right.
std::string disagreement(const named_loop& loop, std::int64_t first, std::int64_t last,
                         std::int64_t expected)
{
    const std::int64_t days = run(loop, first, last);
    if (days == expected) {
        return "";
    }
    return std::string(loop.name) + " " + std::to_string(first) + ".." + std::to_string(last) +
           ": " + std::to_string(days) + " days, expected " + std::to_string(expected);
}

}  // namespace

std::vector<named_loop> year_loops_here(bool with_plain)
{
    std::vector<named_loop> loops;
    for (const year_loop_version& version : year_loop_versions) {
        // A version with 0 years per turn is taken to be the plain loop; check_counter_edges skips
        // it by the same mark.
        const bool plain = version.years_per_turn == 0;
        if (runs_here(version) && (with_plain || !plain)) {
            loops.push_back(version);
        }
    }
    return loops;
}

std::string names_of(const std::vector<named_loop>& loops)
{
    std::string names;
    for (const named_loop& loop : loops) {
        names += std::string(names.empty() ? "" : " ") + loop.name;
    }
    return names;
}

std::string check_aligned_chunks(const std::vector<named_loop>& loops, std::int64_t stride)
{
    constexpr std::int64_t chunk = 64;
    constexpr std::int64_t checkpoint = std::int64_t{1} << 24;  // chunks between long ranges
    std::int64_t total = 0;
    // There are 2^32 / 64 = 2^26 chunks: k = 0 starts at int32_min, itself a multiple of 64, and k
    // = 2^26 - 1 ends at int32_max. The stride must be at least 1, or k would never advance.
    for (std::int64_t k = 0; k < (std::int64_t{1} << 32) / chunk; k += stride) {
        const std::int64_t first = int32_min + k * chunk;
        const std::int64_t last = first + chunk - 1;
        const std::int64_t expected = plain_days(first, last);
        // With stride 1 no chunk is left out, so total is the days of int32_min..last and can
        // serve as the expected value of the long range.
        total += expected;
        // A long range falls due every 2^24 chunks, that is every 2^30 years: four times in all,
        // the fourth ending at int32_max.
        const bool long_range_due = stride == 1 && ((k + 1) % checkpoint == 0 || last == int32_max);
        for (const named_loop& loop : loops) {
            std::string wrong = disagreement(loop, first, last, expected);
            if (wrong.empty() && long_range_due) {
                wrong = disagreement(loop, int32_min, last, total);
            }
            if (!wrong.empty()) {
                return wrong;
            }
        }
    }
    return "";
}

std::string check_short_lengths(const std::vector<named_loop>& loops)
{
    constexpr std::int64_t cycle = 400;
    constexpr std::int64_t longest = 300;
    std::mt19937_64 random(20181007);
    // The bounds keep every range within 32 bits: the lowest start is -5368708 * 400 =
    // -2147483200, and the highest end is 5368707 * 400 + 399 + 299 = 2147483498.
    std::uniform_int_distribution<std::int64_t> cycles(int32_min / cycle + 1,
                                                       (int32_max - 2 * cycle) / cycle);
    for (std::int64_t length = 0; length <= longest; ++length) {
        for (std::int64_t offset = 0; offset < cycle; ++offset) {
            const std::int64_t first = cycles(random) * cycle + offset;
            // Length 0 puts last one year before first, an empty range that must count 0 days.
            const std::int64_t last = first + length - 1;
            const std::int64_t expected = plain_days(first, last);
            for (const named_loop& loop : loops) {
                if (std::string wrong = disagreement(loop, first, last, expected); !wrong.empty()) {
                    return wrong;
                }
            }
        }
    }
    return "";
}

std::string check_range_ends(const std::vector<named_loop>& loops)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const std::int64_t length : {1, 2, 63, 64, 65, 255, 256, 257, 1000, 100003}) {
        ranges.emplace_back(int32_min, int32_min + length - 1);
        ranges.emplace_back(int32_max - length + 1, int32_max);
    }
    for (const std::int64_t last : {0, 1, 2}) {
        for (const std::int64_t first : {-100000, -401, -1, 0, 1, 2}) {
            ranges.emplace_back(first, last);  // empty where first > last
        }
    }
    // The most reversed range there is: last - first + 1 is -2^32 + 2, which cut to 32 bits would
    // pass for a length of 2.
    ranges.emplace_back(int32_max, int32_min);
    ranges.emplace_back(1, 0);
    for (const named_loop& loop : loops) {
        for (const auto& [first, last] : ranges) {
            if (std::string wrong = disagreement(loop, first, last, plain_days(first, last));
                !wrong.empty()) {
                return wrong;
            }
        }
    }
    return "";
}

std::string check_counter_edges(const std::vector<named_loop>& loops)
{
    // 255 is the largest value a byte holds, so a lane that gains 1 at each turn is full after 255
    // turns.
    constexpr std::int64_t counter_turns = 255;
    for (const named_loop& loop : loops) {
        const std::int64_t stride = loop.years_per_turn;
        if (stride == 0) {
            continue;  // no byte counters
        }
        for (const std::int64_t turns : {counter_turns, counter_turns + 1, 2 * counter_turns}) {
            for (const std::int64_t extra : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1},
                                             std::int64_t{16}, std::int64_t{17}, stride / 2 - 1,
                                             stride - 1, stride, stride + 1, 2 * stride - 1}) {
                // The longest range is 510 * stride + 2 * stride - 1 years. Started at 2000000000,
                // it stays within the 32-bit years as long as the stride is below about 288,000.
                const std::int64_t length = turns * stride + extra;
                for (const std::int64_t first : {1, 400, 1601, -12345, 2000000000}) {
                    const std::int64_t last = first + length - 1;
                    if (std::string wrong =
                            disagreement(loop, first, last, plain_days(first, last));
                        !wrong.empty()) {
                        return wrong;
                    }
                }
            }
        }
    }
    return "";
}

std::string check_long_ranges(const std::vector<named_loop>& loops, bool to_the_largest)
{
    // 5,879,610 is the last year whose days from year 1 fit 32 bits; a
    // block of 2^23 years of 366 days would not.
    constexpr std::int64_t last_fitting_32_bits = 5879610;
    // 8,400,953 years: one block of 2^23 years and 12,345 more, so a loop that sums in such blocks
    // has to carry its total from one into the next.
    constexpr std::int64_t past_2_23 = (std::int64_t{1} << 23) + 12345;
    for (const named_loop& loop : loops) {
        for (const std::int64_t last : {last_fitting_32_bits, past_2_23, int32_max}) {
            if (last == int32_max && !to_the_largest) {
                continue;
            }
            // The formula stands in for plain_days because the longest range has 2^31 - 1 years;
            // each last here is positive, as formula_days needs.
            if (std::string wrong = disagreement(loop, 1, last, formula_days(last));
                !wrong.empty()) {
                return wrong;
            }
        }
    }
    return "";
}
