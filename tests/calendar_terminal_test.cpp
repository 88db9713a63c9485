// calendar driven live, on a (pseudo-)terminal and through pipes: the prompt
// must show before the program waits for input, and a query typed then must
// be answered.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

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

// calendar started with a pipe at each end, in a folder of its own.
class piped_calendar {
public:
    piped_calendar()
    {
        int to_program[2];
        int from_program[2];
        if (::pipe(to_program) != 0 || ::pipe(from_program) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(dir_.path().c_str()) == 0 && ::dup2(to_program[0], STDIN_FILENO) >= 0 &&
                ::dup2(from_program[1], STDOUT_FILENO) >= 0) {
                ::close(to_program[1]);
                ::close(from_program[0]);
                ::execl(CALENDAR_PATH, CALENDAR_PATH, static_cast<char*>(nullptr));
            }
            ::_exit(127);
        }
        ::close(to_program[0]);
        ::close(from_program[1]);
        input_ = to_program[1];
        output_ = from_program[0];
    }
    piped_calendar(const piped_calendar&) = delete;
    piped_calendar& operator=(const piped_calendar&) = delete;
    ~piped_calendar()
    {
        end_input();
        ::close(output_);
    }

    void type(const std::string& text)
    {
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    bool shows(const std::string& text) { return read_until(output_, seen_, text, stop_at_); }
    void end_input()
    {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }
    int status() { return wait_for(pid_, stop_at_); }
    bool running() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string& seen() { return seen_; }
    // Everything it wrote, once it has closed its output.
    const std::string& all_output()
    {
        char buffer[4096];
        for (ssize_t got; (got = ::read(output_, buffer, sizeof buffer)) > 0;) {
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
        return seen_;
    }

private:
    scratch_dir dir_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string seen_;
    steady_clock::time_point stop_at_ = steady_clock::now() + deadline;
};

bool exited_with(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// A pipe gets no help from terminal line buffering: the prompt must still
// arrive before the program waits, for a program that drives calendar.
TEST(CalendarPipes, PromptArrivesBeforeTheProgramWaits)
{
    piped_calendar calendar;
    EXPECT_TRUE(calendar.shows(expected_prompt)) << calendar.seen();
    calendar.seen().clear();
    calendar.type("2016 10\n");
    EXPECT_TRUE(calendar.shows(expected_month(2016, 10) + expected_prompt)) << calendar.seen();
    calendar.end_input();
    EXPECT_TRUE(exited_with(calendar.status(), 0));
}

// A lone 0 and Enter does not end the program: it waits for the month, then
// quits without writing anything more.
TEST(CalendarPipes, ALoneZeroWaitsForTheMonth)
{
    piped_calendar calendar;
    ASSERT_TRUE(calendar.shows(expected_prompt));
    calendar.type("0\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(calendar.running());
    calendar.type("5\n");
    EXPECT_TRUE(exited_with(calendar.status(), 0));
    EXPECT_EQ(calendar.all_output(), expected_prompt);
}
