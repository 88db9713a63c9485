// calendar driven live, on a (pseudo-)terminal and through pipes: the prompt
// must show before the program waits for input, and a query typed then must
// be answered.
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model.h"
#include "run_program.h"

namespace {

constexpr std::chrono::seconds deadline = default_deadline;

// The terminal turns each newline the program writes into CR LF.
std::string as_on_terminal(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return shown;
}

}  // namespace

// calendar running in a folder of its own, typed to and read from as it
// goes: on a pseudo-terminal of its own, or with a pipe at each end. A
// program that a failed test leaves running is killed with the object.
class live_calendar {
public:
    enum class attached_to { terminal, pipes };

    // extra_env: "NAME=value" settings for the program, on pipes only.
    explicit live_calendar(attached_to how, const std::vector<std::string>& extra_env = {})
    {
        if (how == attached_to::pipes) {
            owned_pipe to_program = open_pipe();
            owned_pipe from_program = open_pipe();
            pid_ = start_program(program_command(CALENDAR_PATH), dir_.path(),
                                 to_program.read_end.get(), from_program.write_end.get(),
                                 STDERR_FILENO, extra_env);
            input_ = std::move(to_program.write_end);
            output_ = std::move(from_program.read_end);
            return;
        }
        // Made before the fork, as start_program makes its own.
        const std::string dir = dir_.path().string();
        const std::vector<std::string> command = program_command(CALENDAR_PATH);
        std::vector<char*> argv;
        for (const std::string& word : command) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        int terminal = -1;
        pid_ = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid_ < 0) {
            throw std::runtime_error("forkpty");
        }
        if (pid_ == 0) {
            if (::chdir(dir.c_str()) == 0 && ::signal(SIGPIPE, SIG_DFL) != SIG_ERR) {
                ::execvp(argv[0], argv.data());
            }
            ::_exit(127);
        }
        // Kept from the programs that later tests start.
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
        input_ = owned_fd(terminal);
        output_ = owned_fd(::fcntl(terminal, F_DUPFD_CLOEXEC, 0));
    }
    live_calendar(const live_calendar&) = delete;
    live_calendar& operator=(const live_calendar&) = delete;
    ~live_calendar()
    {
        end_input();
        if (!reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void type(const std::string& text)
    {
        ASSERT_EQ(::write(input_.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }
    // Whether the output showed text before the deadline.
    bool shows(const std::string& text)
    {
        return read_until(output_.get(), seen_, text, stop_at_) == read_end::found;
    }
    void end_input() { input_.close(); }
    // Waits for the program to end; a hang fails the test. Returns whether
    // it exited with the given code.
    bool exits_with(int code)
    {
        int status = 0;
        const bool ended = wait_until(pid_, status, stop_at_);
        reaped_ = true;
        if (!ended) {
            ADD_FAILURE() << "the program did not end";
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == code;
    }
    bool running()
    {
        reaped_ = ::waitpid(pid_, nullptr, WNOHANG) != 0;
        return !reaped_;
    }
    // Whether nothing more arrives within the given time (what does is kept).
    bool quiet_for(std::chrono::milliseconds time)
    {
        pollfd watch{output_.get(), POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(time.count())) <= 0) {
            return true;
        }
        char buffer[4096];
        const ssize_t got = ::read(output_.get(), buffer, sizeof buffer);
        if (got > 0) {
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
        return got == 0;  // only the end of the output
    }
    std::string& seen() { return seen_; }
    // Everything it wrote, once it has closed its output.
    const std::string& all_output()
    {
        read_until(output_.get(), seen_, "", stop_at_);
        return seen_;
    }

private:
    scratch_dir dir_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    owned_fd input_{-1};
    owned_fd output_{-1};
    std::string seen_;
    deadline_clock::time_point stop_at_ = deadline_clock::now() + deadline;
};

TEST(CalendarTerminal, PromptShowsBeforeTypingAndAQueryIsAnswered)
{
    live_calendar calendar(live_calendar::attached_to::terminal);
    // Nothing has been typed yet: the prompt is already there.
    EXPECT_TRUE(calendar.shows(expected_prompt)) << calendar.seen();
    calendar.seen().clear();

    calendar.type("2018 7\n");
    EXPECT_TRUE(calendar.shows(as_on_terminal(expected_month(2018, 7)) + expected_prompt))
        << calendar.seen();

    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.exits_with(0));
}

// A terminal's end of input is not sticky: after "2018" and Ctrl-D, which
// hands over the digits, the next Ctrl-D ends the input, and the program
// must take that as the end rather than read the terminal again.
TEST(CalendarTerminal, EndOfInputAfterAHalfTypedNumberEndsTheRun)
{
    constexpr char end_of_input = '\x04';
    live_calendar calendar(live_calendar::attached_to::terminal);
    ASSERT_TRUE(calendar.shows(expected_prompt)) << calendar.seen();
    calendar.type(std::string("2018") + end_of_input);
    ASSERT_TRUE(calendar.shows("2018")) << calendar.seen();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    calendar.type(std::string(1, end_of_input));
    EXPECT_TRUE(calendar.exits_with(0));
    EXPECT_TRUE(calendar.shows(expected_prompt + "2018\r\n")) << calendar.seen();
}

// A pipe gets no help from terminal line buffering: the prompt must still
// arrive before the program waits, for a program that drives calendar.
TEST(CalendarPipes, PromptArrivesBeforeTheProgramWaits)
{
    live_calendar calendar(live_calendar::attached_to::pipes);
    EXPECT_TRUE(calendar.shows(expected_prompt)) << calendar.seen();
    calendar.seen().clear();
    calendar.type("2016 10\n");
    EXPECT_TRUE(calendar.shows(expected_month(2016, 10) + expected_prompt)) << calendar.seen();
    calendar.end_input();
    EXPECT_TRUE(calendar.exits_with(0));
}

// A system whose poll() answers "invalid" for standard input, as macOS's
// does for every terminal, cannot tell whether a read would wait: calendar
// flushes first, so the prompt and each answer still arrive before it
// waits. The answer is faked by a stand-in for poll() loaded into calendar.
TEST(CalendarPipes, PromptArrivesWherePollCannotTell)
{
    live_calendar calendar(live_calendar::attached_to::pipes,
                           {"LD_PRELOAD=" POLL_SAYS_INVALID_PATH,
                            // The sanitizers' run-time, loaded after the stand-in, lets it be.
                            "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_TRUE(calendar.shows(expected_prompt)) << calendar.seen();
    calendar.seen().clear();
    calendar.type("2018 7\n");
    EXPECT_TRUE(calendar.shows(expected_month(2018, 7) + expected_prompt)) << calendar.seen();
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.exits_with(0));
}

// A lone 0 and Enter does not end the program: it waits for the month, then
// quits without writing anything more.
TEST(CalendarPipes, ALoneZeroWaitsForTheMonth)
{
    live_calendar calendar(live_calendar::attached_to::pipes);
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
    live_calendar calendar(live_calendar::attached_to::pipes);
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
