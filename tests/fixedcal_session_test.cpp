// The real fixedcal program: its whole output, whatever its input.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>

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
    const scratch_dir dir;
    const owned_fd full = open_fd("/dev/full", O_WRONLY);
    const program_run run = run_program(
        {.argv = program_command(FIXEDCAL_PATH), .workdir = dir.path(), .output_fd = full.get()});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, std::string("fixedcal: write error: ") + std::strerror(ENOSPC) + "\n");
}
