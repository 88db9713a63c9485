// Where two byte strings part (see difference.h).
#include "difference.h"

#include <algorithm>
#include <cstdio>

namespace {

// The line of text that holds byte at (or the empty end), with its newline.
std::string_view line_at(std::string_view text, std::size_t at)
{
    // The search starts one byte before at, so a newline at at itself belongs to the line it ends:
    // in "ab\ncd", at 2 gives "ab\n" and at 3 gives "cd".
    const std::size_t before = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t newline = text.find('\n', std::min(at, text.size()));
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    return text.substr(std::min(start, text.size()), end - std::min(start, end));
}

}  // namespace

std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xb3 would be negative and %02x would print it
        // sign-extended; as unsigned char it gives two digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        } else {
            text += c;
        }
    }
    return text;
}

std::string first_difference(std::string_view got, std::string_view expected)
{
    if (got == expected) {
        return "";
    }
    // The four-iterator mismatch stops at the shorter string's end, so a got of "ab" against "abc"
    // gives at 2, reported as byte 3.
    const auto at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
        got.begin());
    // Both strings agree before at, so counting newlines in expected gives the line number for got
    // too.
    const auto line =
        std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    return "first difference at byte " + std::to_string(at + 1) + ", line " + std::to_string(line) +
           " (both counted from 1)" + ":\n  expected: \"" + escaped(line_at(expected, at)) +
           "\"\n  got:      \"" + escaped(line_at(got, at)) + "\"\n  (" +
           std::to_string(got.size()) + " bytes, expected " + std::to_string(expected.size()) +
           ")\n";
}

std::string tail_of(std::string_view text)
{
    // A line's worth: the widest line that the programs write, and then some.
    constexpr std::size_t most = 80;
    // Starting at size - 2 skips a final newline: "a\nbc\n" yields "bc\n", not an empty tail.
    // Shorter texts are kept whole, as the subtraction would wrap.
    const std::size_t last_newline =
        text.size() < 2 ? std::string_view::npos : text.rfind('\n', text.size() - 2);
    std::size_t start = last_newline == std::string_view::npos ? 0 : last_newline + 1;
    // The limit counts bytes before escaping: a last line of 200 bytes starts at 120, and its
    // escaped form may exceed 80 characters.
    start = std::max(start, text.size() > most ? text.size() - most : 0);
    return escaped(text.substr(start));
}
