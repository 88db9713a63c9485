// calendar's year loop: the days of a range of whole years, each year tested
// by the leap-year rule and counted as 366 or 365 days. It comes in several
// versions, listed once in year_loop_versions below: calendar runs the
// first that the processor allows, and the tests and the benchmark walk
// the same list. Each version is a function of its own, so that a profile
// names the one that ran.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "not_profiled.h"

// The processor features that a version may need, each named as a target
// attribute and __builtin_cpu_supports name it, with the one that the
// compiler takes it to imply (and may use where it is named). A feature's
// bit in a cpu_features set is its place in this list.
#define CALENDAR_CPU_FEATURES(X) \
    X(avx, "")                   \
    X(avx2, "avx")               \
    X(avx512f, "avx2")           \
    X(avx512bw, "avx512f")       \
    X(popcnt, "")

using cpu_features = std::uint32_t;

struct cpu_feature {
    std::string_view name;
    std::string_view implies;
};

#define CALENDAR_CPU_FEATURE_ROW(name, implied) cpu_feature{#name, implied},
inline constexpr std::array known_cpu_features = {CALENDAR_CPU_FEATURES(CALENDAR_CPU_FEATURE_ROW)};
#undef CALENDAR_CPU_FEATURE_ROW

// names: features separated by commas, as a target attribute lists them;
// returns their bits and those of the features they imply. A name not in
// the list stops the compilation where the set is worked out at compile
// time (as every version's is below).
constexpr cpu_features features_of(std::string_view names)
{
    cpu_features set = 0;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
        std::size_t bit = 0;
        while (bit < known_cpu_features.size() && known_cpu_features[bit].name != name) {
            ++bit;
        }
        if (bit == known_cpu_features.size()) {
            throw "a feature that CALENDAR_CPU_FEATURES does not list";
        }
        set |= cpu_features{1} << bit | features_of(known_cpu_features[bit].implies);
    }
    return set;
}

// The features of this processor, from the bits that the compiler's
// run-time support reads at start-up (which also checks that the
// operating system saves the vector registers); none off x86-64.
NOT_PROFILED inline cpu_features this_processor()
{
    cpu_features have = 0;
#if defined(__x86_64__)
    // __builtin_cpu_supports takes only a literal name: one call a feature.
#define CALENDAR_CPU_FEATURE_READ(name, implied) __builtin_cpu_supports(#name) != 0,
    const bool present[] = {CALENDAR_CPU_FEATURES(CALENDAR_CPU_FEATURE_READ)};
#undef CALENDAR_CPU_FEATURE_READ
    for (std::size_t bit = 0; bit < known_cpu_features.size(); ++bit) {
        have |= present[bit] ? cpu_features{1} << bit : 0;
    }
#endif
    return have;
}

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

// How a version lays out its years: rows of row_lanes byte lanes (a
// vector's width), one year to a lane, and rows of them a turn.
struct year_loop_shape {
    std::size_t row_lanes;
    std::size_t rows;
};

// The lanes body (year_lanes.h) in plain C++ that the compiler vectorizes
// for the target; any processor. Rows as wide as the narrowest vectors
// (SSE2, NEON, AltiVec), four a turn.
inline constexpr year_loop_shape lanes_shape{16, 4};
YEAR_LOOP std::int64_t whole_years_days_lanes(std::int32_t first, std::int32_t last);

#if defined(__x86_64__)
// In intrinsics (year_kernels.cpp): AVX-512 vectors, four a turn, whose
// compares give masks that POPCNT counts.
#define YEAR_LOOP_AVX512BW_TARGET "avx512f,avx512bw,popcnt"
inline constexpr year_loop_shape avx512bw_shape{64, 4};
YEAR_LOOP std::int64_t whole_years_days_avx512bw(std::int32_t first, std::int32_t last);

// The lanes body in AVX2 vectors, four a turn.
#define YEAR_LOOP_AVX2_TARGET "avx2"
inline constexpr year_loop_shape avx2_shape{32, 4};
YEAR_LOOP std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last);
#endif

// The plain loop, calling leap_check once per year (year_plain.cpp).
YEAR_LOOP std::int64_t whole_years_days_plain(std::int32_t first, std::int32_t last);

struct year_loop_version {
    const char* name;  // after "whole_years_days_": the name a profile shows
    year_loop days;
    // Every feature whose instructions the version's code may hold.
    cpu_features needs;
    // Its rows and lanes; none for the plain loop.
    year_loop_shape shape;

    // The years that one turn of its byte counters covers (a counter
    // gains at most one a turn); 0 for the plain loop, which has none.
    constexpr std::int64_t years_per_turn() const
    {
        return static_cast<std::int64_t>(shape.row_lanes * shape.rows);
    }
};

// Every version of this build, widest first.
inline constexpr std::array year_loop_versions = {
#if defined(__x86_64__)
    year_loop_version{"avx512bw", whole_years_days_avx512bw, features_of(YEAR_LOOP_AVX512BW_TARGET),
                      avx512bw_shape},
    year_loop_version{"avx2", whole_years_days_avx2, features_of(YEAR_LOOP_AVX2_TARGET),
                      avx2_shape},
#endif
    year_loop_version{"lanes", whole_years_days_lanes, 0, lanes_shape},
    year_loop_version{"plain", whole_years_days_plain, 0, {}},
};

// have: a processor's features; returns the first version that needs no
// other.
NOT_PROFILED constexpr const year_loop_version& choose_year_loop(cpu_features have)
{
    for (const year_loop_version& version : year_loop_versions) {
        if ((version.needs & ~have) == 0) {
            return version;
        }
    }
    return year_loop_versions.back();
}

// The lanes loop needs nothing, so calendar never runs the plain loop
// after it: that is the reference that the tests and the benchmark measure
// the others against.
static_assert(choose_year_loop(0).days == whole_years_days_lanes);

// Whether this processor runs the version.
NOT_PROFILED inline bool runs_here(const year_loop_version& version)
{
    return (version.needs & ~this_processor()) == 0;
}
