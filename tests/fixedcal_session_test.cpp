// The real fixedcal program: its whole output, whatever its input.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <sys/wait.h>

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
    const std::string command = "cd '" + dir.path().string() +
                                "' && timeout 20 '" FIXEDCAL_PATH
                                "' >/dev/full 2>stderr </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read_file(dir.path() / "stderr").find("write error"), std::string::npos);
}
