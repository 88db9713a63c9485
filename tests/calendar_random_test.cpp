// Generated sessions for the real calendar program, from a fixed seed:
// queries mixed with words, too-wide integers, bare signs, odd bytes and
// line breaks in odd places, and the input ending anywhere, each against
// the session model, on every target.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "same_bytes.h"
#include "session_model.h"
#include "stride.h"

namespace {

constexpr unsigned seed = 20180701;
// Where the checks take everything; a stride-th of them otherwise.
constexpr std::int64_t all_sessions = 300;

// One piece of input: a number the program reads, or something it cannot.
struct piece {
    std::string text;
    bool readable;
};

struct session {
    std::vector<std::vector<piece>> lines;
    bool ends_with_newline;
};

class generator {
public:
    explicit generator(unsigned s) : random_(s) {}

    session next()
    {
        session s;
        const int lines = pick(1, 6);
        for (int i = 0; i < lines; ++i) {
            std::vector<piece> line;
            const int pieces = pick(0, 6);
            for (int j = 0; j < pieces; ++j) {
                line.push_back(chance(15) ? unreadable() : number(j % 2 == 0));
            }
            s.lines.push_back(line);
        }
        s.ends_with_newline = chance(70);
        return s;
    }

    // The session's bytes: white space between pieces, or none where a
    // number is followed by something unreadable that cannot run on as its
    // digits (as in "7abc").
    std::string input(const session& s)
    {
        static const char* const gaps[] = {" ", "  ", "\t", " \v ", "\f", "\r "};
        std::string bytes;
        for (std::size_t i = 0; i < s.lines.size(); ++i) {
            const auto& line = s.lines[i];
            for (std::size_t j = 0; j < line.size(); ++j) {
                const bool glue = j > 0 && line[j - 1].readable && !line[j].readable &&
                                  !std::isdigit(static_cast<unsigned char>(line[j].text[0])) &&
                                  chance(50);
                if (!glue && (j > 0 || chance(20))) {
                    bytes += gaps[pick(0, 5)];
                }
                bytes += line[j].text;
            }
            if (i + 1 < s.lines.size() || s.ends_with_newline) {
                bytes += chance(10) ? "\r\n" : "\n";
            }
        }
        return bytes;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Years stay below a million, so no run spends long in the year loop
    // (a month may end up read as a year).
    piece number(bool is_year)
    {
        std::int64_t value = 0;
        if (is_year) {
            const int kind = pick(1, 100);
            value = kind <= 5    ? 0
                    : kind <= 80 ? pick(1, 9999)
                    : kind <= 90 ? -pick(0, 9999)
                                 : pick(1, 1000000);
        } else {
            static constexpr int odd_months[] = {0, 13, -1, 99999};
            value = chance(85) ? pick(1, 12)
                               : odd_months[pick(0, static_cast<int>(std::size(odd_months)) - 1)];
        }
        std::string text = std::to_string(value < 0 ? -value : value);
        if (chance(10)) {
            text = std::string(static_cast<std::size_t>(pick(1, 12)), '0') + text;
        }
        if (value < 0) {
            text = "-" + text;
        } else if (chance(5)) {
            text = (value == 0 && chance(50) ? "-" : "+") + text;  // "-0" is 0 as well
        }
        return {text, true};
    }

    piece unreadable()
    {
        // Words, integers too wide for 32 bits, signs without digits,
        // bytes outside ASCII, and a NUL.
        static const std::string texts[] = {
            "abc", "x", "year",     "2147483648", "-2147483649", "+99999999999999999999", "-",
            "+",   "#", "\xb3\xe2", "\xff",       "\x80z",       std::string(1, '\0'),
        };
        return {texts[pick(0, static_cast<int>(std::size(texts)) - 1)], false};
    }

    std::mt19937 random_;
};

}  // namespace

TEST(CalendarRandomSessions, OutputFollowsTheInputRules)
{
    generator make(seed);
    const scratch_dir dir;
    const std::int64_t sessions = std::max<std::int64_t>(1, all_sessions / check_stride());
    for (std::int64_t i = 0; i < sessions; ++i) {
        const std::string input = make.input(make.next());
        SCOPED_TRACE("session " + std::to_string(i) + ", input " + testing::PrintToString(input));
        const program_run run = run_program(CALENDAR_PATH, input, dir.path());
        const session_outcome& expected = expected_session(input, false);
        ASSERT_EQ(run.stopped, "");
        ASSERT_EQ(run.exit_status, expected.exit_status);
        ASSERT_TRUE(same_bytes(run.output, as_written(expected.output)));
    }
}
