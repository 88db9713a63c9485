// calendar's year loop: the days of a range of whole years, each year tested
// by the leap-year rule and counted as 366 or 365 days. It comes in several
// versions, listed once in year_loop_versions below: calendar runs the
// widest that the processor allows, and the tests and the benchmark walk
// the same list. Each version is a function of its own, so that a profile
// names the one that ran.
#pragma once

#include <array>
#include <cstdint>

#include "not_profiled.h"

// Each function below takes any 32-bit years first..last (none when last is
// less than first) and returns the days of those years: 366 for each year
// that leap_check calls a leap year, 365 for any other.
//
// They are built as they stand: not inlined, and not cloned or split into
// parts (g++ names those "whole_years_days_avx2.constprop.0" and the like,
// which gprof cannot read, and then charges their time to the function
// before them). Where the compiler has no such attribute, it makes no such
// copies either.
#if __has_cpp_attribute(gnu::noipa)
#define YEAR_LOOP [[gnu::noipa]]
#else
#define YEAR_LOOP [[gnu::noinline]]
#endif

using year_loop = std::int64_t (*)(std::int32_t first, std::int32_t last);

// The plain loop, calling leap_check once per year: the reference
// (year_plain.cpp).
YEAR_LOOP std::int64_t whole_years_days_plain(std::int32_t first, std::int32_t last);
// The lanes body (year_lanes.h) in 16-byte rows, 64 years a turn, in plain
// C++ that the compiler vectorizes for the target; any processor.
YEAR_LOOP std::int64_t whole_years_days_lanes(std::int32_t first, std::int32_t last);

#if defined(__x86_64__)
// 256 years a turn, in intrinsics (year_kernels.cpp); needs AVX-512F,
// AVX-512BW and POPCNT.
YEAR_LOOP std::int64_t whole_years_days_avx512bw(std::int32_t first, std::int32_t last);
// The lanes body in 32-byte rows, 128 years a turn; needs AVX2.
YEAR_LOOP std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last);
// The lanes body in 16-byte rows, 64 years a turn; any x86-64 processor
// (SSE2).
YEAR_LOOP std::int64_t whole_years_days_sse2(std::int32_t first, std::int32_t last);
#endif

// The processor features that a version may need, one bit each. SSE2 has
// none: every x86-64 processor has it.
using cpu_features = std::uint32_t;
inline constexpr cpu_features cpu_avx = 1U << 0;
inline constexpr cpu_features cpu_avx2 = 1U << 1;
inline constexpr cpu_features cpu_avx512f = 1U << 2;
inline constexpr cpu_features cpu_avx512bw = 1U << 3;
inline constexpr cpu_features cpu_popcnt = 1U << 4;

struct year_loop_version {
    const char* name;  // after "whole_years_days_": the name a profile shows
    year_loop days;
    // Every feature whose instructions the version's code may hold.
    cpu_features needs;
    // The years that one turn of its byte counters covers (a counter
    // gains at most one a turn); 0 for the plain loop, which has none.
    std::int64_t years_per_turn;
    // Whether calendar may choose it; the others are yardsticks that only
    // the tests and the benchmark run.
    bool in_calendar;
};

// Defined, calendar runs the plain loop instead of choosing (a reference
// build, as the benchmark's out-of-line yardstick is).
#if defined(CALENDAR_PLAIN_YEAR_LOOP)
inline constexpr bool calendar_runs_plain_loop = true;
#else
inline constexpr bool calendar_runs_plain_loop = false;
#endif

// Every version of this build, widest first: calendar runs the first of
// its own that the processor allows.
inline constexpr std::array year_loop_versions = {
#if defined(__x86_64__)
    // AVX-512F implies AVX2 and AVX to the compiler, which may use them.
    year_loop_version{"avx512bw", whole_years_days_avx512bw,
                      cpu_avx512f | cpu_avx512bw | cpu_popcnt | cpu_avx2 | cpu_avx, 256,
                      !calendar_runs_plain_loop},
    year_loop_version{"avx2", whole_years_days_avx2, cpu_avx2 | cpu_avx, 128,
                      !calendar_runs_plain_loop},
    year_loop_version{"sse2", whole_years_days_sse2, 0, 64, !calendar_runs_plain_loop},
    // The lanes body for any processor: on x86-64 the versions above cover
    // every processor, and it runs in the tests and the benchmark alone.
    year_loop_version{"lanes", whole_years_days_lanes, 0, 64, false},
#else
    year_loop_version{"lanes", whole_years_days_lanes, 0, 64, !calendar_runs_plain_loop},
#endif
    year_loop_version{"plain", whole_years_days_plain, 0, 0, calendar_runs_plain_loop},
};

// have: a processor's features; returns the first of calendar's versions
// that needs no other. The last of them needs none.
NOT_PROFILED constexpr const year_loop_version& choose_year_loop(cpu_features have)
{
    const year_loop_version* last = nullptr;
    for (const year_loop_version& version : year_loop_versions) {
        if (version.in_calendar) {
            if ((version.needs & ~have) == 0) {
                return version;
            }
            last = &version;
        }
    }
    return *last;
}

// The features of this processor, from the bits that the compiler's
// run-time support reads at start-up (which also checks that the
// operating system saves the vector registers); none off x86-64.
NOT_PROFILED inline cpu_features this_processor()
{
    cpu_features have = 0;
#if defined(__x86_64__)
    const struct {
        bool present;
        cpu_features bit;
    } features[] = {
        {__builtin_cpu_supports("avx") != 0, cpu_avx},
        {__builtin_cpu_supports("avx2") != 0, cpu_avx2},
        {__builtin_cpu_supports("avx512f") != 0, cpu_avx512f},
        {__builtin_cpu_supports("avx512bw") != 0, cpu_avx512bw},
        {__builtin_cpu_supports("popcnt") != 0, cpu_popcnt},
    };
    for (const auto& feature : features) {
        have |= feature.present ? feature.bit : 0;
    }
#endif
    return have;
}

// Whether this processor runs the version.
NOT_PROFILED inline bool runs_here(const year_loop_version& version)
{
    return (version.needs & ~this_processor()) == 0;
}
