// The AVX-512 kernel of calendar's year loop, the one version written with
// intrinsics: the method of the lanes body (year_lanes.h), 64 years to a
// vector and four vectors a turn, but each turn's test gives a mask
// register of leap years, which POPCNT counts, where the lanes body keeps
// byte counters and sums them.
//
// It stays because the lanes body does not come within 5% of it. Compiled
// for AVX-512BW at 64-byte rows, four a turn, the body took 1.36x this
// kernel's time a year on the far year and 1.20x on short ranges with
// g++ 12, and 1.12-1.28x and 1.13-1.58x with clang 14; at eight rows a
// turn, 1.21x and 1.30x with g++, 1.01x and 1.69x with clang (the fastest
// of 15 runs each).
#include "year_loop.h"

#if defined(__x86_64__) || defined(__i386__)

#include <array>

#include <immintrin.h>

#include "arith.h"
#include "year_lanes.h"

namespace {

// A vector's byte lanes, and the vectors tested per turn: independent
// chains of work that the processor overlaps.
constexpr auto lanes = static_cast<std::int64_t>(avx512bw_shape.row_lanes);
constexpr auto vectors_per_turn = static_cast<std::int64_t>(avx512bw_shape.rows);
static_assert(lanes == sizeof(__m512i) && lanes <= year_lanes::widest_row,
              "a row is one AVX-512 vector of bytes, its remainders from the table");
constexpr std::int64_t stride = lanes * vectors_per_turn;
constexpr auto step = static_cast<char>(stride % year_lanes::remainder_base);
constexpr auto wrapped_step =
    static_cast<char>(stride % year_lanes::remainder_base - year_lanes::remainder_base);

// The lane numbers 0..63: lane i of a vector holds the year first + i.
alignas(lanes) constexpr auto lane_numbers = [] {
    std::array<std::uint8_t, lanes> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = static_cast<std::uint8_t>(i);
    }
    return numbers;
}();

// The remainders mod 25 of the years from year on, one to a lane.
[[gnu::target(YEAR_LOOP_AVX512BW_TARGET)]] NOT_PROFILED __m512i remainders_from(std::int64_t year)
{
    return _mm512_load_si512(year_lanes::remainder_rows[year_lanes::mod_25(year)].data());
}

// A count of leap years: 32 bits, which 32-bit x86 adds in one
// instruction, hold those of any range of 32-bit years (2^32 years at
// most, a quarter of them leap).
using leap_count = std::uint32_t;

// The lanes that a mask marks; in two halves on 32-bit x86, whose POPCNT
// counts 32 bits at most.
[[gnu::target(YEAR_LOOP_AVX512BW_TARGET)]] NOT_PROFILED leap_count count_of(__mmask64 marked)
{
#if defined(__x86_64__)
    return static_cast<leap_count>(_mm_popcnt_u64(marked));
#else
    return static_cast<leap_count>(_mm_popcnt_u32(static_cast<unsigned>(marked)) +
                                   _mm_popcnt_u32(static_cast<unsigned>(marked >> 32)));
#endif
}

}  // namespace

[[gnu::target(YEAR_LOOP_AVX512BW_TARGET)]] std::int64_t whole_years_days_avx512bw(
    std::int32_t first, std::int32_t last)
{
    if (last < first) {
        return 0;
    }
    const std::int64_t years = std::int64_t{last} - first + 1;
    const __m512i low_bytes = _mm512_add_epi8(_mm512_set1_epi8(static_cast<char>(first & 0xff)),
                                              _mm512_load_si512(lane_numbers.data()));
    const __mmask64 by4 = _mm512_testn_epi8_mask(low_bytes, _mm512_set1_epi8(3));
    const __m512i by16 = _mm512_movm_epi8(_mm512_testn_epi8_mask(low_bytes, _mm512_set1_epi8(15)));
    __m512i remainders[vectors_per_turn];
    for (std::int64_t v = 0; v < vectors_per_turn; ++v) {
        remainders[v] = remainders_from(first + lanes * v);
    }
    const __m512i steps = _mm512_set1_epi8(step);
    const __m512i wrapped_steps = _mm512_set1_epi8(wrapped_step);

    // The turns, counted in 32 bits (2^32 years make fewer than 2^26),
    // which 32-bit x86 also counts in one instruction.
    leap_count leap_years = 0;
    for (auto turns = static_cast<std::uint32_t>(years / stride); turns != 0; --turns) {
        for (__m512i& r : remainders) {
            leap_years += count_of(_mm512_mask_cmpneq_epu8_mask(by4, r, by16));
            r = _mm512_min_epu8(_mm512_add_epi8(r, steps), _mm512_add_epi8(r, wrapped_steps));
        }
    }
    // Fewer years than a turn are left: whole vectors, then part of one.
    for (std::int64_t v = 0, left = years % stride; left > 0; ++v, left -= lanes) {
        const __mmask64 in_range = left >= lanes ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        leap_years += count_of(_mm512_mask_cmpneq_epu8_mask(by4 & in_range, remainders[v], by16));
    }
    return years * days_in_common_year + leap_years;
}

#endif
