// calendar's answers as its own layout lays them out (layout.h, whose bytes
// the layout tests and the golden files pin against the model), with the
// weekday of the 1st and the month's length from the model. The tests of
// the input rules, of flushing, waits and failures build what they expect
// from these and from calendar's own prompt, so that they pass whatever
// the texts' bytes are, while every day count the program makes is still
// checked against the model.
#pragma once

#include <cstdint>
#include <string>

#include "layout.h"

// Any 32-bit year and month; calendar's answer: heading, rules, names and
// grid.
std::string answer_to(std::int64_t year, std::int64_t month);
