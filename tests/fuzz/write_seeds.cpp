// The fuzzer's seeds that the tests already hold (held_sessions: the
// input cases' table and the golden sessions' inputs), one file each,
// into the folder given. The fuzz smoke test starts from these and from
// the kept corpus, which holds only what these cannot say.
// Usage: write_seeds <folder> <golden folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "session_check.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_seeds <folder> <golden folder>\n", stderr);
        return EXIT_FAILURE;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool written = true;
    for (const auto& [name, input] : held_sessions(argv[2])) {
        std::string file = name;
        std::replace(file.begin(), file.end(), ' ', '-');
        std::ofstream out(folder / file, std::ios::binary);
        out << input;
        written = static_cast<bool>(out.flush()) && written;
    }
    if (!written) {
        std::fprintf(stderr, "write_seeds: cannot write the seeds into %s\n",
                     folder.string().c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
