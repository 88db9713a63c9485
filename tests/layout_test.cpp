// calendar's answers as bytes, against the model: every weekday that a 1st
// can fall on with every month length, the empty grid of a month outside
// the year, and the widest headings.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "arith.h"
#include "layout.h"
#include "model.h"

namespace {

std::string laid_out(std::int32_t year, std::int32_t month, std::int32_t offset,
                     std::int32_t length)
{
    heading_buffer heading;
    grid_buffer grid;
    return std::string(lay_out_heading(year, month, heading)) +
           std::string(lay_out_grid(offset, length, grid));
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
