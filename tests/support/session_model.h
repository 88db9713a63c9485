// What a whole calendar session must write, worked out from the input
// rules alone, a line of input at a time: an independent model of the
// program's reader and query loop, whose answers come from answer_to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Once the program has been given input_read bytes of input, it has
// written output_written bytes: all that those bytes decide.
struct progress {
    std::size_t input_read;
    std::size_t output_written;
};

struct session_outcome {
    std::string output;        // standard output
    bool read_error_reported;  // the read error's message follows the output
    int exit_status;
    // The bytes of input that the program takes, and past which it leaves
    // a file on its standard input: all of them, but where a year of 0 ends
    // the session, those up to the end of its month (or of whatever was
    // read in its place).
    std::size_t input_used;
    // From the prompt on, each time the output grows before the input
    // ends: after the byte that ends a month's digits, or a dropped line's
    // newline.
    std::vector<progress> written;
};

// What must have been written, at the least, once input_read bytes have
// been given: what a program that is about to wait for more must have
// sent.
std::size_t written_after(const session_outcome& outcome, std::size_t input_read);

// input: the session's whole input; ends_in_error: whether it ends in a
// read error rather than its end. The outcome stays valid until the next
// call, which reuses it.
const session_outcome& expected_session(std::string_view input, bool ends_in_error);
