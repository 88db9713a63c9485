// fixedcal: prints the calendar of its built-in month, July 2018, tracing
// the day count on the prompt's line. It reads nothing.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "arith.h"
#include "fixedcal.h"
#include "program_name.h"

namespace {

constexpr char prompt[] = "# Input Year, Month : ";
constexpr std::int32_t built_in_year = 2018;
constexpr std::int32_t built_in_month = 7;

}  // namespace

int main(int, char** argv)
{
    std::fputs(prompt, stdout);
    const std::int32_t weekday = get_weekday(built_in_year, built_in_month);
    const std::int32_t length = get_days(built_in_year, built_in_month);
    disp_calender(built_in_year, built_in_month, weekday, length);
    // Lost output (a full disk, say) must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const char* const reason = std::strerror(errno);
        std::string_view name = program_name(argv[0]);
        if (name.empty()) {
            name = "fixedcal";
        }
        std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(name.size()), name.data(),
                     reason);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
