// The year-loop checks as a program of their own, for builds that have no
// test library: a cross build runs it under its emulator (qemu, wine).
// Usage: year_loop_check [stride]   (every stride-th aligned chunk; 1 = all)
// Prints the loops it checked and each check's outcome; exits 1 at the
// first disagreement.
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
    const std::vector<named_loop> vector_loops = year_loops_here(false);
    std::printf("year loops: %s\n", names_of(loops).c_str());
    const struct {
        const char* name;
        std::string wrong;
    } checks[] = {
        {"range ends", check_range_ends(loops)},
        {"short lengths", check_short_lengths(loops)},
        {"counter edges", check_counter_edges(loops)},
        {"long ranges", check_long_ranges(loops)},
        {"aligned chunks", check_aligned_chunks(vector_loops, stride)},
    };
    for (const auto& check : checks) {
        std::printf("%s: %s\n", check.name, check.wrong.empty() ? "ok" : check.wrong.c_str());
        if (!check.wrong.empty()) {
            return 1;
        }
    }
    return 0;
}
