// calendar on Windows with inputs longer than its reader's 64 KiB buffer,
// from a file, against the session model with CR LF: a Ctrl-Z in the
// first buffer's worth ends the input for good, though queries follow it
// for more than another buffer's worth; and 12,000 queries cross several
// refills and translate many whole output buffers.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"
#include "same_bytes.h"
#include "session_model.h"

namespace {

program_run run_calendar(const std::string& input)
{
    const scratch_dir dir;
    return run_program(CALENDAR_PATH, input, dir.path());
}

}  // namespace

TEST(CalendarLongInput, ACtrlZEndsItForGood)
{
    std::string input = "2018 7\n\x1a";
    while (input.size() < (std::size_t{1} << 17)) {
        input += "2016 10\n";
    }
    const program_run run = run_calendar(input);
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_TRUE(same_bytes(run.output, as_written(expected_session("2018 7\n", false).output)));
}

TEST(CalendarLongInput, QueriesAcrossRefillsAndOutputBuffers)
{
    std::string input;
    for (int i = 0; i < 12000; ++i) {
        input += std::to_string((i * 7919) % 9999 + 1) + " " + std::to_string(i % 14) + "\n";
    }
    const program_run run = run_calendar(input);
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_TRUE(same_bytes(run.output, as_written(expected_session(input, false).output)));
}
