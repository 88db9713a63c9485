// calendar driven live, on a (pseudo-)terminal and through pipes: the prompt
// must show before the program waits for input, and a query typed then must
// be answered.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model.h"
#include "run_program.h"

namespace {

using std::chrono::steady_clock;

constexpr std::chrono::seconds deadline{20};

// Reads from the terminal into seen until it holds needle or the deadline
// passes; returns whether needle was seen.
bool read_until(int terminal, std::string& seen, const std::string& needle,
                steady_clock::time_point stop_at)
{
    char buffer[4096];
    while (seen.find(needle) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(stop_at - steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{terminal, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0) {
            return false;  // the program is gone
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// The terminal turns each newline the program writes into CR LF.
std::string as_on_terminal(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return shown;
}

// Waits for the program to end, killing it at the deadline; returns its
// wait status.
int wait_for(pid_t pid, steady_clock::time_point stop_at)
{
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (steady_clock::now() > stop_at) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        ::usleep(1000);
    }
    return status;
}

}  // namespace

TEST(CalendarTerminal, PromptShowsBeforeTypingAndAQueryIsAnswered)
{
    const scratch_dir dir;
    const std::filesystem::path program = CALENDAR_PATH;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    const auto stop_at = steady_clock::now() + deadline;
    std::string seen;

    // Nothing has been typed yet: the prompt is already there.
    EXPECT_TRUE(read_until(terminal, seen, expected_prompt, stop_at)) << seen;
    seen.clear();

    const std::string query = "2018 7\n";
    ASSERT_EQ(::write(terminal, query.data(), query.size()), static_cast<ssize_t>(query.size()));
    EXPECT_TRUE(read_until(terminal, seen,
                           as_on_terminal(expected_month(2018, 7)) + expected_prompt, stop_at))
        << seen;

    const std::string quit = "0 0\n";
    ASSERT_EQ(::write(terminal, quit.data(), quit.size()), static_cast<ssize_t>(quit.size()));
    const int status = wait_for(pid, stop_at);
    ::close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A pipe gets no help from terminal line buffering: the prompt must still
// arrive before the program waits, for a program that drives calendar.
TEST(CalendarPipes, PromptArrivesBeforeTheProgramWaits)
{
    const scratch_dir dir;
    const std::filesystem::path program = CALENDAR_PATH;
    int to_program[2];
    int from_program[2];
    ASSERT_EQ(::pipe(to_program), 0);
    ASSERT_EQ(::pipe(from_program), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) == 0 && ::dup2(to_program[0], STDIN_FILENO) >= 0 &&
            ::dup2(from_program[1], STDOUT_FILENO) >= 0) {
            ::close(to_program[1]);
            ::close(from_program[0]);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(to_program[0]);
    ::close(from_program[1]);
    const auto stop_at = steady_clock::now() + deadline;
    std::string seen;

    EXPECT_TRUE(read_until(from_program[0], seen, expected_prompt, stop_at)) << seen;
    seen.clear();
    const std::string query = "2016 10\n";
    ASSERT_EQ(::write(to_program[1], query.data(), query.size()),
              static_cast<ssize_t>(query.size()));
    EXPECT_TRUE(
        read_until(from_program[0], seen, expected_month(2016, 10) + expected_prompt, stop_at))
        << seen;

    ::close(to_program[1]);  // the end of input ends it
    const int status = wait_for(pid, stop_at);
    ::close(from_program[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
