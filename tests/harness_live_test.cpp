// The harness's waits on a program that falls silent, on which every live
// test relies: a wait for output that stops short, and a run that never
// ends, each fail once the program has been silent for silence_limit (not
// sooner, and not at some far deadline), saying what it had written.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "answers.h"
#include "live_calendar.h"
#include "posix_process.h"

namespace {

using steady = std::chrono::steady_clock;

// However busy the machine, a program blocked on a read is found silent
// within this long.
constexpr auto found_within = 4 * silence_limit;

}  // namespace

TEST(HarnessWaits, AnOutputThatStopsShortFailsOnceSilent)
{
    live_calendar calendar(CALENDAR_PATH, live_calendar::attached_to::pipes);
    ASSERT_TRUE(calendar.writes(std::string(prompt)));
    calendar.type("2018 7\n");
    // calendar writes the answer and the prompt, then waits for input.
    const std::string answer = answer_to(2018, 7) + std::string(prompt);
    const auto start = steady::now();
    const testing::AssertionResult result = calendar.writes(answer + "more");
    const auto waited = steady::now() - start;
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("fell silent"), std::string::npos)
        << result.message();
    EXPECT_GE(waited, silence_limit);
    EXPECT_LT(waited, found_within);
}

TEST(HarnessWaits, ARunThatNeverEndsIsStoppedOnceSilent)
{
    // Its input never ends: the test holds the pipe's other end open.
    owned_pipe feed = open_pipe();
    const scratch_dir dir;
    const auto start = steady::now();
    const program_run run = run_program({.argv = program_command(CALENDAR_PATH),
                                         .workdir = dir.path(),
                                         .input_fd = feed.read_end.get()});
    const auto waited = steady::now() - start;
    EXPECT_NE(run.stopped.find("of silence"), std::string::npos) << run.stopped;
    EXPECT_NE(run.stopped.find("having written " + std::to_string(prompt.size()) + " bytes"),
              std::string::npos)
        << run.stopped;
    EXPECT_GE(waited, silence_limit);
    EXPECT_LT(waited, found_within);
}
