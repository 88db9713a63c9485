// The leap-year rule and the month-length lookup, out of line so the header
// stays declarations and each program compiles one copy with its own flags.
#include "arith.h"

// clang-format off
const std::array<std::int32_t, months_per_year> mdays = {
    31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// clang-format on

namespace {

// Whether year is a multiple of 25, for every 32-bit year, negatives too.
// Multiplying by the inverse of 25 modulo 2^32 maps the multiples of 25 in
// the 32-bit range, k * 25 with |k| <= reach, onto k itself; adding reach
// turns them into 0 .. 2 * reach, which no other year reaches. One multiply
// and one compare, which vectorize, where year % 25 takes a division.
NOT_PROFILED constexpr bool divisible_by_25(std::int32_t year)
{
    constexpr std::uint32_t inverse_of_25 = 0xc28f5c29;  // 25 * this == 1 (mod 2^32)
    constexpr std::uint32_t reach = 85899345;            // (2^31 - 1) / 25
    return static_cast<std::uint32_t>(year) * inverse_of_25 + reach <= 2 * reach;
}

}  // namespace

std::int32_t leap_check(std::int32_t year)
{
    // The rule (divisible by 4; then not by 100, or by 400) in the form the
    // year loop vectorizes well. A multiple of 25 is divisible by 100 as soon
    // as it is by 4, so it is a leap year only when divisible by 400, which
    // for it means by 16; any other year is one when divisible by 4. The low
    // bits tell divisibility by 16 and 4 for negative years too.
    const std::int32_t low_bits = divisible_by_25(year) ? 15 : 3;
    return (year & low_bits) == 0 ? 1 : 0;
}

std::int32_t get_days(std::int32_t year, std::int32_t month)
{
    const std::int32_t length = mdays[static_cast<std::size_t>(month - 1)];
    return month == february ? length + leap_check(year) : length;
}
