// The fuzzer's seeds that the tests already hold: each input case of the
// table (input_cases.h) and each golden session's input, written as a
// session of plain reads (a header byte of 0: see session_check.h), one
// file each, into the folder given. The fuzz smoke test starts from these
// and from the kept corpus, which holds only what these cannot say.
// Usage: write_seeds <folder> <golden .in file>...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input_cases.h"
#include "read_file.h"

namespace {

bool write_seed(const std::filesystem::path& path, const std::string& input)
{
    std::ofstream out(path, std::ios::binary);
    out << '\0' << input;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: write_seeds <folder> <golden .in file>...\n", stderr);
        return EXIT_FAILURE;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool written = true;
    for (const session_case& c : input_cases()) {
        written = write_seed(folder / c.name, c.input) && written;
    }
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path golden = argv[i];
        written =
            write_seed(folder / ("golden-" + golden.stem().string()), read_file(golden)) && written;
    }
    if (!written) {
        std::fprintf(stderr, "write_seeds: cannot write the seeds into %s\n",
                     folder.string().c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
