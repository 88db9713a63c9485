// calendar's standard output: whole answers go into a large buffer, which is
// flushed only when the program is about to wait for input, and at exit. A
// write that fails ends the program at once, with status 1.
#pragma once

#include <string_view>

// Gives standard output its buffer; call before anything is written.
void open_output();

// Adds bytes to the output; a failure ends the program.
void write_bytes(std::string_view bytes);

// Sends everything written so far on its way; a failure ends the program.
void flush_output();
