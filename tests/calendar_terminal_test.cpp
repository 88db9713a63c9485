// calendar driven live, on a (pseudo-)terminal and through pipes: the prompt
// must show before the program waits for input, and a query typed then must
// be answered. (Through plain pipes the manual's examples show it, each run
// live: Manual.CalendarsInputExamplesAreWhatItDoes.) Whatever the texts'
// bytes are: what is expected is built from calendar's own (answers.h).
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "answers.h"
#include "live_calendar.h"
#include "run_program.h"
#include "same_bytes.h"

namespace {

const std::string P(prompt);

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

TEST(CalendarTerminal, PromptShowsBeforeTypingAndAQueryIsAnswered)
{
    live_calendar calendar(CALENDAR_PATH, live_calendar::attached_to::terminal);
    // Nothing has been typed yet: the prompt is already there.
    ASSERT_TRUE(calendar.writes(P));
    // The terminal echoes what is typed, before the answer.
    calendar.type("2018 7\n");
    EXPECT_TRUE(calendar.writes("2018 7\r\n" + as_on_terminal(answer_to(2018, 7)) + P));
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.writes("0 0\r\n"));
    EXPECT_TRUE(calendar.exits_with(EXIT_SUCCESS));
}

// A terminal's end of input is not sticky: after "2018" and Ctrl-D, which
// hands over the digits, the next Ctrl-D ends the input, and the program
// must take that as the end rather than read the terminal again.
TEST(CalendarTerminal, EndOfInputAfterAHalfTypedNumberEndsTheRun)
{
    constexpr char end_of_input = '\x04';
    live_calendar calendar(CALENDAR_PATH, live_calendar::attached_to::terminal);
    ASSERT_TRUE(calendar.writes(P));
    calendar.type(std::string("2018") + end_of_input);
    ASSERT_TRUE(calendar.writes("2018"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    calendar.type(std::string(1, end_of_input));
    EXPECT_TRUE(calendar.writes("\r\n"));
    EXPECT_TRUE(calendar.exits_with(EXIT_SUCCESS));
}

// A system whose poll() answers "invalid" for standard input, as macOS's
// does for every terminal, cannot tell whether a read would wait: calendar
// flushes first, so the prompt and each answer still arrive before it
// waits. The answer is faked by a stand-in for poll() loaded into calendar.
TEST(CalendarPipes, PromptArrivesWherePollCannotTell)
{
    live_calendar calendar(CALENDAR_PATH, live_calendar::attached_to::pipes,
                           {"LD_PRELOAD=" POLL_SAYS_INVALID_PATH,
                            // The sanitizers' run-time, loaded after the stand-in, lets it be.
                            "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_TRUE(calendar.writes(P));
    calendar.type("2018 7\n");
    EXPECT_TRUE(calendar.writes(answer_to(2018, 7) + P));
    calendar.type("0 0\n");
    EXPECT_TRUE(calendar.exits_with(EXIT_SUCCESS));
}

// A program that drives calendar line by line gets each line's whole answer,
// and the next prompt, before it sends the next line, and nothing more; the
// same lines sent all at once give the same bytes.
TEST(CalendarPipes, EachLineIsAnsweredBeforeTheNextIsSent)
{
    const struct {
        const char* line;
        std::string answer;
    } steps[] = {
        {"2018 7\n", answer_to(2018, 7) + P},
        {"2016 10 2015 2\n", answer_to(2016, 10) + P + answer_to(2015, 2) + P},
        {"2024\n", ""},  // half a query: it waits for the month
        {"2\n", answer_to(2024, 2) + P},
        {"abc 1 1\n", P},  // the unreadable line is dropped
    };
    constexpr std::chrono::milliseconds settle{150};
    live_calendar calendar(CALENDAR_PATH, live_calendar::attached_to::pipes);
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
    EXPECT_TRUE(calendar.exits_with(EXIT_SUCCESS));

    const scratch_dir dir;
    const program_run at_once = run_program(CALENDAR_PATH, input + "0 0\n", dir.path());
    ASSERT_EQ(at_once.stopped, "");
    EXPECT_EQ(at_once.exit_status, EXIT_SUCCESS);
    EXPECT_TRUE(same_bytes(at_once.output, output));
}
