// calendar's year loops against the plain sum of leap_check and the closed
// formula: the plain loop, the lanes loop and every version that this
// processor runs (the others run under valgrind and qemu in the year-loop
// versions test). The checks themselves need no test library, so that the
// cross builds run them too.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checks.h"
#include "exhaustive.h"

namespace {

// The loops checked (the plain loop when asked), recorded with the test's
// result.
std::vector<named_loop> loops_here(bool with_plain)
{
    const std::vector<named_loop> loops = year_loops_here(with_plain);
    testing::Test::RecordProperty("year_loops", names_of(loops));
    return loops;
}

}  // namespace

// Under the sanitizers, a sample of the chunks and no long ranges. The
// plain loop is left out: its long ranges alone would take seconds.
TEST(YearLoop, EveryAligned64YearChunkAndTheWholeRange)
{
    EXPECT_EQ(check_aligned_chunks(loops_here(false), exhaustive_stride), "");
}

TEST(YearLoop, EveryShortLengthAtEveryAlignment)
{
    EXPECT_EQ(check_short_lengths(loops_here(true)), "");
}

TEST(YearLoop, RangesAtTheEndsAndAroundYear1)
{
    EXPECT_EQ(check_range_ends(loops_here(true)), "");
}

TEST(YearLoop, RangesAtTheEdgesOfTheByteCounters)
{
    EXPECT_EQ(check_counter_edges(loops_here(true)), "");
}

TEST(YearLoop, LongRangesFromYear1)
{
    EXPECT_EQ(check_long_ranges(loops_here(true), true), "");
}

// calendar runs the widest version that the processor's features allow,
// and no version whose instructions it lacks: asked here of feature sets
// that no emulator in the tests offers (AVX-512F without BW, as on Knights
// Landing; AVX2 reported without AVX).
TEST(YearLoop, TheChoiceIsTheWidestTheFeaturesAllow)
{
    constexpr cpu_features avx512 = cpu_avx512f | cpu_avx512bw | cpu_popcnt | cpu_avx2 | cpu_avx;
    const struct {
        const char* what;
        cpu_features have;
        const char* x86_64;  // the version on x86-64; lanes elsewhere
    } cases[] = {
        {"AVX-512F, BW and POPCNT", avx512, "avx512bw"},
        {"AVX-512F without BW", avx512 & ~cpu_avx512bw, "avx2"},
        {"AVX-512 without POPCNT", avx512 & ~cpu_popcnt, "avx2"},
        {"AVX2 and AVX", cpu_avx2 | cpu_avx, "avx2"},
        {"AVX2 without AVX", cpu_avx2, "sse2"},
        {"AVX without AVX2", cpu_avx, "sse2"},
        {"SSE2 only", 0, "sse2"},
    };
    for (const auto& c : cases) {
#if defined(__x86_64__)
        const std::string expected = c.x86_64;
#else
        const std::string expected = "lanes";
#endif
        EXPECT_EQ(choose_year_loop(c.have).name, expected) << c.what;
    }
}
