// calendar driven live, on a (pseudo-)terminal and through pipes: the prompt
// must show before the program waits for input, and a query typed then must
// be answered.
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "difference.h"
#include "model.h"
#include "run_program.h"
#include "same_bytes.h"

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
        owned_fd terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        char name[64];
        if (terminal.get() < 0 || ::grantpt(terminal.get()) != 0 ||
            ::unlockpt(terminal.get()) != 0 ||
            ::ptsname_r(terminal.get(), name, sizeof name) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        // The program's end stays open here too, until the program ends:
        // until the program has opened it, the terminal's end would read
        // as closed.
        program_end_ = owned_fd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
        pid_ = start_on_terminal(program_command(CALENDAR_PATH), dir_.path(), name);
        output_ = owned_fd(::fcntl(terminal.get(), F_DUPFD_CLOEXEC, 0));
        input_ = std::move(terminal);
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
    // Whether the program's next output is expected, byte for byte: read
    // until it is, or until it departs from it, which fails at once.
    testing::AssertionResult writes(const std::string& expected)
    {
        const read_end end = read_expected(output_.get(), seen_, expected, stop_at_);
        const std::string got = seen_.substr(0, expected.size());
        seen_.erase(0, expected.size());
        testing::AssertionResult same = same_bytes(got, expected);
        if (!same && end == read_end::deadline) {
            same << "(nothing more came before the deadline)\n";
        }
        return same;
    }
    void end_input() { input_.close(); }
    // Waits for the program to end; a hang fails the test. Returns whether
    // it exited with the given code.
    testing::AssertionResult exits_with(int code)
    {
        int status = 0;
        const bool ended = wait_until(pid_, status, stop_at_);
        reaped_ = true;
        program_end_.close();
        if (!ended) {
            return testing::AssertionFailure() << "the program did not end";
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != code) {
            return testing::AssertionFailure() << "wait status " << status;
        }
        return testing::AssertionSuccess();
    }
    bool running()
    {
        reaped_ = ::waitpid(pid_, nullptr, WNOHANG) != 0;
        return !reaped_;
    }
    // Whether nothing more arrives within the given time but, perhaps, the
    // end of the output.
    testing::AssertionResult quiet_for(std::chrono::milliseconds time)
    {
        read_to_end(output_.get(), seen_, deadline_clock::now() + time);
        if (!seen_.empty()) {
            return testing::AssertionFailure()
                   << "more output: \"" << escaped(std::exchange(seen_, "")) << "\"";
        }
        return testing::AssertionSuccess();
    }

private:
    scratch_dir dir_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    owned_fd input_{-1};
    owned_fd output_{-1};
    owned_fd program_end_{-1};
    std::string seen_;  // read, and not yet expected
    deadline_clock::time_point stop_at_ = deadline_clock::now() + deadline;
};

TEST(CalendarTerminal, PromptShowsBeforeTypingAndAQueryIsAnswered)
{
    live_calendar calendar(live_calendar::attached_to::terminal);
    // Nothing has been typed yet: the prompt is already there.
    ASSERT_TRUE(calendar.writes(expected_prompt));
    // The terminal echoes what is typed, before the answer.
    calendar.type("2018 7\n");
    EXPECT_TRUE(calendar.writes("2018 7\r\n" + as_on_terminal(expected_month(2018, 7)) +
                                expected_prompt));
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.writes("0 0\r\n"));
    EXPECT_TRUE(calendar.exits_with(0));
}

// A terminal's end of input is not sticky: after "2018" and Ctrl-D, which
// hands over the digits, the next Ctrl-D ends the input, and the program
// must take that as the end rather than read the terminal again.
TEST(CalendarTerminal, EndOfInputAfterAHalfTypedNumberEndsTheRun)
{
    constexpr char end_of_input = '\x04';
    live_calendar calendar(live_calendar::attached_to::terminal);
    ASSERT_TRUE(calendar.writes(expected_prompt));
    calendar.type(std::string("2018") + end_of_input);
    ASSERT_TRUE(calendar.writes("2018"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    calendar.type(std::string(1, end_of_input));
    EXPECT_TRUE(calendar.writes("\r\n"));
    EXPECT_TRUE(calendar.exits_with(0));
}

// A pipe gets no help from terminal line buffering: the prompt must still
// arrive before the program waits, for a program that drives calendar.
TEST(CalendarPipes, PromptArrivesBeforeTheProgramWaits)
{
    live_calendar calendar(live_calendar::attached_to::pipes);
    ASSERT_TRUE(calendar.writes(expected_prompt));
    calendar.type("2016 10\n");
    EXPECT_TRUE(calendar.writes(expected_month(2016, 10) + expected_prompt));
    calendar.end_input();
    EXPECT_TRUE(calendar.writes("\n"));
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
    ASSERT_TRUE(calendar.writes(expected_prompt));
    calendar.type("2018 7\n");
    EXPECT_TRUE(calendar.writes(expected_month(2018, 7) + expected_prompt));
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.exits_with(0));
}

// A lone 0 and Enter does not end the program: it waits for the month, then
// quits without writing anything more.
TEST(CalendarPipes, ALoneZeroWaitsForTheMonth)
{
    live_calendar calendar(live_calendar::attached_to::pipes);
    ASSERT_TRUE(calendar.writes(expected_prompt));
    calendar.type("0\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(calendar.running());
    calendar.type("5\n");
    EXPECT_TRUE(calendar.exits_with(0));
    EXPECT_TRUE(calendar.quiet_for(std::chrono::milliseconds(0)));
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
    ASSERT_TRUE(calendar.writes(P));
    std::string input;
    std::string output = P;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        calendar.type(step.line);
        EXPECT_TRUE(calendar.writes(step.answer));
        EXPECT_TRUE(calendar.quiet_for(settle));
        input += step.line;
        output += step.answer;
    }
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.exits_with(0));

    const scratch_dir dir;
    const program_run at_once = run_program(CALENDAR_PATH, input + "0 0\n", dir.path());
    ASSERT_FALSE(at_once.timed_out);
    EXPECT_EQ(at_once.exit_status, 0);
    EXPECT_TRUE(same_bytes(at_once.output, output));
}
