// calendar's standard streams as the operating system offers them: the few
// calls under the reader (input.cpp) and the output buffer (output.cpp)
// that differ by platform. This is where the platform ends:
// stream_posix.cpp implements them for Linux, macOS and the other POSIX
// systems, stream_windows.cpp for Windows, and CMake builds the one for
// the target.
#pragma once

#include <cstddef>

// Why a read or a write failed, as the system says it (errno, or Windows'
// last error); 0 for no failure.
using stream_error = unsigned long;

// Whether a read of standard input would wait for bytes to arrive; true
// where the system cannot tell (the caller flushes its output first, which
// costs a write and is never wrong).
bool input_would_wait();

// Reads up to size (> 0) bytes of standard input into buffer, waiting
// until at least one has arrived; returns how many, or 0 when the input
// has ended or failed, with the reason in error.
std::size_t read_input(char* buffer, std::size_t size, stream_error& error);

// count: the bytes of standard input that the program read last and did
// not use. Where standard input is a file, which can seek, moves its
// offset back over them, so that whatever reads it next starts just past
// the last byte the program used, as POSIX asks of a utility that stops
// before the end of its input. A pipe or a terminal cannot take bytes
// back: there it does nothing.
void give_back_input(std::size_t count);

// Writes every one of size bytes to standard output, waiting while it
// cannot take more; returns 0, or the reason it failed. A reader that has
// gone away (a closed pipe) ends the program silently, without returning,
// where the system's default says so: on POSIX systems SIGPIPE does,
// unless the program was started with SIGPIPE ignored, when the write
// fails (EPIPE) like any other; on Windows these streams end it with the
// status that a POSIX shell reports for SIGPIPE.
stream_error write_output(const char* bytes, std::size_t size);

// Room for a failure's words: the systems' longest are some 200 bytes.
inline constexpr std::size_t error_text_room = 256;

// error: a failure (not 0); returns the system's words for it, without a
// line end, written into room (error_text_room bytes) where the system
// keeps none of its own.
const char* error_text(stream_error error, char* room);

// Writes line, which ends in a newline, on standard error, as the
// platform's text streams write a line.
void write_error_line(const char* line);
