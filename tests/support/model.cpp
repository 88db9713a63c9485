// The independent model of what the programs print: std::chrono for
// weekdays, the closed formula for day counts, the texts typed in as bytes.
#include "model.h"

#include <chrono>
#include <cstdio>

#include "closed_form.h"

namespace chr = std::chrono;

namespace {

// The Gregorian calendar repeats every 400 years (146097 days, exactly
// 20871 weeks), so any year maps to one in chrono's range with the same
// weekdays and leap years.
chr::year in_chrono_range(std::int64_t year)
{
    constexpr std::int64_t cycle = 400;
    constexpr std::int64_t base = 2000;
    return chr::year{static_cast<int>(base + ((year % cycle) + cycle) % cycle)};
}

// Years whose 1 January is a Monday, like year 1's: a common and a leap one.
constexpr chr::year common_monday_year{2018};
constexpr chr::year leap_monday_year{2024};

std::string format(const char* pattern, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

bool expected_leap(std::int64_t year)
{
    return in_chrono_range(year).is_leap();
}

int expected_weekday(std::int64_t year, std::int64_t month)
{
    chr::year y = in_chrono_range(year);
    if (year < 1) {
        y = expected_leap(year) ? leap_monday_year : common_monday_year;
    }
    if (month > 12) {
        y += chr::years{1};
        month = 1;
    }
    if (month < 1) {
        month = 1;
    }
    const chr::sys_days first{y / chr::month{static_cast<unsigned>(month)} / 1};
    return static_cast<int>(chr::weekday{first}.c_encoding());
}

int expected_month_length(std::int64_t year, std::int64_t month)
{
    if (month < 1 || month > 12) {
        return 0;
    }
    const chr::year_month_day_last last{in_chrono_range(year) /
                                        chr::month{static_cast<unsigned>(month)} / chr::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::int64_t expected_day_count(std::int64_t year, std::int64_t month)
{
    std::int64_t days = closed_form_days(year - 1);
    for (unsigned m = 1; m < month; ++m) {
        const chr::year_month_day_last last{in_chrono_range(year) / chr::month{m} / chr::last};
        days += static_cast<unsigned>(last.day());
    }
    return days + 1;
}

std::string expected_month(std::int64_t year, std::int64_t month)
{
    std::string text = "            " + format("%4lld", year) + "\xb3\xe2" + "   " +
                       format("%2lld", month) + "\xbf\xf9" + "\n";
    text += "          ==================\n";
    text += "---------------------------------------\n";
    text += "  SUN  MON  TUE  WED  THU  FRI  SAT\n";
    text += "---------------------------------------\n";
    if (month < 1 || month > 12) {
        return text + "\n";  // no days to show
    }
    const auto length = static_cast<unsigned>(expected_month_length(year, month));
    const int offset = expected_weekday(year, month);
    std::string row(static_cast<std::size_t>(offset) * 5, ' ');
    int cells = offset;
    for (unsigned day = 1; day <= length; ++day) {
        row += format("%5lld", day);
        if (++cells == 7 && day < length) {
            text += row + "\n";
            row.clear();
            cells = 0;
        }
    }
    return text + row + "\n";
}
