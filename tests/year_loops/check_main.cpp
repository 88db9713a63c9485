// The year-loop checks as a program of their own, for builds that have no
// test library: a cross build runs it under its emulator (qemu, wine).
// Usage: year_loop_check [stride]   (every stride-th aligned chunk; 1 = all,
// and the ranges from year 1 and from the smallest year up to the largest)
// Prints the loops it checked and each check's outcome; exits 1 at the
// first disagreement.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks.h"

int main(int argc, char** argv)
{
    const std::int64_t stride = argc > 1 ? std::atoll(argv[1]) : 1;
    if (stride < 1) {
        std::fprintf(stderr, "usage: year_loop_check [stride >= 1]\n");
        return 2;
    }
    const std::vector<named_loop> loops = year_loops_here(true);
    std::printf("year loops: %s\n", names_of(loops).c_str());
    using check = std::string (*)(const std::vector<named_loop>&, std::int64_t);
    const struct {
        const char* name;
        check run;
    } checks[] = {
        {"range ends", [](const auto& l, std::int64_t) { return check_range_ends(l); }},
        {"short lengths", [](const auto& l, std::int64_t) { return check_short_lengths(l); }},
        {"counter edges", [](const auto& l, std::int64_t) { return check_counter_edges(l); }},
        {"long ranges", [](const auto& l, std::int64_t s) { return check_long_ranges(l, s == 1); }},
        {"aligned chunks",
         [](const auto&, std::int64_t s) {
             return check_aligned_chunks(year_loops_here(false), s);
         }},
    };
    for (const auto& c : checks) {
        const auto start = std::chrono::steady_clock::now();
        const std::string wrong = c.run(loops, stride);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%s: %s (%.1f s)\n", c.name, wrong.empty() ? "ok" : wrong.c_str(),
                    took.count());
        std::fflush(stdout);
        if (!wrong.empty()) {
            return 1;
        }
    }
    return 0;
}
