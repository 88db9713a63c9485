// calendar's Windows streams where real Windows differs from wine: the
// decision on each error code of a failed ReadFile or WriteFile, and what
// the program then does; writes that take only part of what they are
// given, or nothing; whether a read would wait, for each kind of standard
// input; and the console's code page, set for the run and put back
// however it ends (under wine the console ends with the program, so no
// test there could see it). This test links stand-ins of its own in place
// of the streams' calls to the system (stream_windows.h), which answer and
// fail as the case at hand needs. A session that ends the program runs in
// a child process, as a program of its own, whose exit status and
// standard error are compared; a stand-in that changes the code page says
// so on standard error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <windows.h>

#include "difference.h"
#include "input.h"
#include "output.h"
#include "session.h"
#include "session_model.h"
#include "stream.h"
#include "stream_windows.h"

namespace {

// How the stand-ins below behave, as each test sets them: what the
// standard handles lead to; whether a pipe on standard input tells what
// waits in it, and how much; the console's code page; a read hands over
// input_given, then fails with read_failure (or ends, where it is 0); a
// write fails with write_failure, or takes at most write_most bytes (all,
// where it is 0), or nothing at all.
handle_kind input_kind = handle_kind::disk;
handle_kind output_kind = handle_kind::pipe;
bool pipe_tells = true;
DWORD pipe_waiting = 0;
UINT code_page = 437;
std::string_view input_given;
DWORD read_failure = 0;
DWORD write_failure = 0;
DWORD write_most = 0;
bool write_takes_nothing = false;
// How far the streams moved a file on standard input back.
std::size_t moved_back = 0;
// Writes that take nothing, in a row, and the bytes that all writes take,
// past which the streams are writing for ever.
constexpr int most_writes_of_nothing = 1000;
std::size_t most_taken = std::size_t{1} << 30;
// What the stand-ins were given: the bytes that the writes took, and the
// handler of Ctrl-C.
std::string taken;
PHANDLER_ROUTINE console_handler = nullptr;

// Each test starts with the stand-ins of a file read into a pipe, and
// calendar's reader and output as at the program's start.
class WindowsStreams : public testing::Test {
protected:
    void SetUp() override
    {
        input_kind = handle_kind::disk;
        output_kind = handle_kind::pipe;
        pipe_tells = true;
        pipe_waiting = 0;
        code_page = 437;
        input_given = {};
        read_failure = 0;
        write_failure = 0;
        write_most = 0;
        write_takes_nothing = false;
        moved_back = 0;
        most_taken = std::size_t{1} << 30;
        taken.clear();
        console_handler = nullptr;
        reset_input();
        reset_output();
    }
};

// An error code and the decision it must bring.
template <class Decision>
struct row {
    DWORD code;
    const char* name;
    Decision expected;
};

#define CODE(name) name, #name

// A pipe's writer gone is the end of the input (as on POSIX systems);
// anything else that fails a read is an error.
const row<failed_read> read_rows[] = {
    {CODE(ERROR_BROKEN_PIPE), failed_read::end_of_input},
    {CODE(ERROR_NO_DATA), failed_read::failure},
    {CODE(ERROR_PIPE_NOT_CONNECTED), failed_read::failure},
    {CODE(ERROR_INVALID_FUNCTION), failed_read::failure},  // a folder, under wine
    {CODE(ERROR_ACCESS_DENIED), failed_read::failure},
    {CODE(ERROR_INVALID_HANDLE), failed_read::failure},
    {CODE(ERROR_OPERATION_ABORTED), failed_read::failure},
    {CODE(ERROR_HANDLE_EOF), failed_read::failure},
};

// A reader gone away, in the ways a pipe says it, ends the program
// silently; anything else that fails a write is an error.
const row<failed_write> write_rows[] = {
    {CODE(ERROR_BROKEN_PIPE), failed_write::reader_gone},
    {CODE(ERROR_NO_DATA), failed_write::reader_gone},
    {CODE(ERROR_PIPE_NOT_CONNECTED), failed_write::reader_gone},
    {CODE(ERROR_DISK_FULL), failed_write::failure},  // a full disk, under wine
    {CODE(ERROR_HANDLE_DISK_FULL), failed_write::failure},
    {CODE(ERROR_ACCESS_DENIED), failed_write::failure},
    {CODE(ERROR_INVALID_HANDLE), failed_write::failure},
    {CODE(ERROR_WRITE_FAULT), failed_write::failure},
    {CODE(ERROR_BAD_PIPE), failed_write::failure},
};

// Runs calendar's session as its main does, and exits with its status.
[[noreturn]] void run_calendar()
{
    std::exit(run_session());
}

// Runs calendar's session, then exits with success where it succeeded and
// the writes took expected, else with failure, saying where they differ.
[[noreturn]] void run_and_compare(const std::string& expected)
{
    const int status = run_session();
    const std::string difference = first_difference(taken, expected);
    std::fputs(difference.c_str(), stderr);
    std::_Exit(status == EXIT_SUCCESS && difference.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}

}  // namespace

handle_kind standard_handle_kind(DWORD which)
{
    return which == STD_INPUT_HANDLE ? input_kind : output_kind;
}

BOOL input_pipe_waiting(DWORD& waiting)
{
    waiting = pipe_waiting;
    return pipe_tells;
}

UINT console_output_code_page()
{
    return code_page;
}

BOOL set_console_output_code_page(UINT new_code_page)
{
    std::fprintf(stderr, "code page %u\n", new_code_page);
    code_page = new_code_page;
    return TRUE;
}

BOOL add_console_handler(PHANDLER_ROUTINE handler)
{
    console_handler = handler;
    return TRUE;
}

BOOL read_standard_input(void* buffer, DWORD size, DWORD& done)
{
    if (input_given.empty()) {
        done = 0;
        ::SetLastError(read_failure);
        return read_failure == 0;
    }
    done = static_cast<DWORD>(std::min<std::size_t>(size, input_given.size()));
    input_given.copy(static_cast<char*>(buffer), done);
    input_given.remove_prefix(done);
    return TRUE;
}

BOOL move_standard_input_back(std::size_t count)
{
    moved_back += count;
    return TRUE;
}

BOOL write_standard_output(const void* bytes, DWORD size, DWORD& done)
{
    if (write_failure != 0) {
        done = 0;
        ::SetLastError(write_failure);
        return FALSE;
    }
    done = write_takes_nothing ? 0 : write_most == 0 ? size : std::min(size, write_most);
    taken.append(static_cast<const char*>(bytes), done);
    // Streams that took a write of nothing for progress would ask again
    // for ever: a test of it must fail, not hang.
    static int asked_in_vain = 0;
    asked_in_vain = done == 0 ? asked_in_vain + 1 : 0;
    if (asked_in_vain == most_writes_of_nothing || taken.size() > most_taken) {
        std::fputs(asked_in_vain == most_writes_of_nothing
                       ? "the streams wrote again and again where nothing was taken\n"
                       : "the streams wrote far more than the session's output\n",
                   stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return TRUE;
}

TEST_F(WindowsStreams, TheDecisionOnEachFailedRead)
{
    for (const auto& r : read_rows) {
        EXPECT_EQ(after_failed_read(r.code), r.expected) << r.name;
    }
}

TEST_F(WindowsStreams, TheDecisionOnEachFailedWrite)
{
    for (const auto& r : write_rows) {
        EXPECT_EQ(after_failed_write(r.code), r.expected) << r.name;
    }
}

// A query, then a read that fails: the end of the input ends the session
// as usual (status 0, nothing on standard error); a read error ends it the
// same way, then is reported, with status 1.
TEST_F(WindowsStreams, ASessionWhoseReadFails)
{
    for (const auto& r : read_rows) {
        SCOPED_TRACE(r.name);
        input_given = "2018 7\n";
        read_failure = r.code;
        if (r.expected == failed_read::end_of_input) {
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(EXIT_SUCCESS),
                        testing::Eq(std::string()));
        } else {
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(EXIT_FAILURE),
                        testing::MatchesRegex("calendar: read error: .+\r?\n"));
        }
    }
}

// A session whose writes fail: a reader gone away ends the program at once
// and silently, with the status that SIGPIPE gives on POSIX systems; any
// other failure is reported, with status 1.
TEST_F(WindowsStreams, ASessionWhoseWritesFail)
{
    for (const auto& r : write_rows) {
        SCOPED_TRACE(r.name);
        input_given = "2018 7\n0 0\n";
        read_failure = 0;
        write_failure = r.code;
        if (r.expected == failed_write::reader_gone) {
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(reader_gone_status),
                        testing::Eq(std::string()));
        } else {
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(EXIT_FAILURE),
                        testing::MatchesRegex("calendar: write error: .+\r?\n"));
        }
    }
}

// A read from a file never waits, so a file of queries costs no flush
// each; every other input may, and the output is flushed before it: a pipe
// with nothing in it, a pipe that cannot tell (as wine's), a console, and
// a device that cannot tell.
TEST_F(WindowsStreams, WhetherAReadWouldWait)
{
    const struct {
        const char* what;
        handle_kind kind;
        bool tells;
        DWORD waiting;
        bool waits;
    } cases[] = {
        {"a file", handle_kind::disk, true, 0, false},
        {"a pipe with bytes in it", handle_kind::pipe, true, 5, false},
        {"an empty pipe", handle_kind::pipe, true, 0, true},
        {"a pipe that cannot tell", handle_kind::pipe, false, 5, true},
        {"a console", handle_kind::console, true, 5, true},
        {"a device that cannot tell", handle_kind::other, true, 5, true},
    };
    for (const auto& c : cases) {
        input_kind = c.kind;
        pipe_tells = c.tells;
        pipe_waiting = c.waiting;
        EXPECT_EQ(input_would_wait(), c.waits) << c.what;
    }
}

// A write that takes only part of what it is given (as a pipe or a
// console may) is followed by one of the rest: the output arrives once, in
// order, every newline as CR LF.
TEST_F(WindowsStreams, WritesThatTakeAFewBytesAtATime)
{
    const std::string input = "2018 7\n2016 10 2015 2\nabc\n-2147483648 12\n2024";
    std::string expected;
    for (const char c : expected_session(input, false).output) {
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // Streams that send a piece again would write for ever.
    most_taken = 4 * expected.size();
    for (const DWORD most : {1, 3, 7, 4096}) {
        SCOPED_TRACE("at most " + std::to_string(most) + " bytes a write");
        input_given = input;
        write_most = most;
        EXPECT_EXIT(run_and_compare(expected), testing::ExitedWithCode(EXIT_SUCCESS),
                    testing::Eq(std::string()));
    }
}

// A write that says it succeeded but took nothing would be tried for ever:
// it is a failure.
TEST_F(WindowsStreams, AWriteThatTakesNothingIsAFailure)
{
    input_given = "2018 7\n0 0\n";
    write_takes_nothing = true;
    EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(EXIT_FAILURE),
                testing::MatchesRegex("calendar: write error: .+\r?\n"));
}

// Where the output is a console in another code page, the Korean texts
// are shown in code page 949 for the run, whatever the input is, and the
// old code page comes back at exit; output to a file, a pipe or a device
// leaves the code page alone, as does a console already in 949.
TEST_F(WindowsStreams, TheConsoleShowsTheKoreanTexts)
{
    const struct {
        const char* what;
        handle_kind input, output;
        UINT code_page;
        const char* records;
    } cases[] = {
        {"a file to a console", handle_kind::disk, handle_kind::console, 437,
         "code page 949\r?\ncode page 437\r?\n"},
        {"a pipe to a console", handle_kind::pipe, handle_kind::console, 437,
         "code page 949\r?\ncode page 437\r?\n"},
        {"a console to a console", handle_kind::console, handle_kind::console, 1252,
         "code page 949\r?\ncode page 1252\r?\n"},
        {"a console in 949 already", handle_kind::console, handle_kind::console, 949, ""},
        {"a console to a file", handle_kind::console, handle_kind::disk, 437, ""},
        {"a console to a pipe", handle_kind::console, handle_kind::pipe, 437, ""},
        {"a console to a device", handle_kind::console, handle_kind::other, 437, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input_kind = c.input;
        output_kind = c.output;
        code_page = c.code_page;
        input_given = "2018 7\n0 0\n";
        EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(EXIT_SUCCESS),
                    testing::MatchesRegex(c.records));
    }
}

// The old code page comes back however the program ends: after a failed
// write (after its message), where the reader has gone, and on Ctrl-C,
// whose handler then leaves the program to be ended as the system ends
// it.
TEST_F(WindowsStreams, TheConsolesCodePageComesBack)
{
    input_kind = handle_kind::console;
    output_kind = handle_kind::console;
    code_page = 437;
    input_given = "2018 7\n0 0\n";
    write_failure = ERROR_WRITE_FAULT;
    EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(EXIT_FAILURE),
                testing::MatchesRegex(
                    "code page 949\r?\ncalendar: write error: .+\r?\ncode page 437\r?\n"));
    write_failure = ERROR_NO_DATA;
    EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(reader_gone_status),
                testing::MatchesRegex("code page 949\r?\ncode page 437\r?\n"));
    write_failure = 0;
    EXPECT_EXIT(
        {
            write_output("\n", 1);
            const BOOL handled = console_handler != nullptr && console_handler(CTRL_C_EVENT);
            std::_Exit(handled ? EXIT_FAILURE : EXIT_SUCCESS);
        },
        testing::ExitedWithCode(EXIT_SUCCESS),
        testing::MatchesRegex("code page 949\r?\ncode page 437\r?\n"));
}

// A year of 0 leaves a file on standard input just past its month: the
// streams move it back over what the reader had not taken, and over what
// the read that met a Ctrl-Z read past it. A pipe or a console cannot be
// moved back.
TEST_F(WindowsStreams, AFileIsLeftJustPastTheMonthOfTheYear0)
{
    const struct {
        const char* what;
        handle_kind kind;
        const char* left;
    } cases[] = {
        {"a file", handle_kind::disk, "moved back 12\r?\n"},
        {"a pipe", handle_kind::pipe, "moved back 0\r?\n"},
        {"a console", handle_kind::console, "moved back 0\r?\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input_kind = c.kind;
        input_given = "0 5\nafter\x1a tail";  // 12 bytes after the month
        EXPECT_EXIT(
            {
                run_session();
                std::fprintf(stderr, "moved back %zu\n", moved_back);
                std::_Exit(EXIT_SUCCESS);
            },
            testing::ExitedWithCode(EXIT_SUCCESS), testing::MatchesRegex(c.left));
    }
}
