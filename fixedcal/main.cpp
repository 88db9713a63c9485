// fixedcal: prints the calendar of its built-in month, July 2018, tracing
// the day count on the prompt's line. It reads nothing.
#include <cstdint>
#include <cstdio>

#include "arith.h"
#include "fixedcal.h"

namespace {

constexpr char prompt[] = "# Input Year, Month : ";
constexpr std::int32_t built_in_year = 2018;
constexpr std::int32_t built_in_month = 7;

}  // namespace

int main()
{
    std::fputs(prompt, stdout);
    const std::int32_t weekday = get_weekday(built_in_year, built_in_month);
    const std::int32_t length = get_days(built_in_year, built_in_month);
    disp_calender(built_in_year, built_in_month, weekday, length);
    // Lost output (a full disk, say) must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::perror("fixedcal: write error");
        return 1;
    }
    return 0;
}
