// calendar's year loop: the days of a range of whole years, each year tested
// by the leap-year rule and counted as 366 or 365 days. The plain loop and
// the lanes loop run anywhere, the second testing many years at once in
// whatever vectors the compiler has for the target; on x86-64 the kernels
// do the same with the vector instructions of each processor level. Each
// is a function of its own, so that a profile names the one that ran.
#pragma once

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

// The plain loop, calling leap_check once per year.
YEAR_LOOP std::int64_t whole_years_days_portable(std::int32_t first, std::int32_t last);
// 64 years a turn in byte lanes, in plain C++ that the compiler vectorizes
// for the target; any processor.
YEAR_LOOP std::int64_t whole_years_days_lanes(std::int32_t first, std::int32_t last);

#if defined(__x86_64__)
#define CALENDAR_YEAR_KERNELS 1

// 64 years a vector; needs AVX-512F, AVX-512BW and POPCNT.
YEAR_LOOP std::int64_t whole_years_days_avx512bw(std::int32_t first, std::int32_t last);
// 32 years a vector; needs AVX2.
YEAR_LOOP std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last);
// 16 years a vector; any x86-64 processor (SSE2).
YEAR_LOOP std::int64_t whole_years_days_sse2(std::int32_t first, std::int32_t last);

// Whether this processor runs the kernel: a load and a test of the feature
// bits that the compiler's run-time support reads at start-up (which also
// checks that the operating system saves the vector registers).
NOT_PROFILED inline bool runs_avx512bw_kernel()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("popcnt");
}
NOT_PROFILED inline bool runs_avx2_kernel()
{
    return __builtin_cpu_supports("avx2");
}
#endif
