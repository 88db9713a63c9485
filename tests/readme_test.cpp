// What the README shows and says, against what is so. Its example sessions
// are what the programs write: each block that starts with a command line
// running calendar or fixedcal from the build folder shows a session as a
// UTF-8 terminal shows it, the input typed after each prompt. The program
// is run on that input and its output converted by iconv, as the README
// says to, and the two compared. And the packages that it installs are
// the project's.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout.h"
#include "model.h"
#include "posix_process.h"
#include "same_bytes.h"

namespace {

// A session the README shows: the command line's program, the lines under
// it.
struct shown_session {
    std::string program;
    std::vector<std::string> lines;
};

std::vector<shown_session> sessions_in(const std::string& readme)
{
    const std::string command = "$ build/default/";
    std::vector<shown_session> sessions;
    std::istringstream text(readme);
    bool in_block = false;
    bool first_line = false;
    bool in_session = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("```", 0) == 0) {
            in_block = !in_block;
            first_line = in_block;
            in_session = false;
        } else if (in_session) {
            sessions.back().lines.push_back(line);
        } else if (first_line && line.rfind(command, 0) == 0) {
            sessions.push_back({line.substr(line.rfind('/') + 1), {}});
            in_session = true;
        } else {
            first_line = false;
        }
    }
    return sessions;
}

// Bytes converted from CP949 to UTF-8 by iconv.
std::string as_utf8(const std::string& cp949)
{
    const scratch_dir dir;
    const program_run run = run_program(
        {.argv = {"iconv", "-f", "CP949", "-t", "UTF-8"}, .workdir = dir.path(), .input = cp949});
    EXPECT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS) << run.errors;
    return run.output;
}

}  // namespace

TEST(Readme, ExampleSessionsAreWhatTheProgramsWrite)
{
    const std::map<std::string, std::filesystem::path> programs = {{"calendar", CALENDAR_PATH},
                                                                   {"fixedcal", FIXEDCAL_PATH}};
    const std::string prompt_shown = as_utf8(std::string(prompt));
    std::map<std::string, int> shown;
    for (const shown_session& session : sessions_in(read_file(README_PATH))) {
        SCOPED_TRACE(session.program);
        ASSERT_EQ(programs.count(session.program), 1U);
        ++shown[session.program];
        // A line that starts with the prompt holds the input typed after it;
        // the program writes the prompt alone, and no newline after it.
        std::string input;
        std::string expected;
        for (const std::string& line : session.lines) {
            if (line.rfind(prompt_shown, 0) == 0) {
                expected += prompt_shown;
                input += line.substr(prompt_shown.size()) + "\n";
            } else {
                expected += line + "\n";
            }
        }
        const scratch_dir dir;
        const program_run run = run_program(programs.at(session.program), input, dir.path());
        ASSERT_EQ(run.stopped, "");
        EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
        EXPECT_TRUE(same_bytes(as_utf8(run.output), expected));
    }
    EXPECT_EQ(shown["calendar"], 1);
    EXPECT_EQ(shown["fixedcal"], 1);
}

// The packages that the quick start installs are among those that the
// project lists (.ci/packages), which CI installs: the two lists cannot
// drift apart.
TEST(Readme, QuickStartInstallsListedPackages)
{
    std::istringstream listed_lines(read_file(PACKAGES_PATH));
    std::set<std::string> listed;
    for (std::string line; std::getline(listed_lines, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        if (std::string package; words >> package) {
            listed.insert(package);
        }
    }
    const std::string readme = read_file(README_PATH);
    const std::string install = "apt-get install ";
    const std::size_t at = readme.find(install);
    ASSERT_NE(at, std::string::npos) << "the README installs nothing";
    std::istringstream packages(
        readme.substr(at + install.size(), readme.find('`', at) - at - install.size()));
    int named = 0;
    for (std::string package; packages >> package; ++named) {
        EXPECT_EQ(listed.count(package), 1U) << package << " is not in .ci/packages";
    }
    EXPECT_GT(named, 0);
}
