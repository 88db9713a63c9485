// calendar's year loops against the plain sum of leap_check, year by year:
// every kernel that this processor runs (the others run under valgrind and
// qemu in the year-loop versions test), and the portable loop.
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arith.h"
#include "exhaustive.h"
#include "year_loop.h"

namespace {

constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

using year_loop = std::int64_t (*)(std::int32_t, std::int32_t);

struct named_loop {
    const char* name;
    year_loop days;
};

// The kernels this processor runs; the portable loop as well when asked.
std::vector<named_loop> loops_here(bool with_portable)
{
    std::vector<named_loop> loops;
    if (with_portable) {
        loops.push_back({"portable", whole_years_days_portable});
    }
#ifdef CALENDAR_YEAR_KERNELS
    loops.push_back({"sse2", whole_years_days_sse2});
    if (runs_avx2_kernel()) {
        loops.push_back({"avx2", whole_years_days_avx2});
    }
    if (runs_avx512bw_kernel()) {
        loops.push_back({"avx512bw", whole_years_days_avx512bw});
    }
#endif
    std::string names;
    for (const named_loop& loop : loops) {
        names += std::string(names.empty() ? "" : " ") + loop.name;
    }
    testing::Test::RecordProperty("year_loops", names);
    return loops;
}

// The plain sum: each year of first..last by leap_check, 366 or 365 days.
std::int64_t plain_days(std::int64_t first, std::int64_t last)
{
    std::int64_t days = 0;
    for (std::int64_t y = first; y <= last; ++y) {
        days += leap_check(static_cast<std::int32_t>(y)) == 1 ? days_in_leap_year
                                                               : days_in_common_year;
    }
    return days;
}

std::string range(std::int64_t first, std::int64_t last)
{
    return std::to_string(first) + ".." + std::to_string(last);
}

}  // namespace

// Every 64-year chunk of the 32-bit years, aligned on a multiple of 64, by
// itself; and from the smallest year up to the end of a chunk now and then
// and at the top, so long ranges are checked against the same sums. Under
// the sanitizers, a sample of the chunks and no long ranges.
TEST(YearLoop, EveryAligned64YearChunkAndTheWholeRange)
{
    constexpr std::int64_t chunk_stride = exhaustive_stride;
    constexpr std::int64_t chunk = 64;
    constexpr std::int64_t checkpoint = std::int64_t{1} << 24;  // chunks between long ranges
    const std::vector<named_loop> loops = loops_here(false);
    std::int64_t total = 0;
    for (std::int64_t k = 0; k < (std::int64_t{1} << 32) / chunk; k += chunk_stride) {
        const std::int64_t first = int32_min + k * chunk;
        const std::int64_t last = first + chunk - 1;
        const std::int64_t expected = plain_days(first, last);
        total += expected;
        for (const named_loop& loop : loops) {
            const auto days = loop.days(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
            if (days != expected) {
                FAIL() << loop.name << " " << range(first, last) << ": " << days << ", plain sum "
                       << expected;
            }
        }
        const bool long_range_due = chunk_stride == 1 && ((k + 1) % checkpoint == 0 || last == int32_max);
        for (const named_loop& loop : long_range_due ? loops : std::vector<named_loop>{}) {
            ASSERT_EQ(loop.days(static_cast<std::int32_t>(int32_min), static_cast<std::int32_t>(last)),
                      total)
                << loop.name << " " << range(int32_min, last);
        }
    }
}

// Ranges of every length 0..300 starting at every year of the 400-year
// cycle (from a random multiple of 400), so every part vector and every
// turn's end meets every remainder mod 16 and 25.
TEST(YearLoop, EveryShortLengthAtEveryAlignment)
{
    constexpr std::int64_t cycle = 400;
    constexpr std::int64_t longest = 300;
    std::mt19937_64 random(20181007);
    std::uniform_int_distribution<std::int64_t> cycles(int32_min / cycle + 1, (int32_max - 2 * cycle) / cycle);
    const std::vector<named_loop> loops = loops_here(true);
    for (std::int64_t length = 0; length <= longest; ++length) {
        for (std::int64_t offset = 0; offset < cycle; ++offset) {
            const std::int64_t first = cycles(random) * cycle + offset;
            const std::int64_t last = first + length - 1;
            const std::int64_t expected = plain_days(first, last);
            for (const named_loop& loop : loops) {
                const auto days = loop.days(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
                ASSERT_EQ(days, expected) << loop.name << " " << range(first, last);
            }
        }
    }
}

// Ranges that touch the smallest or the largest 32-bit year, or end at the
// years 0, 1 and 2 around which the program's own ranges begin; empty
// ranges count nothing. (The long ranges from the smallest year are checked
// with the chunks above.)
TEST(YearLoop, RangesAtTheEndsAndAroundYear1)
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
    ranges.emplace_back(int32_max, int32_min);
    ranges.emplace_back(1, 0);
    for (const named_loop& loop : loops_here(true)) {
        for (const auto& [first, last] : ranges) {
            EXPECT_EQ(loop.days(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)),
                      plain_days(first, last))
                << loop.name << " " << range(first, last);
        }
    }
}
