// Where two byte strings part, told so that a reader sees it at once: the
// line on which they first differ, from each, as C string literals.
#pragma once

#include <string>
#include <string_view>

// Bytes as a C string literal writes them: printable ASCII as it is, a
// newline as \n, anything else as \xNN.
std::string escaped(std::string_view bytes);

// "" where got and expected are the same bytes; else the byte and line
// where they first differ, both counted from 1 (as cmp counts them), that
// line of each, and both sizes.
std::string first_difference(std::string_view got, std::string_view expected);

// The end of text, from its last line's start but at most a line's worth
// of bytes, escaped: what a program wrote last.
std::string tail_of(std::string_view text);
