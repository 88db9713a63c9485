// The session model (see session_model.h). It follows the input rules as
// calendar's manual page states them (calendar/calendar.1.in, INPUT and
// EXIT STATUS), on whole lines of input, where the program reads a byte at
// a time. Its answers are calendar's prompt and answer_to's (answers.h),
// so that it speaks of the rules, not of the texts' bytes.
#include "session_model.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

#include "answers.h"

namespace {

// The white space within a line; the newline that ends it is white space
// too.
constexpr std::string_view blanks = " \t\v\f\r";
// The widest 32-bit integer in digits, and the largest magnitudes.
constexpr std::size_t widest_digits = 10;
constexpr std::int64_t largest = 2147483647;
constexpr std::int64_t largest_negative = 2147483648;

struct line {
    std::string_view text;  // without its newline
    bool ends_in_newline;
};

// The line of input that starts at from (at most input.size()); the last
// line, possibly empty, has no newline.
line line_at(std::string_view input, std::size_t from)
{
    const std::size_t newline = input.find('\n', from);
    if (newline == std::string_view::npos) {
        return {input.substr(from), false};
    }
    return {input.substr(from, newline - from), true};
}

// answer_to, remembered: the fuzzer asks for the same months again
// and again, and working one out asks std::chrono for its weekday. Both
// numbers are 32-bit values.
const std::string& answer(std::int64_t year, std::int64_t month)
{
    constexpr std::size_t most_remembered = std::size_t{1} << 16;
    static std::unordered_map<std::uint64_t, std::string> remembered;
    const std::uint64_t key =
        static_cast<std::uint64_t>(year) << 32 | static_cast<std::uint32_t>(month);
    if (const auto known = remembered.find(key); known != remembered.end()) {
        return known->second;
    }
    if (remembered.size() == most_remembered) {
        remembered.clear();
    }
    return remembered.emplace(key, answer_to(year, month)).first->second;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits (at least one) and a sign; the value, or none when it does not
// fit 32 signed bits.
std::optional<std::int64_t> value_of(std::string_view digits, bool negative)
{
    const std::size_t first = digits.find_first_not_of('0');
    digits.remove_prefix(first == std::string_view::npos ? digits.size() : first);
    if (digits.size() > widest_digits) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
    }
    if (magnitude > (negative ? largest_negative : largest)) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

const session_outcome& expected_session(std::string_view input, bool ends_in_error)
{
    // Kept from call to call, with its buffers: the fuzzer asks millions of
    // times, for outputs of up to hundreds of kilobytes.
    static session_outcome outcome;
    std::string& out = outcome.output;
    std::vector<progress>& written = outcome.written;
    out = prompt;
    written.assign({{0, out.size()}});
    // Whether the reader has looked past the input's last byte (and so met
    // its end, or the read error).
    bool past_the_end = false;
    // The year read, while it waits for its month.
    bool have_year = false;
    std::int64_t year = 0;
    // Where the program leaves its input: all of it, but where a year of 0
    // ends it, just past its month.
    outcome.input_used = input.size();
    const auto finished = [&]() -> const session_outcome& {
        outcome.read_error_reported = ends_in_error && past_the_end;
        outcome.exit_status = outcome.read_error_reported ? 1 : 0;
        return outcome;
    };
    // The end of the input: a year of 0 waiting for its month quits as it
    // would after any month; otherwise one newline ends the prompt's line.
    const auto end_of_input = [&]() -> const session_outcome& {
        past_the_end = true;
        if (!(have_year && year == 0)) {
            out += "\n";
        }
        return finished();
    };

    for (std::size_t line_start = 0;;) {
        const line l = line_at(input, line_start);
        const std::string_view text = l.text;
        std::size_t at = 0;
        for (;;) {
            at = text.find_first_not_of(blanks, at);
            if (at == std::string_view::npos) {
                break;  // on to the next line
            }
            const bool negative = text[at] == '-';
            if (text[at] == '-' || text[at] == '+') {
                ++at;
            }
            const std::size_t digits = at;
            while (at < text.size() && is_digit(text[at])) {
                ++at;
            }
            const bool at_the_end = at == text.size() && !l.ends_in_newline;
            if (at == digits && at_the_end) {
                return end_of_input();  // a sign, then nothing more
            }
            past_the_end = past_the_end || at_the_end;
            const std::optional<std::int64_t> value =
                at == digits ? std::nullopt : value_of(text.substr(digits, at - digits), negative);
            if (have_year && year == 0) {
                // 0 quits, whatever its month; the rest stays unread.
                outcome.input_used = line_start + at;
                return finished();
            }
            if (!value) {
                // The rest of the line is dropped, and the prompt comes
                // again; without a newline, the dropping meets the end.
                have_year = false;
                if (!l.ends_in_newline) {
                    return end_of_input();
                }
                out += prompt;
                written.push_back({line_start + text.size() + 1, out.size()});
                break;
            }
            if (!have_year) {
                have_year = true;
                year = *value;
            } else {
                // Written once the byte after the digits is there to end them.
                out += answer(year, *value);
                out += prompt;
                written.push_back({line_start + at + 1, out.size()});
                have_year = false;
            }
        }
        if (!l.ends_in_newline) {
            return end_of_input();  // that was the last line
        }
        line_start += text.size() + 1;
    }
}

std::size_t written_after(const session_outcome& outcome, std::size_t input_read)
{
    // The last step at or before input_read; the first is at 0.
    const auto after = std::upper_bound(
        outcome.written.begin(), outcome.written.end(), input_read,
        [](std::size_t read, const progress& step) { return read < step.input_read; });
    return std::prev(after)->output_written;
}
