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

// The processor features that a version may need, each named as the
// kernel lists it in /proc/cpuinfo (on x86 also its name for a target
// attribute and for __builtin_cpu_supports), with the one that the
// compiler takes it to imply (and may use where it is named). A feature's
// bit in a cpu_features set is its place in this list. Only the target's
// own: each processor family has its vector unit under its own name.
#if defined(__x86_64__) || defined(__i386__)
#define CALENDAR_CPU_FEATURES(X) \
    X(sse2, "")                  \
    X(avx, "sse2")               \
    X(avx2, "avx")               \
    X(avx512f, "avx2")           \
    X(avx512bw, "avx512f")       \
    X(popcnt, "")
#elif defined(__arm__)
// Advanced SIMD, which ARMv7 leaves optional.
#define CALENDAR_CPU_FEATURES(X) X(neon, "")
#elif defined(__s390x__)
// The vector facility, from the z13 on.
#define CALENDAR_CPU_FEATURES(X) X(vx, "")
#else
#define CALENDAR_CPU_FEATURES(X)
#endif

using cpu_features = std::uint32_t;

struct cpu_feature {
    std::string_view name;
    std::string_view implies;
};

#define CALENDAR_CPU_FEATURE_COUNT(name, implied) +1
#define CALENDAR_CPU_FEATURE_ROW(name, implied) cpu_feature{#name, implied},
inline constexpr std::array<cpu_feature, 0 CALENDAR_CPU_FEATURES(CALENDAR_CPU_FEATURE_COUNT)>
    known_cpu_features = {CALENDAR_CPU_FEATURES(CALENDAR_CPU_FEATURE_ROW)};
#undef CALENDAR_CPU_FEATURE_ROW
#undef CALENDAR_CPU_FEATURE_COUNT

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

// The features of this processor that its operating system lets a program
// use (a vector unit whose registers it saves): on x86 from the bits that
// the compiler's run-time support reads at start-up, on Linux elsewhere
// from the hardware capabilities that the kernel hands the program. One
// file a platform (processor_*.cpp); none where the build knows no way to
// ask.
NOT_PROFILED cpu_features this_processor();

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
// (SSE2, NEON, the z13's, AltiVec), four a turn.
inline constexpr year_loop_shape lanes_shape{16, 4};
YEAR_LOOP std::int64_t whole_years_days_lanes(std::int32_t first, std::int32_t last);

#if defined(__x86_64__) || defined(__i386__)
// In intrinsics (year_kernels.cpp): AVX-512 vectors, whose compares give
// masks that POPCNT counts. The wider versions' rows a turn differ on
// 32-bit x86, which has 8 vector registers where x86-64 has 16 or 32: the
// fastest there by the far year's time (doc/performance.md, "32-bit x86").
#define YEAR_LOOP_AVX512BW_TARGET "avx512f,avx512bw,popcnt"
#if defined(__x86_64__)
inline constexpr year_loop_shape avx512bw_shape{64, 4};
#else
inline constexpr year_loop_shape avx512bw_shape{64, 3};
#endif
YEAR_LOOP std::int64_t whole_years_days_avx512bw(std::int32_t first, std::int32_t last);

// The lanes body in AVX2 vectors.
#define YEAR_LOOP_AVX2_TARGET "avx2"
#if defined(__x86_64__)
inline constexpr year_loop_shape avx2_shape{32, 4};
#else
inline constexpr year_loop_shape avx2_shape{32, 3};
#endif
YEAR_LOOP std::int64_t whole_years_days_avx2(std::int32_t first, std::int32_t last);
#endif

#if defined(__i386__)
// The lanes body in SSE2 vectors, which the target's baseline (Debian's
// i686) lacks: every x86 processor of the last twenty years has them.
// Eight rows a turn: more than the registers hold, yet the fastest of the
// shapes tried, 1 to 16 rows (doc/performance.md, "32-bit x86").
#define YEAR_LOOP_SSE2_TARGET "sse2"
inline constexpr year_loop_shape sse2_shape{16, 8};
YEAR_LOOP std::int64_t whole_years_days_sse2(std::int32_t first, std::int32_t last);
#endif

#if defined(__arm__) && !defined(__SOFTFP__)
// The lanes body in NEON vectors, which the target's baseline (Debian's
// armhf: ARMv7 with VFPv3-D16) lacks: ARMv7 boards from the Cortex-A8 on
// have them. Not under a soft-float ABI (Debian's armel), where the
// compiler uses no vector register and the body, scalar, takes 1.6 times
// the plain loop's time (bench/versions, under qemu).
#define YEAR_LOOP_NEON_TARGET "fpu=neon"
YEAR_LOOP std::int64_t whole_years_days_neon(std::int32_t first, std::int32_t last);
#endif

#if defined(__s390x__)
// The lanes body in the z13's vectors, which the target's baseline
// (Debian's z196) lacks; built from a file of its own
// (year_lanes_z13.cpp), as g++ inlines nothing into a function whose
// target attribute names another processor level there.
YEAR_LOOP std::int64_t whole_years_days_z13(std::int32_t first, std::int32_t last);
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

// Whether the lanes body beats the plain loop on the target's baseline,
// which has a vector unit that the compiler builds it for: so on Debian's
// x86-64 and arm64, where it takes 7% and 12 to 23% (under qemu) of the
// plain loop's time. On a baseline without one (Debian's i686, armhf,
// s390x), the body becomes byte arithmetic in general registers, which
// takes longer than the plain loop (doc/performance.md, "Without a vector
// unit"): there the plain loop comes before it, and so it does on a
// target added later until its figures say otherwise. Told by the target
// alone, never by the flags of a file, so that every file sees the same
// list of versions.
#if defined(__x86_64__) || defined(__aarch64__)
inline constexpr bool lanes_beat_plain = true;
#else
inline constexpr bool lanes_beat_plain = false;
#endif

inline constexpr year_loop_version lanes_version{"lanes", whole_years_days_lanes, 0, lanes_shape};
inline constexpr year_loop_version plain_version{"plain", whole_years_days_plain, 0, {}};

// Every version of this build, in calendar's order of preference: the
// widest vectors first, then the baseline's two.
inline constexpr std::array year_loop_versions = {
#if defined(__x86_64__) || defined(__i386__)
    year_loop_version{"avx512bw", whole_years_days_avx512bw, features_of(YEAR_LOOP_AVX512BW_TARGET),
                      avx512bw_shape},
    year_loop_version{"avx2", whole_years_days_avx2, features_of(YEAR_LOOP_AVX2_TARGET),
                      avx2_shape},
#endif
#if defined(__i386__)
    year_loop_version{"sse2", whole_years_days_sse2, features_of(YEAR_LOOP_SSE2_TARGET),
                      sse2_shape},
#endif
#if defined(YEAR_LOOP_NEON_TARGET)
    year_loop_version{"neon", whole_years_days_neon, features_of("neon"), lanes_shape},
#endif
#if defined(__s390x__)
    year_loop_version{"z13", whole_years_days_z13, features_of("vx"), lanes_shape},
#endif
    lanes_beat_plain ? lanes_version : plain_version,
    lanes_beat_plain ? plain_version : lanes_version,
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

// Whether this processor runs the version.
NOT_PROFILED inline bool runs_here(const year_loop_version& version)
{
    return (version.needs & ~this_processor()) == 0;
}
