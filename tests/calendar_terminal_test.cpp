// calendar driven live, on a (pseudo-)terminal and through pipes: the prompt
// must show before the program waits for input, and a query typed then must
// be answered.
#include <chrono>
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

constexpr std::chrono::seconds deadline{20};

// The terminal turns each newline the program writes into CR LF.
std::string as_on_terminal(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return shown;
}

// Waits for the program to end; a hang fails the test. Returns whether it
// exited with the given code.
bool exits_with(pid_t pid, int code, deadline_clock::time_point stop_at)
{
    int status = 0;
    if (!wait_until(pid, status, stop_at)) {
        ADD_FAILURE() << "the program did not end";
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Whether the terminal or pipe showed text before the deadline.
bool shows(int fd, std::string& seen, const std::string& text, deadline_clock::time_point stop_at)
{
    return read_until(fd, seen, text, stop_at) == read_end::found;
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
    const auto stop_at = deadline_clock::now() + deadline;
    std::string seen;

    // Nothing has been typed yet: the prompt is already there.
    EXPECT_TRUE(shows(terminal, seen, expected_prompt, stop_at)) << seen;
    seen.clear();

    const std::string query = "2018 7\n";
    ASSERT_EQ(::write(terminal, query.data(), query.size()), static_cast<ssize_t>(query.size()));
    EXPECT_TRUE(
        shows(terminal, seen, as_on_terminal(expected_month(2018, 7)) + expected_prompt, stop_at))
        << seen;

    const std::string quit = "0 0\n";
    ASSERT_EQ(::write(terminal, quit.data(), quit.size()), static_cast<ssize_t>(quit.size()));
    EXPECT_TRUE(exits_with(pid, 0, stop_at));
    ::close(terminal);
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
    bool shows(const std::string& text) { return ::shows(output_, seen_, text, stop_at_); }
    void end_input()
    {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }
    bool exits_with(int code) { return ::exits_with(pid_, code, stop_at_); }
    bool running() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // Whether nothing more arrives within the given time (what does is kept).
    bool quiet_for(std::chrono::milliseconds time)
    {
        pollfd watch{output_, POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(time.count())) <= 0) {
            return true;
        }
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got > 0) {
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
        return got == 0;  // only the end of the output
    }
    std::string& seen() { return seen_; }
    // Everything it wrote, once it has closed its output.
    const std::string& all_output()
    {
        read_until(output_, seen_, "", stop_at_);
        return seen_;
    }

private:
    scratch_dir dir_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string seen_;
    deadline_clock::time_point stop_at_ = deadline_clock::now() + deadline;
};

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
    EXPECT_TRUE(calendar.exits_with(0));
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
    EXPECT_TRUE(calendar.exits_with(0));
    EXPECT_EQ(calendar.all_output(), expected_prompt);
}

// A program that drives calendar line by line gets each line's whole answer,
// and the next prompt, before it sends the next line, and nothing more; the
// same lines sent all at once give the same bytes.
TEST(CalendarPipes, EachLineIsAnsweredBeforeTheNextIsSent)
{
    const std::string& P = expected_prompt;
    const struct {
        const char* line;
        std::string answer;
    } steps[] = {
        {"2018 7\n", expected_month(2018, 7) + P},
        {"2016 10 2015 2\n", expected_month(2016, 10) + P + expected_month(2015, 2) + P},
        {"2024\n", ""},  // half a query: it waits for the month
        {"2\n", expected_month(2024, 2) + P},
        {"abc 1 1\n", P},  // the unreadable line is dropped
    };
    constexpr std::chrono::milliseconds settle{150};
    piped_calendar calendar;
    ASSERT_TRUE(calendar.shows(P));
    std::string input;
    std::string output = P;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        calendar.seen().clear();
        calendar.type(step.line);
        EXPECT_TRUE(step.answer.empty() || calendar.shows(step.answer)) << calendar.seen();
        EXPECT_TRUE(calendar.quiet_for(settle));
        EXPECT_EQ(calendar.seen(), step.answer);
        input += step.line;
        output += step.answer;
    }
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.exits_with(0));

    const scratch_dir dir;
    const program_run at_once = run_program(CALENDAR_PATH, input + "0 0\n", dir.path());
    ASSERT_FALSE(at_once.timed_out);
    EXPECT_EQ(at_once.exit_status, 0);
    EXPECT_EQ(at_once.output, output);
}
