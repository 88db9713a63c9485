// The real fixedcal program where its output cannot be written. (Its whole
// output is a golden session: tests/golden/fixedcal.*.)
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>

#include "posix_process.h"

TEST(FixedcalSession, LostOutputIsAFailure)
{
    const scratch_dir dir;
    const owned_fd full = open_fd("/dev/full", O_WRONLY);
    const program_run run = run_program(
        {.argv = program_command(FIXEDCAL_PATH), .workdir = dir.path(), .output_fd = full.get()});
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_FAILURE);
    // It names itself by the name it was started under.
    const std::string name = std::filesystem::path(FIXEDCAL_PATH).filename().string();
    EXPECT_EQ(run.errors, name + ": write error: " + std::strerror(ENOSPC) + "\n");
}
