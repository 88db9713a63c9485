// calendar's input and output: the checked read of each number, the prompt,
// and the heading and grid of a month. Kept apart from main so the tests
// and the benchmark yardsticks can reuse them.
#include "calendar.h"

#include <cerrno>
#include <cstring>

#include "arith.h"

namespace {

// "Enter year, month (0 quits) : " in CP949. No newline: the answer is
// typed on the prompt's line.
constexpr char prompt[] =
    "\xb3\xe2, \xbf\xf9\xc0\xbb \xc0\xd4\xb7\xc2\xc7\xcf"
    "\xbc\xbc\xbf\xe4(\xc1\xbe\xb7\xe1\xb4\xc2 0) : ";
// Year in 4 and month in 2, each followed by its CP949 unit ("year", "month").
constexpr char heading_format[] = "            %4d\xb3\xe2   %2d\xbf\xf9\n";
constexpr char title_rule[] = "          ==================";
constexpr char rule[] = "---------------------------------------";
constexpr char weekday_names[] = "  SUN  MON  TUE  WED  THU  FRI  SAT";
// One grid column: a day number right-aligned in five, or five spaces.
constexpr char day_cell[] = "%5d";
constexpr char blank_cell[] = "     ";

// The largest magnitude a 32-bit signed integer holds (that of its minimum).
constexpr std::int64_t widest_magnitude = 2147483648;
constexpr std::int64_t decimal_base = 10;

// The white space that "%d" skips in the C locale.
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

read_status read_int(std::FILE* in, std::int32_t& value)
{
    int c = std::getc(in);
    while (is_space(c)) {
        c = std::getc(in);
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = std::getc(in);
    }
    if (c == EOF) {
        return read_status::end;
    }
    if (!is_digit(c)) {
        std::ungetc(c, in);
        return read_status::bad;
    }
    const std::int64_t limit = negative ? widest_magnitude : widest_magnitude - 1;
    std::int64_t magnitude = 0;
    // Read every digit even past the limit, so the whole number is consumed.
    for (; is_digit(c); c = std::getc(in)) {
        if (magnitude <= limit) {
            magnitude = magnitude * decimal_base + (c - '0');
        }
    }
    if (c != EOF) {
        std::ungetc(c, in);
    }
    if (magnitude > limit) {
        return read_status::bad;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return read_status::ok;
}

bool discard_line(std::FILE* in)
{
    for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
        if (c == '\n') {
            return true;
        }
    }
    return false;
}

void write_prompt()
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
}

void write_heading(std::int32_t year, std::int32_t month)
{
    std::printf(heading_format, year, month);
    std::puts(title_rule);
    std::puts(rule);
    std::puts(weekday_names);
    std::puts(rule);
}

std::int32_t month_length(std::int32_t year, std::int32_t month)
{
    if (month < 1 || month > months_per_year) {
        return 0;
    }
    return get_days(year, month);
}

void write_grid(std::int32_t offset, std::int32_t length)
{
    std::int32_t cell = 0;
    for (std::int32_t day = 1; day <= length; ++cell) {
        // A row's newline comes before the next row's first cell, so no row
        // ends in blanks and the last one is ended below.
        if (cell > 0 && cell % days_per_week == 0) {
            std::putchar('\n');
        }
        if (cell < offset) {
            std::fputs(blank_cell, stdout);
        } else {
            std::printf(day_cell, day);
            ++day;
        }
    }
    std::putchar('\n');
}

void show_month(std::int32_t year, std::int32_t month)
{
    // The heading goes first: a far year's count takes a moment.
    write_heading(year, month);
    const auto offset = static_cast<std::int32_t>(day_count(year, month) % days_per_week);
    write_grid(offset, month_length(year, month));
}

int exit_status()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "calendar: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
