// calendar's Windows streams on the failures that real Windows reports and
// wine never gives: the decision on each error code of a failed ReadFile or
// WriteFile, and what the program then does, which its own whole session
// shows. This test links calls of its own in place of the real ReadFile and
// WriteFile (stream_windows.h), which fail with the code at hand; each
// session runs in a child process, as a program of its own, whose exit
// status and standard error are compared.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <windows.h>

#include "session.h"
#include "stream_windows.h"

namespace {

// How the calls below behave: a read hands over input once, then fails
// with read_failure; every write fails with write_failure, or takes every
// byte where it is 0.
std::string_view input_given;
DWORD read_failure = 0;
DWORD write_failure = 0;

// calendar's status where a reader has gone away: what a POSIX shell
// reports for a program that SIGPIPE ended.
constexpr int reader_gone_status = 141;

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

}  // namespace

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

BOOL write_standard_output(const void*, DWORD size, DWORD& done)
{
    done = write_failure == 0 ? size : 0;
    ::SetLastError(write_failure);
    return write_failure == 0;
}

TEST(WindowsStreams, TheDecisionOnEachFailedRead)
{
    for (const auto& r : read_rows) {
        EXPECT_EQ(after_failed_read(r.code), r.expected) << r.name;
    }
}

TEST(WindowsStreams, TheDecisionOnEachFailedWrite)
{
    for (const auto& r : write_rows) {
        EXPECT_EQ(after_failed_write(r.code), r.expected) << r.name;
    }
}

// A query, then a read that fails: the end of the input ends the session
// as usual (status 0, nothing on standard error); a read error ends it the
// same way, then is reported, with status 1.
TEST(WindowsStreams, ASessionWhoseReadFails)
{
    for (const auto& r : read_rows) {
        SCOPED_TRACE(r.name);
        input_given = "2018 7\n";
        read_failure = r.code;
        if (r.expected == failed_read::end_of_input) {
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(0), testing::Eq(std::string()));
        } else {
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(1),
                        testing::MatchesRegex("calendar: read error: .+\r?\n"));
        }
    }
}

// A session whose writes fail: a reader gone away ends the program at once
// and silently, with the status that SIGPIPE gives on POSIX systems; any
// other failure is reported, with status 1.
TEST(WindowsStreams, ASessionWhoseWritesFail)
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
            EXPECT_EXIT(run_calendar(), testing::ExitedWithCode(1),
                        testing::MatchesRegex("calendar: write error: .+\r?\n"));
        }
    }
}
