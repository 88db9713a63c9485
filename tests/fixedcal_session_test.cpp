// The real fixedcal program: its whole output, whatever its input.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"

TEST(FixedcalSession, WholeOutputMatchesGoldenFileWhateverTheInput)
{
    const std::filesystem::path golden = GOLDEN_DIR;
    for (const std::string input : {"", "2016 10\n0 0\n", "abc\n"}) {
        SCOPED_TRACE(input);
        const scratch_dir dir;
        const program_run run = run_program(FIXEDCAL_PATH, input, dir.path());
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, read_file(golden / "fixedcal.out"));
    }
}

TEST(FixedcalSession, LostOutputIsAFailure)
{
    const shell_run run = run_shell("timeout 20 '" FIXEDCAL_PATH "' >/dev/full 2>stderr </dev/null");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("write error"), std::string::npos);
}
