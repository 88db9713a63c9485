// The year loops against the plain sum of leap_check, year by year, and
// against the closed formula: checks that need no test library, so that
// cross builds run them under their emulator too. Each returns an empty
// text when every loop agrees, else what the first disagreement was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "year_loop.h"

using named_loop = year_loop_version;

// Every version of the year loop that this build has and this processor
// runs, and the plain loop when asked (it is some fifty times slower than
// the others, and the reference that calendar does not run).
std::vector<named_loop> year_loops_here(bool with_plain);

// The loops' names, separated by spaces.
std::string names_of(const std::vector<named_loop>& loops);

// Every 64-year chunk of the 32-bit years, aligned on a multiple of 64, by
// itself (every stride-th one); with stride 1, also the ranges from the
// smallest year up to the end of a chunk now and then and at the top.
std::string check_aligned_chunks(const std::vector<named_loop>& loops, std::int64_t stride);

// Ranges of every length 0..300 starting at every year of the 400-year
// cycle (from a random multiple of 400), so every part vector and every
// turn's end meets every remainder mod 16 and 25.
std::string check_short_lengths(const std::vector<named_loop>& loops);

// Ranges that touch the smallest or the largest 32-bit year, or end at the
// years 0, 1 and 2 around which the program's own ranges begin; empty
// ranges count nothing.
std::string check_range_ends(const std::vector<named_loop>& loops);

// Ranges as long as a byte counter's worth of turns, give or take, at the
// stride of each loop that counts in bytes (its years per turn): a lane
// whose years are multiples of 16 holds a leap year at every turn, so a
// counter kept one turn too long wraps round to 0.
std::string check_counter_edges(const std::vector<named_loop>& loops);

// Long ranges from year 1, as the far years' queries sum them: up to the
// last year whose count fits 32 bits, past 2^23 years, and up to the
// largest year (to_the_largest; under an emulator it takes minutes),
// against the closed formula.
std::string check_long_ranges(const std::vector<named_loop>& loops, bool to_the_largest);
