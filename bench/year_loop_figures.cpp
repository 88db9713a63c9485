// The year loop's versions timed alone against the plain loop, on any
// target: a program of its own with no library beside the year loops, so
// that every cross build has it and runs it where its programs run (under
// qemu-user, or natively where the kernel runs them). For the version that
// calendar chooses on this processor, and for each other that runs here,
// it prints the time a year of the far year's range (years 1 to
// 2147483646, as calendar sums them for the largest year) and of the short
// ranges (100,000 ranges 1..y, y random in 0..9998, as the queries of
// years 1..9999 sum them), each against the plain loop's: the median of
// the repetitions, each repetition timing the version and the plain loop
// one after the other.
//   year_loop_figures [repetitions [far years [short ranges]]]
// The defaults are 5, 2147483646 and 100000; under an emulator, fewer
// years keep a run short, and the ratios stand (the time a year does not
// depend on the range's length once it is long).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "year_loop.h"

namespace {

constexpr int default_repetitions = 5;
constexpr std::int32_t default_far_years = 2147483646;
constexpr int default_short_ranges = 100000;
// The last year of the short ranges' queries, and their seed, as the
// Google Benchmark run's (program_bench.cpp).
constexpr std::int32_t last_short_year = 9999;
constexpr unsigned short_seed = 20181;

// Where the answers go, so that no loop's work is thrown away.
volatile std::int64_t sink = 0;

// ends: the last year of each range from year 1; returns the seconds that
// loop took over them, and adds the years it summed to years.
double seconds_of(year_loop loop, const std::vector<std::int32_t>& ends, double& years)
{
    std::int64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::int32_t last : ends) {
        total += loop(1, last);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sink = sink + total;
    years = 0;
    for (const std::int32_t last : ends) {
        years += last;
    }
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One version against the plain loop over the ranges: its picoseconds a
// year, the plain loop's, and the first as a percentage of the second.
void print_figures(const char* label, const year_loop_version& version,
                   const std::vector<std::int32_t>& ends, int repetitions)
{
    std::vector<double> version_ps;
    std::vector<double> plain_ps;
    std::vector<double> ratios;
    for (int r = 0; r < repetitions; ++r) {
        double years = 0;
        const double own = seconds_of(version.days, ends, years);
        // The plain loop is its own yardstick: timed once, it is 100%.
        const double plain = version.days == whole_years_days_plain
                                 ? own
                                 : seconds_of(whole_years_days_plain, ends, years);
        version_ps.push_back(1e12 * own / years);
        plain_ps.push_back(1e12 * plain / years);
        ratios.push_back(100 * own / plain);
    }
    std::printf("%-12s %-9s %12.1f %12.1f %10.1f%%\n", label, version.name, median(version_ps),
                median(plain_ps), median(ratios));
}

int argument(int argc, char** argv, int at, long fallback)
{
    return argc > at ? std::atoi(argv[at]) : static_cast<int>(fallback);
}

}  // namespace

int main(int argc, char** argv)
{
    const int repetitions = std::max(1, argument(argc, argv, 1, default_repetitions));
    const std::int32_t far_years = std::max(1, argument(argc, argv, 2, default_far_years));
    const int short_ranges = std::max(1, argument(argc, argv, 3, default_short_ranges));

    const std::vector<std::int32_t> far = {far_years};
    const std::vector<std::int32_t> short_ends = [short_ranges] {
        std::vector<std::int32_t> ends(static_cast<std::size_t>(short_ranges));
        std::mt19937 random(short_seed);
        std::uniform_int_distribution<std::int32_t> year(1, last_short_year);
        for (std::int32_t& last : ends) {
            last = year(random) - 1;
        }
        return ends;
    }();

    const year_loop_version& chosen = choose_year_loop(this_processor());
    std::printf("calendar's choice here: %s; %d repetitions, medians\n", chosen.name, repetitions);
    std::printf("%-12s %-9s %12s %12s %11s\n", "range", "version", "ps a year", "plain's",
                "vs plain");
    const std::pair<const char*, const std::vector<std::int32_t>*> ranges[] = {
        {"far year", &far}, {"short", &short_ends}};
    for (const auto& [label, ends] : ranges) {
        print_figures(label, chosen, *ends, repetitions);
        for (const year_loop_version& version : year_loop_versions) {
            if (&version != &chosen && version.years_per_turn() != 0 && runs_here(version)) {
                print_figures(label, version, *ends, repetitions);
            }
        }
    }
    return EXIT_SUCCESS;
}
