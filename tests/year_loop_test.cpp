// calendar's year loops against the plain sum of leap_check and the closed
// formula: the plain loop, the lanes loop and every kernel that this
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
    std::string names;
    for (const named_loop& loop : loops) {
        names += std::string(names.empty() ? "" : " ") + loop.name;
    }
    testing::Test::RecordProperty("year_loops", names);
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
    EXPECT_EQ(check_long_ranges(loops_here(true)), "");
}
