// Yardstick only, never shipped: calendar as a textbook would write it, for
// the benchmark to measure calendar against. The whole years by the closed
// formula (no year loop at all), "%d%d" read by scanf, a printf per cell of
// the grid, and a flush after every prompt. For well-formed input it writes
// the same bytes as calendar.
#include <cstdio>

#include "closed_form.h"

namespace {

const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int is_leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int main()
{
    int year = 0;
    int month = 0;
    for (;;) {
        std::printf(
            "\xb3\xe2, \xbf\xf9\xc0\xbb \xc0\xd4\xb7\xc2\xc7\xcf"
            "\xbc\xbc\xbf\xe4(\xc1\xbe\xb7\xe1\xb4\xc2 0) : ");
        std::fflush(stdout);
        if (std::scanf("%d%d", &year, &month) != 2) {
            std::printf("\n");
            return 0;
        }
        if (year == 0) {
            return 0;
        }
        std::printf("            %4d\xb3\xe2   %2d\xbf\xf9\n", year, month);
        std::puts("          ==================");
        std::puts("---------------------------------------");
        std::puts("  SUN  MON  TUE  WED  THU  FRI  SAT");
        std::puts("---------------------------------------");
        long long count = closed_form_days(year - 1);
        int length = 0;
        for (int m = 1; m <= 12; ++m) {
            const int days = month_days[m - 1] + (m == 2 ? is_leap(year) : 0);
            if (m < month) {
                count += days;
            } else if (m == month) {
                length = days;
            }
        }
        const int offset = static_cast<int>((count + 1) % 7);
        for (int cell = 0, day = 1; day <= length; ++cell) {
            if (cell > 0 && cell % 7 == 0) {
                std::printf("\n");
            }
            if (cell < offset) {
                std::printf("%5s", "");
            } else {
                std::printf("%5d", day++);
            }
        }
        std::printf("\n");
    }
}
