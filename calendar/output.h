// calendar's standard output: a buffer of the program's own, into which
// whole answers are laid, sent when it fills, when the program is about to
// wait for input, and at exit. An output that would block (a non-blocking
// one that a parent handed over) is waited on; a write that fails ends the
// program at once, with status 1.
#pragma once

#include <cstddef>
#include <string_view>

#include "stream.h"

// The most that one reservation may take: a Linux pipe's worth, so a full
// buffer goes out in one write to a pipe.
inline constexpr std::size_t output_buffer_size = std::size_t{1} << 16;

// size 0..output_buffer_size; returns room for size bytes at the end of the
// output, sending what is buffered first when there is not that much room
// left. Bytes laid there count once end_output_at passes their end.
char* reserve_output(std::size_t size);

// end: the end of the bytes laid in the last reservation; adds them.
void end_output_at(const char* end);

// Adds bytes to the output; a failure ends the program.
void write_bytes(std::string_view bytes);

// Sends everything written so far on its way; a failure ends the program.
void flush_output();

// name: what the program calls itself in its messages from now on (see
// program_name.h), "calendar" until then; ignored when empty. It must
// outlive the program's messages (main's argv[0] does).
void set_program_name(std::string_view name);

// Writes a failure's message on standard error, on a line of its own: the
// program's name, ": ", what failed ("read error", "write error"), ": ",
// and the system's words for error (not 0).
void report_failure(const char* what, stream_error error);

// Drops what is buffered, unsent, as at the program's start: for the tests
// and the fuzzer, which run many sessions in one process.
void reset_output();
