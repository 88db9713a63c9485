// calendar's answers as bytes, against the model: every weekday that a
// 1st can fall on with every month length, the empty grid of a month
// outside the year, and the widest headings. With the golden files (which
// alone pin the prompt), these are the tests that pin the texts' bytes;
// every other test takes the texts from calendar's own definitions.
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arith.h"
#include "layout.h"
#include "model.h"
#include "same_bytes.h"
#include "stride.h"

namespace {

// Each part is laid into a buffer of exactly the room it is promised, so
// the sanitizer build catches a part that runs past it.
std::string laid_out(std::int32_t year, std::int32_t month, std::int32_t offset,
                     std::int32_t length)
{
    std::array<char, heading_capacity> heading{};
    std::array<char, grid_capacity> grid{};
    const char* heading_begin = heading.data();
    const char* heading_end = lay_out_heading(year, month, heading.data());
    const char* grid_begin = grid.data();
    const char* grid_end = lay_out_grid(offset, length, grid.data());
    return std::string(heading_begin, heading_end) + std::string(grid_begin, grid_end);
}

}  // namespace

// The years 2000..2027 start their months on every weekday, for each of the
// lengths 28..31.
TEST(Layout, EveryWeekdayOfTheFirstAndEveryLength)
{
    for (std::int32_t year = 2000; year <= 2027; ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            const auto offset = static_cast<std::int32_t>(expected_weekday(year, month));
            ASSERT_EQ(laid_out(year, month, offset, get_days(year, month)),
                      expected_month(year, month))
                << year << "-" << month;
        }
    }
}

// Months outside 1..12 have no days; the heading shows any 32-bit year and
// month, however wide.
TEST(Layout, EmptyGridsAndTheWidestHeadings)
{
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t year, month;
    } cases[] = {{2018, 0}, {2018, 13}, {min, min}, {max, max}, {min, -1}, {-1, min}};
    for (const auto& c : cases) {
        EXPECT_EQ(laid_out(c.year, c.month, 0, 0), expected_month(c.year, c.month))
            << c.year << "-" << c.month;
    }
}

// Numbers are converted by hand, as "%4d" and "%2d" would print them (and
// other widths): the edges of every width, the 32-bit extremes, and a
// large random sample (a stride-th of it where the checks take a sample).
TEST(Layout, NumbersAsPrintfPrintsThem)
{
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> values = {0, min, min + 1, max, max - 1};
    for (std::int64_t power = 1; power <= max; power *= 10) {
        for (const std::int64_t near : {power - 1, power, power + 1}) {
            values.push_back(static_cast<std::int32_t>(near));
            values.push_back(static_cast<std::int32_t>(-near));
        }
    }
    std::mt19937 random(20180701);
    std::uniform_int_distribution<std::int32_t> any(min, max);
    const std::int64_t stride = check_stride();
    for (std::int64_t i = 0; i < 1000000; i += stride) {
        values.push_back(any(random));
    }
    for (const std::int32_t value : values) {
        for (const std::size_t width : {1U, 2U, 4U, 11U, 12U}) {
            char printed[32];
            std::snprintf(printed, sizeof printed, "%*d", static_cast<int>(width), value);
            std::array<char, 32> laid{};
            const char* end = lay_out_number(value, width, laid.data());
            ASSERT_EQ(std::string(laid.data(), static_cast<std::size_t>(end - laid.data())),
                      printed)
                << value << " in " << width;
        }
    }
}
