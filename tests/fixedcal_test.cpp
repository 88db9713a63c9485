// fixedcal's traced weekday computation and its grid, reading what they
// write.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture.h"
#include "fixedcal.h"
#include "model.h"
#include "read_file.h"
#include "stride.h"

namespace {

// What get_weekday writes: CP949 "year sum" and "month sum", each followed
// by its total.
std::string traces(std::int64_t year_sum, std::int64_t month_sum)
{
    return "\xb3\xe2\xc7\xd5" + std::to_string(year_sum) + "\xbf\xf9\xc7\xd5" +
           std::to_string(month_sum);
}

// fixedcal's own texts as its golden output shows them for July 2018: the
// output is the traces, the heading, a rule, the weekday names, a rule, the
// grid and a rule. Taken from there, never copied, so that a change of a
// text that update_golden writes into the golden file carries here.
struct fixedcal_texts {
    std::string heading;  // from the end of the traces to the first rule
    std::string rule;     // with its line's end
    std::string names;
};

fixedcal_texts golden_texts()
{
    const std::string out = read_file(std::filesystem::path(GOLDEN_DIR) / "fixedcal.out");
    const std::string traced = traces(736694, 736875);
    const std::size_t heading_at = out.find(traced) + traced.size();
    const std::size_t rule_at = out.rfind('\n', out.size() - 2) + 1;  // the closing rule
    const std::string rule = out.substr(rule_at);
    const std::size_t first_rule = out.find(rule, heading_at);
    const std::size_t names_at = first_rule + rule.size();
    return {out.substr(heading_at, first_rule - heading_at), rule,
            out.substr(names_at, out.find('\n', names_at) + 1 - names_at)};
}

// The heading of another month: July 2018's, its date ("2018.  7") given
// as the month's.
std::string heading_of(const fixedcal_texts& texts, const std::string& date)
{
    std::string heading = texts.heading;
    return heading.replace(heading.find("2018.  7"), std::string("2018.  7").size(), date);
}

}  // namespace

// The month trace counts February as 28 even in a leap year, while the
// weekday counts the leap day; months past the year read nothing beyond
// the table.
TEST(GetWeekday, WorkedExamples)
{
    const struct {
        const char* what;
        std::int32_t year, month;
        std::int32_t weekday;
        std::int64_t year_sum, month_sum;
    } cases[] = {
        {"July 2018", 2018, 7, 0, 736694, 736875},
        {"March 2000, a leap year", 2000, 3, 3, 730119, 730119 + 59},
        {"month 1000 of 2018: the whole year, and 1 January 2019 a Tuesday", 2018, 1000, 2, 736694,
         736694 + 365},
    };
    for (const auto& c : cases) {
        std::int32_t weekday = -1;
        const std::string written = capture_stdout([&] { weekday = get_weekday(c.year, c.month); });
        EXPECT_EQ(weekday, c.weekday) << c.what;
        EXPECT_EQ(written, traces(c.year_sum, c.month_sum)) << c.what;
    }
}

TEST(GetWeekday, AgreesWithChronoAndTheClosedFormula)
{
    constexpr auto int32_max = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> years = {5879610, 5879611};
    if (checks_everything()) {
        years.push_back(int32_max);  // 2^31 years a month: seconds natively
    }
    for (std::int32_t y = 1; y <= 800; ++y) {
        years.push_back(y);
    }
    // A year's months in one capture: each capture costs a file, which
    // under wine costs a good deal more than the months themselves.
    for (const std::int32_t y : years) {
        // Each month of the largest year takes seconds: December alone.
        const std::int32_t first_month = y == int32_max ? 12 : 1;
        std::int32_t weekdays[13] = {};
        const std::string written = capture_stdout([&] {
            for (std::int32_t m = first_month; m <= 12; ++m) {
                weekdays[m] = get_weekday(y, m);
            }
        });
        const std::int64_t year_sum = expected_day_count(y, 1) - 1;
        std::string expected;
        for (std::int32_t m = first_month; m <= 12; ++m) {
            ASSERT_EQ(weekdays[m], expected_weekday(y, m)) << y << "-" << m;
            const std::int64_t common_months =
                expected_day_count(2018, m) - expected_day_count(2018, 1);
            expected += traces(year_sum, year_sum + common_months);
        }
        ASSERT_EQ(written, expected) << y;
    }
}

// A row ends right after its seventh cell, so a last day on Saturday leaves
// an empty line before the closing rule; the weekday index is the number of
// blank cells before day 1.
TEST(DispCalender, RowsEndAfterTheSeventhCell)
{
    const struct {
        const char* what;
        std::int32_t year, month, weekday, length;
        std::string date, grid;
    } cases[] = {
        {"index 0, 28 days: an empty line before the rule", 2015, 2, 0, 28, "2015.  2",
         "    1    2    3    4    5    6    7\n"
         "    8    9   10   11   12   13   14\n"
         "   15   16   17   18   19   20   21\n"
         "   22   23   24   25   26   27   28\n"
         "\n"},
        {"index 6: six blanks, then day 1 ends the row", 2016, 10, 6, 31, "2016. 10",
         "                                  1\n"
         "    2    3    4    5    6    7    8\n"
         "    9   10   11   12   13   14   15\n"
         "   16   17   18   19   20   21   22\n"
         "   23   24   25   26   27   28   29\n"
         "   30   31\n"},
    };
    const fixedcal_texts texts = golden_texts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written =
            capture_stdout([&] { disp_calender(c.year, c.month, c.weekday, c.length); });
        EXPECT_EQ(written, heading_of(texts, c.date) + texts.rule + texts.names + texts.rule +
                               c.grid + texts.rule);
    }
}
