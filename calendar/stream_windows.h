// calendar's standard streams on Windows: what they make of a failed read
// or write, each decided by a small function of its own, and the two calls
// through which they read and write. Real Windows reports some failures
// with codes that wine never gives: the Windows tests put those codes to
// the decisions, and link calls that fail with them in place of the real
// ones, to see what the streams then do.
#pragma once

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

// ReadFile on standard input and WriteFile on standard output
// (stream_windows_calls.cpp), the only calls of these streams whose
// failures change what the program does. Each moves up to size bytes and
// returns whether it succeeded, with the bytes moved in done; where it
// failed, GetLastError() tells why.
BOOL read_standard_input(void* buffer, DWORD size, DWORD& done);
BOOL write_standard_output(const void* bytes, DWORD size, DWORD& done);
