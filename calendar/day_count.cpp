// calendar's day count: the program's hot loop, in a file of its own so the
// benchmark yardsticks can link other ways of counting in its place.
#include "day_count.h"

#include "arith.h"

namespace {

// Years summed in 32 bits before the sum joins the 64-bit total: a block's
// days, at most 366 * 2^20, fit 32 bits, and 32-bit sums take half the
// vector width of 64-bit ones.
constexpr std::int32_t block_years = 1 << 20;

// Any year; returns the days of the whole years 1 .. year - 1 (0 when year
// is 1 or less). Inlined into each version below, which the compiler then
// vectorizes for its processor.
[[gnu::always_inline]] inline std::int64_t years_in_blocks(std::int32_t year)
{
    std::int64_t days = 0;
    for (std::int32_t first = 1; first < year;) {
        const std::int32_t end = year - first > block_years ? first + block_years : year;
        std::int32_t block_days = 0;
        for (std::int32_t y = first; y < end; ++y) {
            block_days += leap_check(y) == 1 ? days_in_leap_year : days_in_common_year;
        }
        days += block_days;
        first = end;
    }
    return days;
}

}  // namespace

// The year loop runs up to 2^31 times for one query. On x86-64 it is built
// once for each level of processor, and the query picks the highest one
// that the processor running it has, by asking the processor's feature bits
// (a load and a test), so the loop uses the widest vectors there while the
// program stays portable. The versions have plain names, and are never
// inlined, so a profile shows the one that ran, with its own time and one
// call per query. Elsewhere the loop is built once, for the target.
#if defined(__x86_64__) && !defined(CALENDAR_PORTABLE_YEAR_LOOP)

// AVX-512: sixteen 32-bit years a vector.
[[gnu::target("avx512f"), gnu::noinline]] std::int64_t whole_years_days_avx512(std::int32_t year)
{
    return years_in_blocks(year);
}

// AVX2: eight a vector.
[[gnu::target("avx2"), gnu::noinline]] std::int64_t whole_years_days_avx2(std::int32_t year)
{
    return years_in_blocks(year);
}

// SSE4.1: four a vector, with the 32-bit multiply the leap-year rule needs.
[[gnu::target("sse4.1"), gnu::noinline]] std::int64_t whole_years_days_sse4(std::int32_t year)
{
    return years_in_blocks(year);
}

// Any x86-64 processor.
[[gnu::noinline]] std::int64_t whole_years_days_baseline(std::int32_t year)
{
    return years_in_blocks(year);
}

std::int64_t whole_years_days(std::int32_t year)
{
    if (__builtin_cpu_supports("avx512f")) {
        return whole_years_days_avx512(year);
    }
    if (__builtin_cpu_supports("avx2")) {
        return whole_years_days_avx2(year);
    }
    if (__builtin_cpu_supports("sse4.1")) {
        return whole_years_days_sse4(year);
    }
    return whole_years_days_baseline(year);
}

#else

[[gnu::noinline]] std::int64_t whole_years_days(std::int32_t year)
{
    return years_in_blocks(year);
}

#endif

std::int64_t day_count(std::int32_t year, std::int32_t month)
{
    std::int64_t count = whole_years_days(year);
    for (std::int32_t m = 1; m < month && m <= months_per_year; ++m) {
        count += get_days(year, m);
    }
    return count + 1;
}
