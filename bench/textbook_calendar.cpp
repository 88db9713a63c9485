// Yardstick only, never shipped: calendar as a textbook would write it, for
// the benchmark to measure calendar against. The whole years by the closed
// formula (no year loop at all), "%d%d" read by scanf, a printf per cell of
// the grid, and a flush after every prompt. Its texts and widths are
// calendar's own (layout.h), so for well-formed input it writes the same
// bytes as calendar.
#include <cstdio>

#include "closed_form.h"
#include "layout.h"

namespace {

const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int is_leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A text of calendar's, as printf's "%.*s" takes it.
int length(std::string_view text)
{
    return static_cast<int>(text.size());
}

}  // namespace

int main()
{
    int year = 0;
    int month = 0;
    const int cell = static_cast<int>(cell_width);
    for (;;) {
        std::printf("%.*s", length(prompt), prompt.data());
        std::fflush(stdout);
        if (std::scanf("%d%d", &year, &month) != 2) {
            std::printf("\n");
            return 0;
        }
        if (year == 0) {
            return 0;
        }
        std::printf("%.*s%*d%.*s%.*s%*d%.*s\n", length(heading_indent), heading_indent.data(),
                    static_cast<int>(year_width), year, length(year_unit), year_unit.data(),
                    length(month_gap), month_gap.data(), static_cast<int>(month_width), month,
                    length(month_unit), month_unit.data());
        std::printf("%.*s\n", length(title_rule), title_rule.data());
        std::printf("%.*s\n", length(rule), rule.data());
        std::printf("%.*s\n", length(weekday_names), weekday_names.data());
        std::printf("%.*s\n", length(rule), rule.data());
        long long count = closed_form_days(year - 1);
        int days_in_month = 0;
        for (int m = 1; m <= 12; ++m) {
            const int days = month_days[m - 1] + (m == 2 ? is_leap(year) : 0);
            if (m < month) {
                count += days;
            } else if (m == month) {
                days_in_month = days;
            }
        }
        const int offset = static_cast<int>((count + 1) % 7);
        for (int index = 0, day = 1; day <= days_in_month; ++index) {
            if (index > 0 && index % 7 == 0) {
                std::printf("\n");
            }
            if (index < offset) {
                std::printf("%*s", cell, "");
            } else {
                std::printf("%*d", cell, day++);
            }
        }
        std::printf("\n");
    }
}
