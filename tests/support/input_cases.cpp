// The input rules' cases (see input_cases.h).
#include "input_cases.h"

#include "answers.h"

namespace {

const std::string P(prompt);

std::string M(std::int64_t year, std::int64_t month)
{
    return answer_to(year, month);
}

}  // namespace

std::vector<session_case> input_cases()
{
    std::vector<session_case> cases = {
        // Year 0 quits at once, whatever follows it.
        {"year_0_and_a_month", "0 5\n2018 7\n", P},
        {"year_0_and_garbage", "0 abc\n2018 7\n", P},
        {"year_0_and_a_lone_sign", "0 +x\n2018 7\n", P},
        {"year_0_and_the_end", "0", P},
        {"year_0_over_lines", "0\n\n  7\n2018 7\n", P},
        {"year_minus_0", "-0 1\n", P},
        // The end of input mid-query ends the prompt's line.
        {"empty_input", "", P + "\n"},
        {"only_white_space", " \n\t\n", P + "\n"},
        {"year_only", "2018", P + "\n"},
        {"end_after_a_query", "2018 7\n2016", P + M(2018, 7) + P + "\n"},
        {"sign_then_end", "2018 -", P + "\n"},
        {"unreadable_without_newline", "abc", P + "\n"},
        // A failed read drops the rest of its line and asks again.
        {"a_word", "abc\n0 0\n", P + P},
        {"a_word_before_a_query", "abc 2018 7\n0 0\n", P + P},
        {"a_word_for_the_month", "2018 x 2016 10\n0 0\n", P + P},
        {"a_word_after_a_query", "2018 7abc\n0 0\n", P + M(2018, 7) + P + P},
        {"signs_without_digits", "- 7\n+\n0 0\n", P + P + P},
        {"doubled_signs", "--1 1\n+-5 2\n0 0\n", P + P + P},
        {"a_doubled_sign_on_0_is_no_year_0", "--0 5\n2018 7\n0 0\n", P + P + M(2018, 7) + P},
        {"non_ascii_bytes", "\xb3\xe2 2018 7\n\xff\n0 0\n", P + P + P},
        {"a_nul_byte", std::string("\0 1\n0 0\n", 8), P + P},
        {"too_wide_a_year", "2147483648 1\n0 0\n", P + P},
        {"too_wide_a_negative_year", "-2147483649 1\n0 0\n", P + P},
        {"the_limits_digits_and_one_more", "1 21474836470\n0 0\n", P + P},
        {"far_too_wide_a_month", "2018 99999999999999999999999 2016 10\n0 0\n", P + P},
        {"too_wide_then_the_end", "99999999999", P + "\n"},
        {"two_to_the_64_plus_2018_is_too_wide", "18446744073709553634 7\n0 0\n", P + P},
        // What a read accepts.
        {"sign_and_leading_zeros", "+2018 0007\n0 0\n", P + M(2018, 7) + P},
        {"any_white_space", "\t2018\r\n\v7\f\n0 0\n", P + M(2018, 7) + P},
        {"the_32_bit_extremes", "-2147483648 2147483647\n-2147483647 -2147483648\n0 0\n",
         P + M(-2147483648LL, 2147483647) + P + M(-2147483647, -2147483648LL) + P},
        // Months outside 1..12 show the heading and an empty grid.
        {"months_0_13_and_minus_1", "2018 0\n2018 13\n2018 -1\n0 0\n",
         P + M(2018, 0) + P + M(2018, 13) + P + M(2018, -1) + P},
        // Wide and negative years widen the heading; the grid follows the count.
        {"wide_and_negative_years", "12345 3\n-7 3\n-4 3\n0 0\n",
         P + M(12345, 3) + P + M(-7, 3) + P + M(-4, 3) + P},
        {"around_the_32_bit_day_count", "5879611 7 5879611 8\n0 0\n",
         P + M(5879611, 7) + P + M(5879611, 8) + P},
        {"the_smallest_year", "-2147483648 2\n0 0\n", P + M(-2147483648LL, 2) + P},
        {"the_first_of_year_1", "1 1\n0 0\n", P + M(1, 1) + P},
        // Lines may end in CR LF, and a sign starts the next number.
        {"crlf_line_ends", "2018 7\r\n2016 10\r\n0 0\r\n", P + M(2018, 7) + P + M(2016, 10) + P},
        {"numbers_glued_by_signs", "12-3 1+2\n0 0\n", P + M(12, -3) + P + M(1, 2) + P},
    };
#if defined(_WIN32)
    // A Ctrl-Z ends the input there, as for the C run-time's text streams:
    // in a number, or before one.
    cases.push_back({"ctrl_z_in_a_number",
                     "2018 7\n2016 1\x1a"
                     "0\n0 0\n",
                     P + M(2018, 7) + P + M(2016, 1) + P + "\n"});
    cases.push_back({"ctrl_z_before_a_query",
                     "2018 7\n\x1a"
                     "2016 10\n0 0\n",
                     P + M(2018, 7) + P + "\n"});
#endif
    return cases;
}
