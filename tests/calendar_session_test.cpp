// Whole sessions of the real calendar program, on every target: bytes in,
// bytes out and the exit status, each case a test of its own. What is
// expected is built from calendar's own texts and the model's day counts
// (answers.h): these are tests of the input rules and the buffers, and
// pass whatever the texts' bytes are, which the golden files and the
// layout tests pin.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "answers.h"
#include "case_name.h"
#include "input.h"
#include "input_cases.h"
#include "output.h"
#include "run_program.h"
#include "same_bytes.h"
#include "session_model.h"
#include "stride.h"

namespace {

const std::filesystem::path calendar_program = CALENDAR_PATH;

const std::string P(prompt);

std::string M(std::int64_t year, std::int64_t month)
{
    return answer_to(year, month);
}

program_run run_calendar(const std::string& input)
{
    const scratch_dir dir;
    return run_program(calendar_program, input, dir.path());
}

class CalendarInput : public testing::TestWithParam<session_case> {};

}  // namespace

// The program writes what the input rules say, and the session model,
// which the random sessions and the fuzzer compare the program with, says
// so too.
TEST_P(CalendarInput, WritesWhatTheRulesSay)
{
    const session_case& c = GetParam();
    const program_run run = run_calendar(c.input);
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_TRUE(same_bytes(run.output, as_written(c.output)));
#if !defined(_WIN32)  // the model knows no Ctrl-Z
    EXPECT_TRUE(same_bytes(expected_session(c.input, false).output, c.output))
        << "the session model";
#endif
}

INSTANTIATE_TEST_SUITE_P(Session, CalendarInput, testing::ValuesIn(input_cases()),
                         case_name<session_case>);

// The largest year sums 2^31 - 2 whole years: a fiftieth of a second here,
// minutes under an emulator where the target has no vectors (the year-loop
// tests check the ranges that end there).
TEST(CalendarSession, TheLargestYear)
{
    if (!checks_everything()) {
        GTEST_SKIP() << "a sample of the checks is taken here";
    }
    const program_run run = run_calendar("2147483647 12\n0 0\n");
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_TRUE(same_bytes(run.output, as_written(P + M(2147483647, 12) + P)));
}

namespace {

// calendar's output buffer: what the program sends at once when it fills.
constexpr std::size_t output_buffer_bytes = output_buffer_size;
// The most that calendar reserves for any one piece of output (an answer
// and the next prompt): with at least this much room left, the buffer is
// not sent before the next piece.
constexpr std::size_t most_reserved = answer_capacity;

// A piece of a session: its input and the output it must give.
struct piece {
    std::string input;
    std::string output;
};

void append(piece& to, const piece& more)
{
    to.input += more.input;
    to.output += more.output;
}

// An answer that only a year below 1 and a month of 0 give: a heading, the
// rules and an empty grid, then the prompt, with the year in 4 to 11
// characters ("-100" to "-1000000000"), so that answers of eight sizes in
// a row can make up any length from some point on.
piece empty_answer(std::size_t year_width)
{
    std::string year = "-1" + std::string(year_width - 2, '0');
    return {year + " 0\n", M(std::stoll(year), 0) + P};
}

// The session's start that leaves exactly room bytes (< most_reserved) of
// the output buffer free: answers down to some room above most_reserved
// (so none of them sends the buffer), then dropped lines' prompts, which
// reserve only themselves.
piece leaving_room(std::size_t room)
{
    constexpr std::size_t widths = 8;  // year widths 4..11
    const std::size_t prompts = (most_reserved - room + P.size() - 1) / P.size();
    const std::size_t answers_bytes = output_buffer_bytes - P.size() - room - prompts * P.size();
    const std::size_t smallest = empty_answer(4).output.size();
    const std::size_t count = (answers_bytes + smallest + widths - 2) / (smallest + widths - 1);
    piece start;
    std::size_t extra = answers_bytes - count * smallest;  // spread over the answers, 0..7 each
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t wider = std::min(extra, widths - 1);
        extra -= wider;
        append(start, empty_answer(4 + wider));
    }
    for (std::size_t i = 0; i < prompts; ++i) {
        append(start, {"x\n", P});
    }
    return start;
}

// The widest pieces of each kind, each a test.
struct widest_piece {
    std::string name;
    piece last;
    friend void PrintTo(const widest_piece& c, std::ostream* out) { *out << c.name; }
};

std::vector<widest_piece> widest_pieces()
{
    return {
        {"a_grid_of_6_blanks_and_31_days", {"2018 12\n", M(2018, 12) + P}},
        {"that_grid_and_the_widest_year", {"-2147483647 12\n", M(-2147483647, 12) + P}},
        {"the_widest_heading", {"-2147483648 -2147483648\n", M(-2147483648LL, -2147483648LL) + P}},
        {"a_dropped_lines_prompt", {"x\n", P}},
        {"the_end_of_the_input", {"2018", "\n"}},
    };
}

class CalendarOutputBuffer : public testing::TestWithParam<widest_piece> {};

}  // namespace

// Every piece of output is laid into the 64 KiB buffer only where it fits,
// wherever the buffer's end falls: the widest pieces of each kind each
// come when the buffer has one byte less room than the piece takes,
// exactly its room, and a byte more, and then again and again (thousands
// of dropped lines in a row, say). The input comes from a file, which
// never waits, so only a full buffer is sent.
TEST_P(CalendarOutputBuffer, EveryPieceFitsAtItsEnd)
{
    static_assert(most_reserved < output_buffer_bytes / 4, "the start leaves room for answers");
    const piece& last = GetParam().last;
    const std::size_t size = last.output.size();
    std::string failed;
    int failures = 0;
    for (const std::size_t room : {size - 1, size, size + 1}) {
        piece session = leaving_room(room);
        ASSERT_EQ(P.size() + session.output.size() + room, output_buffer_bytes);
        // Then the same piece again over eight more buffers' worth: a
        // piece laid past the buffer's end leaves the program sending
        // nothing until it exits, and laying out the rest far beyond.
        const bool ends = last.input.back() != '\n';
        const std::size_t copies = ends ? 1 : 1 + 8 * output_buffer_bytes / size;
        for (std::size_t i = 0; i < copies; ++i) {
            append(session, last);
        }
        const program_run run = run_calendar(session.input + (ends ? "" : "0 0\n"));
        const testing::AssertionResult same =
            same_bytes(run.output, as_written(P + session.output));
        if (!run.stopped.empty() || run.exit_status != EXIT_SUCCESS || !same) {
            if (++failures == 1) {
                failed = "with room for " + std::to_string(room) + " bytes: status " +
                         std::to_string(run.exit_status) + " " + run.stopped + "\n" +
                         same.message() + run.errors;
            }
        }
    }
    EXPECT_EQ(failures, 0) << "the first of them " << failed;
}

INSTANTIATE_TEST_SUITE_P(Session, CalendarOutputBuffer, testing::ValuesIn(widest_pieces()),
                         case_name<widest_piece>);

namespace {

// Queries whose bytes the end of the reader's first 64 KiB may cut: in a
// number's digits, between a sign and its digits, in the white space
// between year and month, on the newline that ends a dropped line, in a
// year of 0 or its month.
struct split_query {
    std::string name;
    std::string query;
    friend void PrintTo(const split_query& c, std::ostream* out) { *out << c.name; }
};

std::vector<split_query> split_queries()
{
    return {
        {"a_query", "2018 7\n"},
        {"negative_numbers", "-2018 -7\n"},
        {"signs_and_white_space", "+2018 \t \r\n 10\n"},
        {"a_dropped_word", "abc 2016 10\n2016 10\n"},
        {"a_dropped_month", "2018 x\n2015 2\n"},
        {"a_year_too_wide", "99999999999 1\n2024 2\n"},
        {"a_year_0", "0 5\n2016 10\n"},
        {"a_year_minus_0_over_lines", "-0\n12\n2016 10\n"},
    };
}

class CalendarInputBuffer : public testing::TestWithParam<split_query> {};

}  // namespace

// The reader takes a file's input 64 KiB at a time. Wherever the end of
// the first 64 KiB falls in the query, the session is what the model says:
// the query is read whole across the refill, and nothing is lost or read
// twice. The first split that fails is shown, and how many do.
TEST_P(CalendarInputBuffer, AQueryAcrossTheRefill)
{
    constexpr std::size_t read_size = input_buffer_size;
    const std::string& query = GetParam().query;
    // Every split where the checks take everything, every third elsewhere.
    const std::size_t stride = checks_everything() ? 1 : 3;
    std::string failed;
    int failures = 0;
    for (std::size_t before = 0; before <= query.size(); before += stride) {
        // White space up to the boundary, then the query, which puts the
        // boundary after its first `before` bytes.
        std::string filler(read_size - before, ' ');
        for (std::size_t i = 79; i < filler.size(); i += 80) {
            filler[i] = '\n';
        }
        const std::string input = filler + query + "0 0\n";
        const program_run run = run_calendar(input);
        const session_outcome& expected = expected_session(input, false);
        const testing::AssertionResult same = same_bytes(run.output, as_written(expected.output));
        if (!run.stopped.empty() || run.exit_status != expected.exit_status || !same) {
            if (++failures == 1) {
                failed = "split after " + std::to_string(before) + " bytes: status " +
                         std::to_string(run.exit_status) + " " + run.stopped + "\n" +
                         same.message();
            }
        }
    }
    EXPECT_EQ(failures, 0) << "the first of them " << failed;
}

INSTANTIATE_TEST_SUITE_P(Session, CalendarInputBuffer, testing::ValuesIn(split_queries()),
                         case_name<split_query>);
