// calendar's standard input: numbers parsed from a buffer of the program's
// own, which knows when the next read would wait, so that everything written
// so far is flushed just then and not after every prompt.
#pragma once

#include <cstddef>
#include <cstdint>

// Input is read a Linux pipe's worth at a time.
inline constexpr std::size_t input_buffer_size = std::size_t{1} << 16;

// How a read of one number ended.
enum class read_status {
    ok,   // a number was read and stored
    bad,  // not a number, or too wide for 32 bits; the line should be dropped
    end,  // the input ended first, or could not be read (see report_read_error)
};

// Reads one integer as "%d" would (white space, optional sign, digits);
// stores it in value only on ok. The byte that stopped the read stays unread.
read_status read_int(std::int32_t& value);

// Drops input up to and including the next newline; returns false when the
// input ends first.
bool discard_line();

// Gives back the input read and not yet taken (see give_back_input), so
// that a file on standard input is left just past the last byte taken.
void give_back_unread_input();

// When a read error ended the input, writes its message on standard error
// and returns true; otherwise returns false.
bool report_read_error();

// Forgets all input and how it ended, as at the program's start: for the
// tests and the fuzzer, which run many sessions in one process.
void reset_input();
