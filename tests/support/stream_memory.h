// calendar's standard streams in memory, in place of the platform's, so
// that a test or the fuzzer can run many whole sessions in one process:
// input from bytes handed over in reads of chosen sizes, output and
// standard error gathered into strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How the reads of one session go: for the reads in turn (again from the
// first once all are used; every read as large as asked where there are
// none), a byte each whose low 7 bits cap that read's size (0: as large as
// asked) and whose top bit makes input_would_wait say yes before it.
struct memory_input {
    std::string_view bytes;
    std::string_view reads;
    bool ends_in_error = false;  // the input ends in a read error
};

// The error that a memory input's read error reports, and its words.
inline constexpr unsigned long memory_read_error = 5;
inline constexpr char memory_read_error_text[] = "the input broke off";

// Starts a session's streams: the input to read, nothing written yet. The
// caller resets the reader and the output buffer (reset_input,
// reset_output), and keeps the input's bytes alive for the session.
void start_memory_streams(const memory_input& input);

// What the session has sent to standard output and to standard error.
const std::string& memory_output();
const std::string& memory_errors();

// Where the session left its input, as a file's offset: the bytes handed
// over, less those given back.
std::size_t memory_input_offset();

// A read that the program was told would wait, and how far the session
// had gone when it came: the input given before it, the output sent.
struct memory_wait {
    std::size_t input_read;
    std::size_t output_sent;
};
const std::vector<memory_wait>& memory_waits();
