// calendar's session: the prompt, then a query at a time until a year of
// 0 or the end of the input. main is this and nothing more; the tests and
// the fuzzer run it many times in one process, on streams in memory.
#pragma once

#include <cstdint>

// Runs one session on standard input and output; returns the exit status:
// EXIT_FAILURE when a read error ended the input (reported on standard
// error after the output), else EXIT_SUCCESS. A failed write ends the
// program, with EXIT_FAILURE, without returning.
int run_session();

// Any year and month; lays that month's heading and grid, and the prompt
// for the next query, into the output in one piece. Of external linkage,
// so that every profiler sees it: MinGW-w64's gprof sees no other.
void answer(std::int32_t year, std::int32_t month);
