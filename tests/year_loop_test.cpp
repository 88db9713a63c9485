// calendar's year loops against the plain sum of leap_check, one year at a
// time, and against the closed formula: each version, the plain loop
// among them, a test of its own for each check; the choice among them,
// and the processor features it is made from.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "arith.h"
#include "case_name.h"
#include "closed_form.h"
#include "stride.h"
#include "year_lanes.h"
#include "year_loop.h"

namespace {

constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();

// The plain sum: each year of first..last by leap_check, 366 or 365 days.
std::int64_t plain_days(std::int64_t first, std::int64_t last)
{
    std::int64_t days = 0;
    for (std::int64_t y = first; y <= last; ++y) {
        days +=
            leap_check(static_cast<std::int32_t>(y)) == 1 ? days_in_leap_year : days_in_common_year;
    }
    return days;
}

// The days of any years first..last by formula, negative years too: 365
// each, and a leap day for each multiple of 4 but of 100, and of 400,
// counted by floor division. Cheap enough for every chunk of the 32-bit
// years, where the plain sum would take as long as the loop under test.
std::int64_t formula_days(std::int64_t first, std::int64_t last)
{
    const auto multiples_up_to = [](std::int64_t year, std::int64_t of) {
        return year >= 0 ? year / of : -((-year + of - 1) / of);
    };
    const auto leap_years_up_to = [&](std::int64_t year) {
        return multiples_up_to(year, 4) - multiples_up_to(year, 100) + multiples_up_to(year, 400);
    };
    if (last < first) {
        return 0;
    }
    return (last - first + 1) * days_in_common_year + leap_years_up_to(last) -
           leap_years_up_to(first - 1);
}

// What a loop's answer for first..last is wrong against, or "" when it is
// right.
std::string disagreement(const year_loop_version& loop, std::int64_t first, std::int64_t last,
                         std::int64_t expected)
{
    const std::int64_t days =
        loop.days(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
    if (days == expected) {
        return "";
    }
    return std::string(loop.name) + " " + std::to_string(first) + ".." + std::to_string(last) +
           ": " + std::to_string(days) + " days, expected " + std::to_string(expected);
}

// The loop's answer for each range, against the plain sum; "" when all are
// right, else the first that is not.
std::string disagreements(const year_loop_version& loop,
                          const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges)
{
    for (const auto& [first, last] : ranges) {
        if (std::string wrong = disagreement(loop, first, last, plain_days(first, last));
            !wrong.empty()) {
            return wrong;
        }
    }
    return "";
}

}  // namespace

// A version, as GoogleTest shows a test's parameter: by its name.
void PrintTo(const year_loop_version& version, std::ostream* out)
{
    *out << version.name;
}

namespace {

// Each version of the year loop that this build has is a test of its own
// for each check below, named after it; one that this processor does not
// run is skipped, saying so.
class YearLoop : public testing::TestWithParam<year_loop_version> {
protected:
    void SetUp() override
    {
        if (!runs_here(GetParam())) {
            GTEST_SKIP() << "this processor lacks what " << GetParam().name << " needs";
        }
    }
    const year_loop_version& loop() const { return GetParam(); }
};

// A feature's own bit, without those it implies.
[[maybe_unused]] cpu_features feature(std::string_view name)
{
    cpu_features found = 0;
    for (std::size_t bit = 0; bit < known_cpu_features.size(); ++bit) {
        found |= known_cpu_features[bit].name == name ? cpu_features{1} << bit : 0;
    }
    return found;
}

}  // namespace

// Every 64-year chunk of the 32-bit years, aligned on a multiple of 64,
// by itself (every stride-th one, where the checks take a sample); with
// every chunk, also the ranges from the smallest year up to the end of a
// chunk now and then, and up to the largest year.
TEST_P(YearLoop, EveryAligned64YearChunkAndTheWholeRange)
{
    if (loop().years_per_turn() == 0) {
        GTEST_SKIP() << loop().name << " is the reference that the others are checked against, "
                     << "and its blocks and long ranges are checked below: "
                     << "here its ranges alone would take minutes";
    }
    constexpr std::int64_t chunk = 64;
    constexpr std::int64_t checkpoint = std::int64_t{1} << 24;  // chunks between long ranges
    const std::int64_t stride = check_stride();
    std::int64_t total = 0;
    for (std::int64_t k = 0; k < (std::int64_t{1} << 32) / chunk; k += stride) {
        const std::int64_t first = int32_min + k * chunk;
        const std::int64_t last = first + chunk - 1;
        const std::int64_t expected = formula_days(first, last);
        total += expected;
        const bool long_range_due = stride == 1 && ((k + 1) % checkpoint == 0 || last == int32_max);
        std::string wrong = disagreement(loop(), first, last, expected);
        if (wrong.empty() && long_range_due) {
            wrong = disagreement(loop(), int32_min, last, total);
        }
        ASSERT_EQ(wrong, "");
    }
}

// Ranges of every length 0..300 starting at every year of the 400-year
// cycle (from a random multiple of 400), so every part vector and every
// turn's end meets every remainder mod 16 and 25.
TEST_P(YearLoop, EveryShortLengthAtEveryAlignment)
{
    constexpr std::int64_t cycle = 400;
    constexpr std::int64_t longest = 300;
    std::mt19937_64 random(20181007);
    std::uniform_int_distribution<std::int64_t> cycles(int32_min / cycle + 1,
                                                       (int32_max - 2 * cycle) / cycle);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (std::int64_t length = 0; length <= longest; ++length) {
        for (std::int64_t offset = 0; offset < cycle; ++offset) {
            const std::int64_t first = cycles(random) * cycle + offset;
            ranges.emplace_back(first, first + length - 1);
        }
    }
    EXPECT_EQ(disagreements(loop(), ranges), "");
}

// Ranges that touch the smallest or the largest 32-bit year, or end at the
// years 0, 1 and 2 around which the program's own ranges begin; empty
// ranges count nothing.
TEST_P(YearLoop, RangesAtTheEndsAndAroundYear1)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const std::int64_t length : {1, 2, 63, 64, 65, 255, 256, 257, 1000, 100003}) {
        ranges.emplace_back(int32_min, int32_min + length - 1);
        ranges.emplace_back(int32_max - length + 1, int32_max);
    }
    for (const std::int64_t last : {0, 1, 2}) {
        for (const std::int64_t first : {-100000, -401, -1, 0, 1, 2}) {
            ranges.emplace_back(first, last);  // empty where first > last
        }
    }
    ranges.emplace_back(int32_max, int32_min);
    ranges.emplace_back(1, 0);
    EXPECT_EQ(disagreements(loop(), ranges), "");
}

// Ranges as long as a byte counter's worth of turns, give or take, at the
// loop's stride (its years per turn): a lane whose years are multiples of
// 16 holds a leap year at every turn, so a counter kept one turn too long
// wraps round to 0.
TEST_P(YearLoop, RangesAtTheEdgesOfTheByteCounters)
{
    constexpr std::int64_t counter_turns = year_lanes::turns_per_count;
    const std::int64_t stride = loop().years_per_turn();
    if (stride == 0) {
        GTEST_SKIP() << loop().name << " has no byte counters";
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const std::int64_t turns : {counter_turns, counter_turns + 1, 2 * counter_turns}) {
        for (const std::int64_t extra :
             {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{16},
              std::int64_t{17}, stride / 2 - 1, stride - 1, stride, stride + 1, 2 * stride - 1}) {
            for (const std::int64_t first : {1, 400, 1601, -12345, 2000000000}) {
                ranges.emplace_back(first, first + turns * stride + extra - 1);
            }
        }
    }
    EXPECT_EQ(disagreements(loop(), ranges), "");
}

// Long ranges from year 1, as the far years' queries sum them, against the
// closed formula: up to the last year whose count fits 32 bits (a block of
// 2^23 years of 366 days would not), past 2^23 years, and up to the
// largest year (which takes minutes under an emulator, so only where the
// checks take everything).
TEST_P(YearLoop, LongRangesFromYear1)
{
    constexpr std::int64_t last_fitting_32_bits = 5879610;
    constexpr std::int64_t past_2_23 = (std::int64_t{1} << 23) + 12345;
    for (const std::int64_t last : {last_fitting_32_bits, past_2_23, int32_max}) {
        if (last == int32_max && !checks_everything()) {
            continue;
        }
        EXPECT_EQ(disagreement(loop(), 1, last, closed_form_days(last)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, YearLoop, testing::ValuesIn(year_loop_versions),
                         case_name<year_loop_version>);

// The plain loop sums 2^20 years at a time in 32 bits: the days are exact
// on either side of the first blocks' ends.
TEST(PlainYearLoop, AcrossItsBlocks)
{
    constexpr std::int64_t block = 1 << 20;
    for (const std::int64_t last : {block - 1, block, block + 1, 2 * block, 2 * block + 1}) {
        EXPECT_EQ(whole_years_days_plain(1, static_cast<std::int32_t>(last)),
                  closed_form_days(last))
            << last;
    }
}

// calendar runs the widest version that the processor's features allow,
// and no version whose instructions it lacks: asked here of feature sets
// that no emulator in the tests offers (AVX-512F without BW, as on Knights
// Landing; AVX2 reported without AVX), and of a processor with nothing
// beyond the target's baseline, which runs the lanes body only where the
// baseline has vectors, and the plain loop elsewhere.
TEST(YearLoopChoice, IsTheWidestTheFeaturesAllow)
{
    struct choice {
        const char* what;
        cpu_features have;
        const char* expected;
    };
#if defined(__x86_64__) || defined(__i386__)
    const cpu_features avx512 = features_of("avx512f,avx512bw,popcnt");
#if defined(__x86_64__)
    const char* const sse2 = "lanes";  // the baseline: SSE2 is x86-64's
#else
    const char* const sse2 = "sse2";
#endif
    const choice cases[] = {
        {"AVX-512F, BW and POPCNT", avx512, "avx512bw"},
        {"AVX-512F without BW", avx512 & ~feature("avx512bw"), "avx2"},
        {"AVX-512 without POPCNT", avx512 & ~feature("popcnt"), "avx2"},
        {"AVX2 and AVX", features_of("avx2"), "avx2"},
        {"AVX2 without AVX", features_of("avx2") & ~feature("avx"), sse2},
        {"AVX without AVX2", features_of("avx"), sse2},
        {"SSE2 only", features_of("sse2"), sse2},
#if defined(__x86_64__)
        {"nothing reported", 0, "lanes"},
#else
        {"no SSE2 (a Pentium III)", 0, "plain"},
#endif
    };
#elif defined(__arm__) && !defined(__SOFTFP__)
    const choice cases[] = {
        {"NEON", features_of("neon"), "neon"},
        {"no NEON (VFPv3-D16 alone)", 0, "plain"},
    };
#elif defined(__arm__)
    const choice cases[] = {
        {"NEON, which a soft-float ABI leaves unused", features_of("neon"), "plain"},
        {"no NEON (an ARMv5TE)", 0, "plain"},
    };
#elif defined(__s390x__)
    const choice cases[] = {
        {"the vector facility", features_of("vx"), "z13"},
        {"no vector facility (a z196)", 0, "plain"},
    };
#else
    const choice cases[] = {
        {"the baseline", 0, lanes_beat_plain ? "lanes" : "plain"},
    };
#endif
    for (const choice& c : cases) {
        EXPECT_EQ(std::string(choose_year_loop(c.have).name), c.expected) << c.what;
    }
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Proofs that the compiler takes a feature to imply another: each function
// is compiled for the first feature alone and uses an instruction of the
// second, which the compiler refuses unless the first implies it.
// Never called: the test runs on processors without these features. (On
// x86-64, SSE2 is the baseline, so there the first proves nothing more.)
[[gnu::target("avx")]] void avx_has_sse2(void* values)
{
    auto* vector = static_cast<__m128i*>(values);
    _mm_storeu_si128(vector, _mm_add_epi64(_mm_loadu_si128(vector), _mm_loadu_si128(vector)));
}

[[gnu::target("avx2")]] void avx2_has_avx(void* values)
{
    auto* doubles = static_cast<double*>(values);
    _mm256_storeu_pd(doubles, _mm256_add_pd(_mm256_loadu_pd(doubles), _mm256_loadu_pd(doubles)));
}

[[gnu::target("avx512f")]] void avx512f_has_avx2(void* values)
{
    auto* vector = static_cast<__m256i*>(values);
    _mm256_storeu_si256(vector,
                        _mm256_add_epi64(_mm256_loadu_si256(vector), _mm256_loadu_si256(vector)));
}

[[gnu::target("avx512bw")]] void avx512bw_has_avx512f(void* values)
{
    _mm512_storeu_si512(values,
                        _mm512_add_epi64(_mm512_loadu_si512(values), _mm512_loadu_si512(values)));
}

struct implication {
    std::string_view feature;
    std::string_view implies;
    void (*proof)(void*);
};
const implication proven[] = {
    {"avx", "sse2", avx_has_sse2},
    {"avx2", "avx", avx2_has_avx},
    {"avx512f", "avx2", avx512f_has_avx2},
    {"avx512bw", "avx512f", avx512bw_has_avx512f},
};

}  // namespace
#endif

// The features that each feature implies, which a version's needs take in
// (a version that names AVX-512F may hold AVX2 and AVX instructions too),
// are those that the compiler takes it to: each has its proof above, which
// compiles only where the compiler agrees, and each proof stands for one.
TEST(CpuFeatures, EachImpliesWhatTheCompilerTakesItTo)
{
#if defined(__x86_64__) || defined(__i386__)
    for (const cpu_feature& f : known_cpu_features) {
        if (f.implies.empty()) {
            continue;
        }
        const auto proof = std::find_if(std::begin(proven), std::end(proven), [&f](const auto& p) {
            return p.feature == f.name && p.implies == f.implies;
        });
        EXPECT_TRUE(proof != std::end(proven))
            << f.name << " implies " << f.implies << ", which no proof shows";
    }
    for (const implication& p : proven) {
        EXPECT_EQ(features_of(p.feature) & feature(p.implies), feature(p.implies))
            << p.feature << " does not take in " << p.implies;
    }
#else
    GTEST_SKIP() << "only x86's features imply others";
#endif
}

// The features that calendar reads are those that the kernel reports for
// this processor, name by name (the flags line of /proc/cpuinfo), so that
// a feature read under another's name or bit shows where the two differ.
// Only on x86-64 Linux, natively: an emulator's processor is not the one
// that the kernel describes, and the other targets' tests all run under
// one. (The runs under qemu's processor models show the others' reading:
// calendar's profile names the version that each model allows.)
TEST(CpuFeatures, AsTheKernelReportsThem)
{
#if defined(__x86_64__) && defined(__linux__)
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string flags;
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("flags", 0) == 0) {
            flags = line.substr(line.find(':') + 1) + " ";
            break;
        }
    }
    if (flags.empty()) {
        GTEST_SKIP() << "/proc/cpuinfo has no flags line";
    }
    const cpu_features have = this_processor();
    for (std::size_t bit = 0; bit < known_cpu_features.size(); ++bit) {
        const std::string name(known_cpu_features[bit].name);
        const bool reported = flags.find(" " + name + " ") != std::string::npos;
        EXPECT_EQ((have >> bit & 1) != 0, reported) << name;
    }
#else
    GTEST_SKIP() << "compared on x86-64 Linux only, where the tests run natively";
#endif
}
