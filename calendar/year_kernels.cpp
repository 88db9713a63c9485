// The x86-64 kernels of calendar's year loop: each tests the leap-year rule
// for many years at once, one year to a byte lane, and counts the leap
// years among them. One kernel per processor level, each compiled for it.
//
// How a lane tests its year. A year divisible by 4 is a leap year unless it
// is a multiple of 100 and not of 400. Among multiples of 4, the multiples
// of 100 are those of 25, and of these the multiples of 400 are those of
// 16. So a year is a leap year when it is divisible by 4, and either not by
// 25 or by 16 (as leap_check has it).
//
// A kernel keeps a few vectors of consecutive years; each turn moves every
// lane on by a stride (the years that one turn covers). A lane carries its
// year's remainder r mod 25, which a turn moves on by step = stride mod 25:
// the new remainder is r + step when that is below 25, else r + step - 25.
// Both are added, and the unsigned minimum of the two bytes is the new
// remainder either way, as r + step - 25 wraps round to 231 or more in the
// first case. Every stride
// and every vector's offset is a multiple of 16, so a lane's remainders
// mod 4 and 16 never change, and are tested once: by4 marks the lanes
// whose years are multiples of 4, by16 holds 255 in the lanes whose years
// are multiples of 16 and 0 in the others. A lane's year is then a leap
// year when by4 marks it and its remainder mod 25 differs from its by16:
// in a multiple of 16 the remainder (0..24) never equals 255; elsewhere it
// differs from 0 exactly when the year is not a multiple of 25.
#include "year_loop.h"

#if defined(__x86_64__)

#include <algorithm>
#include <array>

#include <immintrin.h>

#include "arith.h"

namespace {

// Each kernel works on this many vectors at a time: independent chains of
// work that the processor overlaps.
constexpr int vectors_per_turn = 4;
// Among multiples of 4, the multiples of 100 are those of 25.
constexpr int remainder_base = 25;
// A byte counter of leap years takes at most this many turns (one a turn).
constexpr std::int64_t turns_per_count = 255;

// The lane numbers 0..63: lane i of a vector holds the year first + i.
constexpr std::array<std::uint8_t, 64> lane_numbers = [] {
    std::array<std::uint8_t, 64> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = static_cast<std::uint8_t>(i);
    }
    return numbers;
}();

// Any year; its remainder mod 25, 0..24 (negative years too), as a byte.
NOT_PROFILED constexpr char mod_25(std::int64_t year)
{
    return static_cast<char>((year % remainder_base + remainder_base) % remainder_base);
}

// The low byte of a year, whose low bits tell divisibility by 4 and 16.
NOT_PROFILED constexpr char low_byte(std::int64_t year)
{
    return static_cast<char>(year & 0xff);
}

// A count of years and of the leap years among them; returns their days.
NOT_PROFILED constexpr std::int64_t days_of(std::int64_t years, std::int64_t leap_years)
{
    return years * days_in_common_year + leap_years;
}

// The step of a remainder mod 25 for a stride of years, and the same less
// 25, for the add and the wrap.
consteval char step_of(std::int64_t stride)
{
    return static_cast<char>(stride % remainder_base);
}
consteval char wrapped_step_of(std::int64_t stride)
{
    return static_cast<char>(stride % remainder_base - remainder_base);
}

// ---- AVX-512: 64 lanes; the test gives a mask of leap years, counted by POPCNT.

constexpr std::int64_t lanes_512 = 64;
constexpr std::int64_t stride_512 = lanes_512 * vectors_per_turn;

// The remainders mod 25 of the years first + lane: the first year's plus the
// lane number (at most 24 + 63), brought below 25 by two wraps.
[[gnu::target("avx512f,avx512bw")]] NOT_PROFILED __m512i remainders_512(std::int64_t first)
{
    const __m512i lanes = _mm512_loadu_si512(lane_numbers.data());
    const __m512i sum = _mm512_add_epi8(_mm512_set1_epi8(mod_25(first)), lanes);
    const __m512i below_50 = _mm512_min_epu8(sum, _mm512_sub_epi8(sum, _mm512_set1_epi8(50)));
    return _mm512_min_epu8(below_50, _mm512_sub_epi8(below_50, _mm512_set1_epi8(25)));
}

[[gnu::target("popcnt")]] NOT_PROFILED std::int64_t count_of(__mmask64 lanes)
{
    return static_cast<std::int64_t>(_mm_popcnt_u64(lanes));
}

// ---- AVX2 and SSE2: the test gives 255 in the lanes of leap years, which
// byte counters add up (one per lane per turn) and a sum of absolute
// differences totals.

constexpr std::int64_t lanes_256 = 32;
constexpr std::int64_t stride_256 = lanes_256 * vectors_per_turn;
constexpr std::int64_t lanes_128 = 16;
constexpr std::int64_t stride_128 = lanes_128 * vectors_per_turn;

[[gnu::target("avx2")]] NOT_PROFILED __m256i remainders_256(std::int64_t first)
{
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane_numbers.data()));
    const __m256i sum = _mm256_add_epi8(_mm256_set1_epi8(mod_25(first)), lanes);
    const __m256i below_50 = _mm256_min_epu8(sum, _mm256_sub_epi8(sum, _mm256_set1_epi8(50)));
    return _mm256_min_epu8(below_50, _mm256_sub_epi8(below_50, _mm256_set1_epi8(25)));
}

// The total of a vector's byte counters.
[[gnu::target("avx2")]] NOT_PROFILED std::int64_t total_256(__m256i counts)
{
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return _mm_cvtsi128_si64(_mm_add_epi64(halves, _mm_unpackhi_epi64(halves, halves)));
}

NOT_PROFILED __m128i remainders_128(std::int64_t first)
{
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane_numbers.data()));
    const __m128i sum = _mm_add_epi8(_mm_set1_epi8(mod_25(first)), lanes);
    const __m128i below_50 = _mm_min_epu8(sum, _mm_sub_epi8(sum, _mm_set1_epi8(50)));
    return _mm_min_epu8(below_50, _mm_sub_epi8(below_50, _mm_set1_epi8(25)));
}

NOT_PROFILED std::int64_t total_128(__m128i counts)
{
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return _mm_cvtsi128_si64(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums)));
}

}  // namespace

[[gnu::target("avx512f,avx512bw,popcnt")]] std::int64_t whole_years_days_avx512bw(
    std::int32_t first, std::int32_t last)
{
    if (last < first) {
        return 0;
    }
    const std::int64_t years = std::int64_t{last} - first + 1;
    const __m512i low_bytes = _mm512_add_epi8(_mm512_set1_epi8(low_byte(first)),
                                              _mm512_loadu_si512(lane_numbers.data()));
    const __mmask64 by4 = _mm512_testn_epi8_mask(low_bytes, _mm512_set1_epi8(3));
    const __m512i by16 = _mm512_movm_epi8(_mm512_testn_epi8_mask(low_bytes, _mm512_set1_epi8(15)));
    __m512i remainders[vectors_per_turn];
    for (int v = 0; v < vectors_per_turn; ++v) {
        remainders[v] = remainders_512(first + lanes_512 * v);
    }
    const __m512i step = _mm512_set1_epi8(step_of(stride_512));
    const __m512i wrapped_step = _mm512_set1_epi8(wrapped_step_of(stride_512));

    std::int64_t leap_years = 0;
    std::int64_t left = years;
    for (; left >= stride_512; left -= stride_512) {
        for (__m512i& r : remainders) {
            leap_years += count_of(_mm512_mask_cmpneq_epu8_mask(by4, r, by16));
            r = _mm512_min_epu8(_mm512_add_epi8(r, step), _mm512_add_epi8(r, wrapped_step));
        }
    }
    // Fewer years than a turn are left: whole vectors, then part of one.
    for (int v = 0; left > 0; ++v, left -= lanes_512) {
        const __mmask64 in_range = left >= lanes_512 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        leap_years += count_of(_mm512_mask_cmpneq_epu8_mask(by4 & in_range, remainders[v], by16));
    }
    return days_of(years, leap_years);
}

[[gnu::target("avx2")]] std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last)
{
    if (last < first) {
        return 0;
    }
    const std::int64_t years = std::int64_t{last} - first + 1;
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane_numbers.data()));
    const __m256i low_bytes = _mm256_add_epi8(_mm256_set1_epi8(low_byte(first)), lanes);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i by4 = _mm256_cmpeq_epi8(_mm256_and_si256(low_bytes, _mm256_set1_epi8(3)), zero);
    const __m256i by16 = _mm256_cmpeq_epi8(_mm256_and_si256(low_bytes, _mm256_set1_epi8(15)), zero);
    __m256i remainders[vectors_per_turn];
    for (int v = 0; v < vectors_per_turn; ++v) {
        remainders[v] = remainders_256(first + lanes_256 * v);
    }
    const __m256i step = _mm256_set1_epi8(step_of(stride_256));
    const __m256i wrapped_step = _mm256_set1_epi8(wrapped_step_of(stride_256));

    std::int64_t leap_years = 0;
    std::int64_t left = years;
    while (left >= stride_256) {
        const std::int64_t turns = std::min(left / stride_256, turns_per_count);
        __m256i counts[vectors_per_turn] = {zero, zero, zero, zero};
        for (std::int64_t t = 0; t < turns; ++t) {
            for (int v = 0; v < vectors_per_turn; ++v) {
                const __m256i leap = _mm256_andnot_si256(_mm256_cmpeq_epi8(remainders[v], by16), by4);
                counts[v] = _mm256_sub_epi8(counts[v], leap);
                remainders[v] = _mm256_min_epu8(_mm256_add_epi8(remainders[v], step),
                                                _mm256_add_epi8(remainders[v], wrapped_step));
            }
        }
        for (const __m256i& c : counts) {
            leap_years += total_256(c);
        }
        left -= turns * stride_256;
    }
    // Fewer years than a turn are left: whole vectors, then part of one.
    for (int v = 0; left > 0; ++v, left -= lanes_256) {
        const __m256i in_range = _mm256_cmpgt_epi8(
            _mm256_set1_epi8(static_cast<char>(std::min(left, lanes_256))), lanes);
        const __m256i leap = _mm256_andnot_si256(_mm256_cmpeq_epi8(remainders[v], by16), by4);
        leap_years += total_256(_mm256_sub_epi8(zero, _mm256_and_si256(leap, in_range)));
    }
    return days_of(years, leap_years);
}

std::int64_t whole_years_days_sse2(std::int32_t first, std::int32_t last)
{
    if (last < first) {
        return 0;
    }
    const std::int64_t years = std::int64_t{last} - first + 1;
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane_numbers.data()));
    const __m128i low_bytes = _mm_add_epi8(_mm_set1_epi8(low_byte(first)), lanes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i by4 = _mm_cmpeq_epi8(_mm_and_si128(low_bytes, _mm_set1_epi8(3)), zero);
    const __m128i by16 = _mm_cmpeq_epi8(_mm_and_si128(low_bytes, _mm_set1_epi8(15)), zero);
    __m128i remainders[vectors_per_turn];
    for (int v = 0; v < vectors_per_turn; ++v) {
        remainders[v] = remainders_128(first + lanes_128 * v);
    }
    const __m128i step = _mm_set1_epi8(step_of(stride_128));
    const __m128i wrapped_step = _mm_set1_epi8(wrapped_step_of(stride_128));

    std::int64_t leap_years = 0;
    std::int64_t left = years;
    while (left >= stride_128) {
        const std::int64_t turns = std::min(left / stride_128, turns_per_count);
        __m128i counts[vectors_per_turn] = {zero, zero, zero, zero};
        for (std::int64_t t = 0; t < turns; ++t) {
            for (int v = 0; v < vectors_per_turn; ++v) {
                const __m128i leap = _mm_andnot_si128(_mm_cmpeq_epi8(remainders[v], by16), by4);
                counts[v] = _mm_sub_epi8(counts[v], leap);
                remainders[v] = _mm_min_epu8(_mm_add_epi8(remainders[v], step),
                                             _mm_add_epi8(remainders[v], wrapped_step));
            }
        }
        for (const __m128i& c : counts) {
            leap_years += total_128(c);
        }
        left -= turns * stride_128;
    }
    // Fewer years than a turn are left: whole vectors, then part of one.
    for (int v = 0; left > 0; ++v, left -= lanes_128) {
        const __m128i in_range =
            _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(std::min(left, lanes_128))), lanes);
        const __m128i leap = _mm_andnot_si128(_mm_cmpeq_epi8(remainders[v], by16), by4);
        leap_years += total_128(_mm_sub_epi8(zero, _mm_and_si128(leap, in_range)));
    }
    return days_of(years, leap_years);
}

#endif
