// The real fixedcal program: its whole output, whatever its input.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>

#include "run_program.h"
#include "same_bytes.h"

TEST(FixedcalSession, WholeOutputMatchesGoldenFileWhateverTheInput)
{
    const std::filesystem::path golden = GOLDEN_DIR;
    for (const std::string input : {"", "2016 10\n0 0\n", "abc\n"}) {
        SCOPED_TRACE(input);
        const scratch_dir dir;
        const program_run run = run_program(FIXEDCAL_PATH, input, dir.path());
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
        EXPECT_TRUE(same_bytes(run.output, read_file(golden / "fixedcal.out")));
    }
}

TEST(FixedcalSession, LostOutputIsAFailure)
{
    const scratch_dir dir;
    const owned_fd full = open_fd("/dev/full", O_WRONLY);
    const program_run run = run_program(
        {.argv = program_command(FIXEDCAL_PATH), .workdir = dir.path(), .output_fd = full.get()});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, EXIT_FAILURE);
    // It names itself by the name it was started under.
    const std::string name = std::filesystem::path(FIXEDCAL_PATH).filename().string();
    EXPECT_EQ(run.errors, name + ": write error: " + std::strerror(ENOSPC) + "\n");
}
