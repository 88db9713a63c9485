// The real calendar program on the streams that POSIX systems hand it,
// beyond the exit statuses and messages that the manual states
// (manual_test.cpp): endless input into a full disk, the output before a
// read error, streams that do not block, and a file or a pipe that it
// stops reading before the end. Each checks its own behaviour, whatever
// the texts' bytes are.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "answers.h"
#include "case_name.h"
#include "posix_process.h"
#include "same_bytes.h"
#include "session_model.h"

namespace {

const std::filesystem::path calendar_program = CALENDAR_PATH;

const std::string P(prompt);

std::string M(std::int64_t year, std::int64_t month)
{
    return answer_to(year, month);
}

// calendar's message for a failure, with the system's reason: it names
// itself by the name it was started under.
std::string failure_message(const char* what, int error)
{
    return calendar_program.filename().string() + ": " + what + ": " + std::strerror(error) + "\n";
}

}  // namespace

// A failed write ends the program at once, not when the input ends: here
// the input never does (yes(1) writes queries for ever), and a large pipe
// kept full means the program need hardly ever wait for it (when it
// would, it flushes first). A program that went on reading would never
// fall silent: the test bounds it at many times what a run of calendar
// takes on this machine now.
TEST(CalendarFailures, EndlessInputIntoAFullDiskStopsAtOnce)
{
    constexpr int pipe_size = 1 << 20;
    constexpr int paces = 20;
    const auto bound = std::max<std::chrono::milliseconds>(std::chrono::seconds(10),
                                                           paces * program_pace(calendar_program));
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
                                         .within = bound});
    feed.read_end.close();  // yes then ends, by SIGPIPE
    int status = 0;
    EXPECT_TRUE(wait_for_end(yes, status));
    EXPECT_EQ(run.stopped, "");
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
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_FAILURE);
    EXPECT_TRUE(same_bytes(run.output, P + "\n"));
    EXPECT_EQ(run.errors, failure_message("read error", EISDIR));

    // With standard output and error on one descriptor (a terminal, or
    // "2>&1"), the message comes after the output it ends.
    const program_run together = run_program({.argv = program_command(calendar_program),
                                              .workdir = dir.path(),
                                              .input_fd = folder.get(),
                                              .errors_to_output = true});
    ASSERT_EQ(together.stopped, "");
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
                                         .meanwhile = [&](pid_t) {
                                             std::this_thread::sleep_for(pause);
                                             // Then the end, which must not read as an error.
                                             sent = send("2016 10\n");
                                             feed.write_end.close();
                                         }});
    ASSERT_TRUE(sent);
    ASSERT_EQ(run.stopped, "");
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
    // time, with a pause after each piece, or none; a program that stops
    // writing before the end falls silent.
    const auto run_into = [&](std::chrono::milliseconds reader_pause, std::string& received) {
        owned_pipe answers = open_pipe();
        EXPECT_EQ(::fcntl(answers.write_end.get(), F_SETFL, O_NONBLOCK), 0);
        const scratch_dir dir;
        return run_program({.argv = program_command(calendar_program),
                            .workdir = dir.path(),
                            .input = input + "0 0\n",
                            .output_fd = answers.write_end.get(),
                            .meanwhile = [&](pid_t pid) {
                                // Only the program's end remains: the reader
                                // sees the end of the output once it has gone.
                                answers.write_end.close();
                                while (read_some(answers.read_end.get(), received, piece, pid) ==
                                       read_end::enough) {
                                    std::this_thread::sleep_for(reader_pause);
                                }
                            }});
    };
    std::string at_once;
    const program_run unpaused = run_into(std::chrono::milliseconds(0), at_once);
    std::string received;
    const program_run run = run_into(pause, received);
    for (const program_run* r : {&unpaused, &run}) {
        ASSERT_EQ(r->stopped, "");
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

namespace {

// A session from a file whose year of 0 comes before its end.
struct file_left {
    std::string name;
    std::string input;
    friend void PrintTo(const file_left& c, std::ostream* out) { *out << c.name; }
};

std::vector<file_left> files_left()
{
    // Queries enough to cross the reader's first 64 KiB.
    std::string many;
    while (many.size() < (std::size_t{1} << 17)) {
        many += "2018 7\n";
    }
    return {
        {"after_a_month", "0 5\nafter\n"},
        {"after_queries_on_the_same_line", "2018 7\n2016 10 0 12 and more\n"},
        {"after_a_word_read_as_the_month", "0 abc\nmore\n"},
        // A lone sign is taken as the start of the month, which the next
        // byte ends: the file is left at that byte.
        {"after_a_lone_sign_read_as_the_month", "0 +x\nmore\n"},
        {"after_a_lone_sign_at_the_line_end", "0-\nmore\n"},
        {"after_a_month_over_lines", "0\n\n7\n2018 7\n"},
        {"after_a_second_buffer", many + "0 5 past 64 KiB\n2018 7\n"},
        // The file goes on for two reads and more past the year of 0: what
        // the reader gives back is counted from where it stopped reading,
        // not from the file's end, which the cases above all reach.
        {"far_before_the_end", "0 5\n" + many},
        {"at_the_end", "0 5"},
    };
}

class CalendarInputLeft : public testing::TestWithParam<file_left> {};

}  // namespace

// A file on standard input is left just past the month of the year of 0
// that ends the session, as POSIX asks of a utility that stops before the
// end of its input: whatever reads it next, as "(calendar; cat) < file"
// does, gets the rest.
TEST_P(CalendarInputLeft, AFileJustPastTheMonthOfTheYear0)
{
    const std::string& input = GetParam().input;
    const scratch_dir dir;
    const std::filesystem::path file = dir.path() / "queries";
    {
        const owned_fd out = open_fd(file, O_WRONLY | O_CREAT | O_TRUNC);
        ASSERT_EQ(::write(out.get(), input.data(), input.size()), std::ssize(input));
    }
    const owned_fd in = open_fd(file, O_RDONLY);
    const program_run run = run_program(
        {.argv = program_command(calendar_program), .workdir = dir.path(), .input_fd = in.get()});
    ASSERT_EQ(run.stopped, "");
    ASSERT_EQ(run.exit_status, EXIT_SUCCESS);
    const session_outcome& expected = expected_session(input, false);
    EXPECT_TRUE(same_bytes(run.output, expected.output));
    std::string rest(input.size() + 1, '\0');
    const ssize_t got = ::read(in.get(), rest.data(), rest.size());
    ASSERT_GE(got, 0);
    rest.resize(static_cast<std::size_t>(got));
    EXPECT_TRUE(same_bytes(rest, input.substr(expected.input_used)));
}

INSTANTIATE_TEST_SUITE_P(Streams, CalendarInputLeft, testing::ValuesIn(files_left()),
                         case_name<file_left>);

// A pipe cannot take bytes back: what calendar read past the month of the
// year of 0 (all that was in the pipe, up to 64 KiB) is gone, as the manual
// says, and the run is no worse for it.
TEST(CalendarInputLeft, APipeKeepsNothingThatWasRead)
{
    owned_pipe feed = open_pipe();
    const std::string input = "0 5\nafter\n";
    ASSERT_EQ(::write(feed.write_end.get(), input.data(), input.size()), std::ssize(input));
    feed.write_end.close();
    const scratch_dir dir;
    const program_run run = run_program({.argv = program_command(calendar_program),
                                         .workdir = dir.path(),
                                         .input_fd = feed.read_end.get()});
    ASSERT_EQ(run.stopped, "");
    EXPECT_EQ(run.exit_status, EXIT_SUCCESS);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(same_bytes(run.output, P));
    char rest[16];
    EXPECT_EQ(::read(feed.read_end.get(), rest, sizeof rest), 0) << "the pipe still held bytes";
}
