// calendar: asks for a year and a month, prints that month, and asks again
// until the year is 0.
#include "calendar.h"

int main()
{
    // Set only by a successful read, and 0 before the first: never unset.
    std::int32_t year = 0;
    std::int32_t month = 0;
    for (;;) {
        write_prompt();
        read_status got = read_int(stdin, year);
        if (got == read_status::ok) {
            got = read_int(stdin, month);
            if (year == 0) {
                return exit_status();  // 0 quits, whatever comes after it
            }
        }
        if (got == read_status::bad && discard_line(stdin)) {
            continue;  // the unreadable line is dropped; ask again
        }
        if (got != read_status::ok) {
            // The input ended mid-query: end the prompt's line for the shell.
            std::putchar('\n');
            return exit_status();
        }
        show_month(year, month);
    }
}
