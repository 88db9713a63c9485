// calendar's standard streams on Windows: what they make of a failed read
// or write, each decided by a small function of its own, and every call
// through which they ask or change the system. Real Windows reports some
// failures with codes that wine never gives, and wine's console ends with
// the program: the Windows tests put those codes to the decisions, and
// link stand-ins in place of the calls, to see what the streams then do.
#pragma once

#include <cstddef>

#include <windows.h>

#include "not_profiled.h"

enum class failed_read {
    end_of_input,  // the input has ended, as a read of 0 bytes says it
    failure,       // a read error
};

enum class failed_write {
    reader_gone,  // the reader has gone away: a POSIX program gets SIGPIPE
    failure,      // a write error
};

// error: GetLastError() after ReadFile failed on standard input. A pipe
// whose writer has closed its end fails with ERROR_BROKEN_PIPE: that is
// the end of the input, not an error.
NOT_PROFILED constexpr failed_read after_failed_read(DWORD error)
{
    return error == ERROR_BROKEN_PIPE ? failed_read::end_of_input : failed_read::failure;
}

// error: GetLastError() after WriteFile failed on standard output. A pipe
// whose reader has closed its end fails with ERROR_BROKEN_PIPE, then with
// ERROR_NO_DATA ("the pipe is being closed"); a named pipe that has lost
// its reader, with ERROR_PIPE_NOT_CONNECTED.
NOT_PROFILED constexpr failed_write after_failed_write(DWORD error)
{
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return failed_write::reader_gone;
        default:
            return failed_write::failure;
    }
}

// The status of a program whose reader went away: what a POSIX shell
// reports for one that SIGPIPE ended (128 + 13), as Git for Windows does.
inline constexpr int reader_gone_status = 141;

// The code page of the Korean texts: CP949, Korean Windows' own.
inline constexpr UINT korean_code_page = 949;

// What a standard handle leads to.
enum class handle_kind {
    disk,     // a file: a read never waits
    pipe,     // a pipe, which may tell what is waiting in it
    console,  // a console, whose code page shows the texts
    other,    // a device that cannot tell (NUL, a serial port)
};

// Every call of these streams that asks the system something or changes
// it (stream_windows_calls.cpp), so that the Windows tests can link
// stand-ins that answer and fail as a real console, file or pipe does.
//
// which: STD_INPUT_HANDLE or STD_OUTPUT_HANDLE; returns what it leads to.
handle_kind standard_handle_kind(DWORD which);
// Whether the pipe on standard input told how many bytes wait in it
// (waiting), or could not tell (wine's pipes cannot).
BOOL input_pipe_waiting(DWORD& waiting);
// The console's output code page, and a change of it.
UINT console_output_code_page();
BOOL set_console_output_code_page(UINT code_page);
// Adds handler to those that Ctrl-C, Ctrl-Break and a closed console
// window call.
BOOL add_console_handler(PHANDLER_ROUTINE handler);
// ReadFile on standard input and WriteFile on standard output, the only
// calls whose failures change what the program does. Each moves up to
// size bytes and returns whether it succeeded, with the bytes moved in
// done; where it failed, GetLastError() tells why.
BOOL read_standard_input(void* buffer, DWORD size, DWORD& done);
// Moves the offset of the file on standard input back by count bytes.
BOOL move_standard_input_back(std::size_t count);
BOOL write_standard_output(const void* bytes, DWORD size, DWORD& done);
