// Reading standard input into a buffer of the program's own. Kept apart
// because it alone decides when output is flushed: just before a read that
// would wait. (C's stdio cannot tell whether its buffer is empty, and the C++
// streams would load the C++ library, which doubles the program's memory.)
#include "input.h"

#include <cstdio>  // EOF

#include "not_profiled.h"
#include "output.h"
#include "stream.h"

namespace {

// The reader's state, as stdio keeps its own for stdin: the bytes read, the
// first one not taken yet, and how the input ended (the reason for a read
// error).
char input_buffer[input_buffer_size];
std::size_t input_next = 0;
std::size_t input_end = 0;
bool input_ended = false;
stream_error read_error = 0;

// The largest magnitude a 32-bit signed integer holds (that of its minimum).
constexpr std::int64_t widest_magnitude = 2147483648;

// The white space that "%d" skips in the C locale.
NOT_PROFILED bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

NOT_PROFILED bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// Reads the next bytes into the empty buffer; returns false when the input
// has ended or failed. Output is flushed first when the read would wait: a
// prompt, and the answers to what was typed, show before the program waits,
// while input from a file or a busy pipe costs no flush per prompt. Kept
// out of line, once per 64 KiB at most, so that taking a byte stays small
// enough to be inlined into the parsing loops.
[[gnu::noinline]] NOT_PROFILED bool refill()
{
    if (input_ended) {
        return false;
    }
    if (input_would_wait()) {
        flush_output();
    }
    const std::size_t got = read_input(input_buffer, input_buffer_size, read_error);
    if (got == 0) {
        input_ended = true;
        return false;
    }
    input_next = 0;
    input_end = got;
    return true;
}

// Returns the next byte without taking it, or EOF when the input has ended.
NOT_PROFILED int peek_byte()
{
    if (input_next == input_end && !refill()) {
        return EOF;
    }
    return static_cast<unsigned char>(input_buffer[input_next]);
}

// Takes the byte that peek_byte returned and returns the one after it.
NOT_PROFILED int next_byte()
{
    ++input_next;
    return peek_byte();
}

}  // namespace

read_status read_int(std::int32_t& value)
{
    int c = peek_byte();
    while (is_space(c)) {
        c = next_byte();
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = next_byte();
    }
    if (c == EOF) {
        return read_status::end;
    }
    if (!is_digit(c)) {
        return read_status::bad;
    }
    const std::int64_t limit = negative ? widest_magnitude : widest_magnitude - 1;
    std::int64_t magnitude = 0;
    // Read every digit even past the limit, so the whole number is consumed.
    for (; is_digit(c); c = next_byte()) {
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (c - '0');
        }
    }
    if (magnitude > limit) {
        return read_status::bad;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return read_status::ok;
}

NOT_PROFILED bool discard_line()
{
    for (int c = peek_byte(); c != EOF; c = next_byte()) {
        if (c == '\n') {
            ++input_next;
            return true;
        }
    }
    return false;
}

NOT_PROFILED void give_back_unread_input()
{
    give_back_input(input_end - input_next);
    input_next = input_end;
}

NOT_PROFILED bool report_read_error()
{
    if (read_error == 0) {
        return false;
    }
    report_failure("read error", read_error);
    return true;
}

NOT_PROFILED void reset_input()
{
    input_next = 0;
    input_end = 0;
    input_ended = false;
    read_error = 0;
}
