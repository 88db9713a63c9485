// One golden session, a CTest test of its own on every target (see
// tests/golden/): runs a program on a session's input and compares what it
// writes, byte for byte (each newline as the target writes it), and its
// exit status, 0, with what the session's file holds.
// Usage: golden_case <program> <input file> <expected output file>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "difference.h"
#include "run_program.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <program> <input file> <expected output file>\n", argv[0]);
        return EXIT_FAILURE;
    }
    const scratch_dir dir;
    const program_run run = run_program(argv[1], read_file(argv[2]), dir.path());
    const std::string difference = first_difference(run.output, as_written(read_file(argv[3])));
    if (!run.stopped.empty() || run.exit_status != EXIT_SUCCESS || !difference.empty()) {
        std::printf("%s on %s: status %d%s%s\n%s%s", argv[1], argv[2], run.exit_status,
                    run.stopped.empty() ? "" : ", ", run.stopped.c_str(), difference.c_str(),
                    run.errors.c_str());
        return EXIT_FAILURE;
    }
    std::printf("%s on %s: as %s says\n", argv[1], argv[2], argv[3]);
    return EXIT_SUCCESS;
}
