// Whole sessions of the real calendar program: bytes in, bytes out, exit
// status, and a deadline on every run.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "input.h"
#include "model.h"
#include "output.h"
#include "run_program.h"
#include "same_bytes.h"
#include "session_model.h"
#include "stride.h"

namespace {

const std::filesystem::path calendar_program = CALENDAR_PATH;
const std::filesystem::path golden = GOLDEN_DIR;

const std::string& P = expected_prompt;

std::string M(std::int64_t year, std::int64_t month)
{
    return expected_month(year, month);
}

program_run run_calendar(const std::string& input)
{
    const scratch_dir dir;
    return run_program(calendar_program, input, dir.path());
}

// calendar's message for a failure, with the system's reason: it names
// itself by the name it was started under.
std::string failure_message(const char* what, int error)
{
    return calendar_program.filename().string() + ": " + what + ": " + std::strerror(error) + "\n";
}

}  // namespace

TEST(CalendarSession, MatchesGoldenFiles)
{
    for (const char* name : {"july-2018", "october-2016", "february-2015", "several-queries"}) {
        SCOPED_TRACE(name);
        const std::string input = read_file(golden / (std::string(name) + ".in"));
        const program_run run = run_calendar(input);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
        EXPECT_TRUE(same_bytes(run.output, read_file(golden / (std::string(name) + ".out"))));
    }
}

// The model that the other session tests compare against agrees with the
// golden files.
TEST(CalendarSession, ModelAgreesWithGoldenFiles)
{
    EXPECT_EQ(P + M(2018, 7) + P, read_file(golden / "july-2018.out"));
    EXPECT_EQ(P + M(2016, 10) + P, read_file(golden / "october-2016.out"));
    EXPECT_EQ(P + M(2015, 2) + P, read_file(golden / "february-2015.out"));
}

TEST(CalendarSession, InputCases)
{
    const struct {
        const char* what;
        std::string input;
        std::string output;
    } cases[] = {
        // Year 0 quits at once, whatever follows it.
        {"year 0 and a month", "0 5\n2018 7\n", P},
        {"year 0 and garbage", "0 abc\n2018 7\n", P},
        {"year 0 and the end", "0", P},
        {"year 0 over lines", "0\n\n  7\n2018 7\n", P},
        {"year -0", "-0 1\n", P},
        // The end of input mid-query ends the prompt's line.
        {"empty input", "", P + "\n"},
        {"only white space", " \n\t\n", P + "\n"},
        {"year only", "2018", P + "\n"},
        {"end after a query", "2018 7\n2016", P + M(2018, 7) + P + "\n"},
        {"sign then end", "2018 -", P + "\n"},
        {"unreadable, no newline", "abc", P + "\n"},
        // A failed read drops the rest of its line and asks again.
        {"a word", "abc\n0 0\n", P + P},
        {"a word before a query", "abc 2018 7\n0 0\n", P + P},
        {"a word in place of the month", "2018 x 2016 10\n0 0\n", P + P},
        {"a word after a query", "2018 7abc\n0 0\n", P + M(2018, 7) + P + P},
        {"signs without digits", "- 7\n+\n0 0\n", P + P + P},
        {"doubled signs", "--1 1\n+-5 2\n0 0\n", P + P + P},
        {"a doubled sign on 0 is no year 0", "--0 5\n2018 7\n0 0\n", P + P + M(2018, 7) + P},
        {"non-ASCII bytes", "\xb3\xe2 2018 7\n\xff\n0 0\n", P + P + P},
        {"a NUL byte", std::string("\0 1\n0 0\n", 8), P + P},
        {"too wide a year", "2147483648 1\n0 0\n", P + P},
        {"too wide a negative year", "-2147483649 1\n0 0\n", P + P},
        {"the limit's digits and one more", "1 21474836470\n0 0\n", P + P},
        {"far too wide a month", "2018 99999999999999999999999 2016 10\n0 0\n", P + P},
        {"too wide, then the end", "99999999999", P + "\n"},
        {"2^64 + 2018 is too wide, not 2018", "18446744073709553634 7\n0 0\n", P + P},
        // What a read accepts.
        {"sign and leading zeros", "+2018 0007\n0 0\n", P + M(2018, 7) + P},
        {"any white space", "\t2018\r\n\v7\f\n0 0\n", P + M(2018, 7) + P},
        {"32-bit extremes fit", "-2147483648 2147483647\n-2147483647 -2147483648\n0 0\n",
         P + M(-2147483648LL, 2147483647) + P + M(-2147483647, -2147483648LL) + P},
        // Months outside 1..12 show the heading and an empty grid.
        {"months 0, 13 and -1", "2018 0\n2018 13\n2018 -1\n0 0\n",
         P + M(2018, 0) + P + M(2018, 13) + P + M(2018, -1) + P},
        // Wide and negative years widen the heading; the grid follows the count.
        {"wide and negative years", "12345 3\n-7 3\n-4 3\n0 0\n",
         P + M(12345, 3) + P + M(-7, 3) + P + M(-4, 3) + P},
        {"around the 32-bit day count", "5879611 7 5879611 8\n0 0\n",
         P + M(5879611, 7) + P + M(5879611, 8) + P},
        {"the smallest year", "-2147483648 2\n0 0\n", P + M(-2147483648LL, 2) + P},
        {"the first of year 1", "1 1\n0 0\n", P + M(1, 1) + P},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const program_run run = run_calendar(c.input);
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
        EXPECT_TRUE(same_bytes(run.output, c.output));
    }
}

// The largest year sums 2^31 - 2 whole years: a fiftieth of a second here,
// minutes under an emulator where the target has no vectors (the year-loop
// tests check the ranges that end there).
TEST(CalendarSession, TheLargestYear)
{
    if (!checks_everything()) {
        GTEST_SKIP() << "a sample of the checks is taken here";
    }
    const program_run run = run_calendar("2147483647 12\n0 0\n");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_TRUE(same_bytes(run.output, P + M(2147483647, 12) + P));
}

namespace {

// calendar's output buffer: what the program sends at once when it fills.
constexpr std::size_t output_buffer_bytes = output_buffer_size;
// More than calendar reserves for any one piece of output (an answer and
// the next prompt reserve some 400 bytes): with at least this much room
// left, the buffer is not sent before the next piece.
constexpr std::size_t most_reserved = 512;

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

}  // namespace

// Every piece of output is laid into the 64 KiB buffer only where it fits,
// wherever the buffer's end falls: the widest pieces of each kind (an
// answer's grid, a whole answer, a heading, a dropped line's prompt, the
// newline at the end of the input) each come when the buffer has one byte
// less room than the piece takes, exactly its room, and a byte more, and
// then again and again (thousands of dropped lines in a row, say). The
// input comes from a file, which never waits, so only a full buffer is
// sent.
TEST(CalendarBuffers, EveryPieceFitsAtTheOutputBuffersEnd)
{
    const piece widest[] = {
        {"2018 12\n", M(2018, 12) + P},                                      // 6 blanks, 31 days
        {"-2147483647 12\n", M(-2147483647, 12) + P},                        // and the widest year
        {"-2147483648 -2147483648\n", M(-2147483648LL, -2147483648LL) + P},  // the widest heading
        {"x\n", P},                                                          // a dropped line
        {"2018", "\n"},                                                      // the end of the input
    };
    for (const piece& last : widest) {
        const std::size_t size = last.output.size();
        for (const std::size_t room : {size - 1, size, size + 1}) {
            SCOPED_TRACE(last.input + " with room for " + std::to_string(room) + " bytes");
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
            ASSERT_FALSE(run.timed_out);
            EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
            EXPECT_TRUE(same_bytes(run.output, P + session.output)) << run.errors;
        }
    }
}

// The reader takes a file's input 64 KiB at a time. Wherever the end of
// the first 64 KiB falls in a query (in a number's digits, between a sign
// and its digits, in the white space between year and month, on the
// newline that ends a dropped line, in a year of 0 or its month), the
// session is what the model says: the query is read whole across the
// refill, and nothing is lost or read twice.
TEST(CalendarBuffers, AQueryAcrossTheReadersRefill)
{
    constexpr std::size_t read_size = input_buffer_size;
    const std::string queries[] = {
        "2018 7\n",           "-2018 -7\n",
        "+2018 \t \r\n 10\n", "abc 2016 10\n2016 10\n",
        "2018 x\n2015 2\n",   "99999999999 1\n2024 2\n",
        "0 5\n2016 10\n",     "-0\n12\n2016 10\n",
    };
    for (const std::string& query : queries) {
        for (std::size_t before = 0; before <= query.size(); ++before) {
            // White space up to the boundary, then the query, which puts
            // the boundary after its first `before` bytes.
            std::string filler(read_size - before, ' ');
            for (std::size_t i = 79; i < filler.size(); i += 80) {
                filler[i] = '\n';
            }
            const std::string input = filler + query + "0 0\n";
            SCOPED_TRACE(testing::PrintToString(query) + " split after " + std::to_string(before) +
                         " bytes");
            const program_run run = run_calendar(input);
            ASSERT_FALSE(run.timed_out);
            const session_outcome& expected = expected_session(input, false);
            EXPECT_EQ(run.exit_status, expected.exit_status);
            EXPECT_TRUE(same_bytes(run.output, expected.output));
        }
    }
}

// Output that cannot be written (a full disk) fails the run, with the
// system's reason, however the run ends: by a year of 0 or by the end of
// the input.
TEST(CalendarFailures, LostOutputIsAFailure)
{
    for (const std::string input : {"2018 7\n0 0\n", "", "2018 7\n"}) {
        SCOPED_TRACE(input);
        const scratch_dir dir;
        const owned_fd full = open_fd("/dev/full", O_WRONLY);
        const program_run run = run_program({.argv = program_command(calendar_program),
                                             .workdir = dir.path(),
                                             .input = input,
                                             .output_fd = full.get()});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, EXIT_FAILURE);
        EXPECT_EQ(run.errors, failure_message("write error", ENOSPC));
    }
}

// A reader that has gone away (a pipe whose read end is closed) ends the
// run silently, by SIGPIPE, as it ends any program started with SIGPIPE at
// its default action; a program started with SIGPIPE ignored gets EPIPE
// from the write instead, and reports it as any failed write.
TEST(CalendarFailures, AClosedPipeEndsTheRun)
{
    for (const sigpipe on_sigpipe : {sigpipe::default_action, sigpipe::ignored}) {
        const bool ignored = on_sigpipe == sigpipe::ignored;
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE at its default action");
        owned_pipe answers = open_pipe();
        answers.read_end.close();
        const scratch_dir dir;
        const program_run run = run_program({.argv = program_command(calendar_program),
                                             .workdir = dir.path(),
                                             .input = "2018 7\n0 0\n",
                                             .output_fd = answers.write_end.get(),
                                             .on_sigpipe = on_sigpipe});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.signal, ignored ? 0 : SIGPIPE);
        EXPECT_EQ(run.exit_status, ignored ? EXIT_FAILURE : -1);
        EXPECT_EQ(run.errors, ignored ? failure_message("write error", EPIPE) : "");
    }
}

// A failed write ends the program at once, not when the input ends: here
// the input never does (yes(1) writes queries for ever), and a large pipe
// kept full means the program need hardly ever wait for it (when it
// would, it flushes first).
TEST(CalendarFailures, EndlessInputIntoAFullDiskStopsAtOnce)
{
    constexpr int pipe_size = 1 << 20;
    owned_pipe feed = open_pipe();
    ::fcntl(feed.write_end.get(), F_SETPIPE_SZ, pipe_size);  // the default 64 KiB where refused
    const scratch_dir dir;
    const owned_fd nothing = open_fd("/dev/null", O_RDONLY);
    const pid_t yes = start_program({"yes", "2018 7"}, dir.path(), nothing.get(),
                                    feed.write_end.get(), STDERR_FILENO);
    feed.write_end.close();
    const owned_fd full = open_fd("/dev/full", O_WRONLY);
    const program_run run = run_program({.argv = program_command(calendar_program),
                                         .workdir = dir.path(),
                                         .input_fd = feed.read_end.get(),
                                         .output_fd = full.get(),
                                         .deadline = std::chrono::seconds(10)});
    feed.read_end.close();  // yes then ends, by SIGPIPE
    int status = 0;
    EXPECT_TRUE(wait_until(yes, status, deadline_clock::now() + default_deadline));
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, EXIT_FAILURE);
    EXPECT_EQ(run.errors, failure_message("write error", ENOSPC));
}

// Input that cannot be read (a folder) ends the input as its end does, and
// the run fails with the system's reason.
TEST(CalendarFailures, AReadErrorEndsTheInputAndFailsTheRun)
{
    const scratch_dir dir;
    const owned_fd folder = open_fd("/", O_RDONLY | O_DIRECTORY);
    const program_run run = run_program({.argv = program_command(calendar_program),
                                         .workdir = dir.path(),
                                         .input_fd = folder.get()});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, EXIT_FAILURE);
    EXPECT_TRUE(same_bytes(run.output, P + "\n"));
    EXPECT_EQ(run.errors, failure_message("read error", EISDIR));

    // With standard output and error on one descriptor (a terminal, or
    // "2>&1"), the message comes after the output it ends.
    const program_run together = run_program({.argv = program_command(calendar_program),
                                              .workdir = dir.path(),
                                              .input_fd = folder.get(),
                                              .errors_to_output = true});
    ASSERT_FALSE(together.timed_out);
    EXPECT_EQ(together.exit_status, EXIT_FAILURE);
    EXPECT_TRUE(same_bytes(together.output, P + "\n" + failure_message("read error", EISDIR)));
}

// A standard input that does not block (a parent may hand one over) is
// waited on as a blocking one would be: the same answers, no error, and no
// busy loop while the writer pauses.
TEST(CalendarWaits, ANonBlockingInputIsWaitedOn)
{
    constexpr std::chrono::milliseconds pause{1000};
    owned_pipe feed = open_pipe();
    ASSERT_EQ(::fcntl(feed.read_end.get(), F_SETFL, O_NONBLOCK), 0);
    const auto send = [&feed](const std::string& bytes) {
        return ::write(feed.write_end.get(), bytes.data(), bytes.size()) == std::ssize(bytes);
    };
    ASSERT_TRUE(send("2018 7\n"));
    bool sent = false;
    const scratch_dir dir;
    const program_run run = run_program({.argv = program_command(calendar_program),
                                         .workdir = dir.path(),
                                         .input_fd = feed.read_end.get(),
                                         .meanwhile = [&] {
                                             std::this_thread::sleep_for(pause);
                                             // Then the end, which must not read as an error.
                                             sent = send("2016 10\n");
                                             feed.write_end.close();
                                         }});
    ASSERT_TRUE(sent);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(same_bytes(run.output, P + M(2018, 7) + P + M(2016, 10) + P + "\n"));
    EXPECT_LT(run.cpu_time, pause / 4) << "busy while waiting for input";
}

// A standard output that does not block (a parent may hand one over) is
// waited on until it can take more, as a blocking one would be: a slow
// reader gets every byte, with no error and no busy loop. A busy loop would
// burn CPU time for as long as the reader pauses; waiting costs hardly more
// than the same run into a reader that never pauses, which is measured
// first, so a slow machine or a sanitizer build raises both alike.
TEST(CalendarWaits, ANonBlockingOutputIsWaitedOn)
{
    constexpr int queries = 1000;  // some 400 KiB of answers, several pipes' worth
    constexpr std::size_t piece = 16 * 1024;
    constexpr std::chrono::milliseconds pause{40};
    std::string input;
    std::string expected = P;
    for (int i = 0; i < queries; ++i) {
        input += "2018 7\n";
        expected += M(2018, 7) + P;
    }
    // One run into a non-blocking pipe, read while it runs a piece at a
    // time, with a pause after each piece, or none.
    const auto run_into = [&](std::chrono::milliseconds reader_pause, std::string& received) {
        owned_pipe answers = open_pipe();
        EXPECT_EQ(::fcntl(answers.write_end.get(), F_SETFL, O_NONBLOCK), 0);
        const scratch_dir dir;
        return run_program({.argv = program_command(calendar_program),
                            .workdir = dir.path(),
                            .input = input + "0 0\n",
                            .output_fd = answers.write_end.get(),
                            .meanwhile = [&] {
                                // Only the program's end remains: the reader
                                // sees the end of the output once it has gone.
                                answers.write_end.close();
                                const auto stop_at = deadline_clock::now() + default_deadline;
                                while (read_some(answers.read_end.get(), received, piece,
                                                 stop_at) == read_end::enough) {
                                    std::this_thread::sleep_for(reader_pause);
                                }
                            }});
    };
    std::string at_once;
    const program_run unpaused = run_into(std::chrono::milliseconds(0), at_once);
    std::string received;
    const program_run run = run_into(pause, received);
    for (const program_run* r : {&unpaused, &run}) {
        ASSERT_FALSE(r->timed_out);
        EXPECT_EQ(r->exit_status, EXIT_SUCCESS);
        EXPECT_EQ(r->errors, "");
    }
    EXPECT_TRUE(same_bytes(at_once, expected));
    EXPECT_TRUE(same_bytes(received, expected));
    const auto reading = pause * static_cast<int>(expected.size() / piece);
    EXPECT_LT(run.cpu_time, 2 * unpaused.cpu_time + reading / 4)
        << "busy while the output was full: " << run.cpu_time.count() << " us, "
        << unpaused.cpu_time.count() << " us into a reader that never pauses";
}
