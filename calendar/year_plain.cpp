// calendar's plain year loop, one leap_check a year: the reference that
// the other versions are checked and measured against.
#include <algorithm>

#include "arith.h"
#include "year_loop.h"

namespace {

// Years summed in 32 bits before the sum joins the 64-bit total: a block's
// days, at most 366 * 2^20, fit 32 bits, and 32-bit sums take half the
// vector width of 64-bit ones.
constexpr std::int64_t block_years = 1 << 20;

}  // namespace

std::int64_t whole_years_days_plain(std::int32_t first, std::int32_t last)
{
    std::int64_t days = 0;
    for (std::int64_t start = first; start <= last; start += block_years) {
        const auto years = static_cast<std::int32_t>(std::min(block_years, last - start + 1));
        const auto block_first = static_cast<std::int32_t>(start);
        std::int32_t block_days = 0;
        for (std::int32_t i = 0; i < years; ++i) {
            block_days +=
                leap_check(block_first + i) == 1 ? days_in_leap_year : days_in_common_year;
        }
        days += block_days;
    }
    return days;
}
