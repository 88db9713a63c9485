// calendar's session: the prompt, then a query at a time until a year of
// 0 or the end of the input. main is this and nothing more; the tests and
// the fuzzer run it many times in one process, on streams in memory.
#pragma once

// Runs one session on standard input and output; returns the exit status:
// 1 when a read error ended the input (reported on standard error after
// the output), else 0. A failed write ends the program without returning.
int run_session();
