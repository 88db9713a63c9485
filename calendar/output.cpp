// Standard output through C's stdio, which (unlike the C++ stream, whose
// buffer has a fixed size) takes a buffer of the program's choosing. Failures
// end the program here, so no caller has to carry them.
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A Linux pipe holds 64 KiB, so a larger buffer gains nothing on a pipe;
// on a file it saves a system call per 64 KiB of answers.
constexpr std::size_t output_buffer_size = std::size_t{1} << 16;

// Static, as stdout uses it up to the program's very end.
char output_buffer[output_buffer_size];

[[noreturn]] void fail_write()
{
    const int error = errno;
    std::fprintf(stderr, "calendar: write error: %s\n", std::strerror(error));
    std::exit(EXIT_FAILURE);
}

}  // namespace

void open_output()
{
    // Should this fail, stdout keeps a buffer of its own: slower, still right.
    std::setvbuf(stdout, output_buffer, _IOFBF, output_buffer_size);
}

void write_bytes(std::string_view bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        fail_write();
    }
}

void flush_output()
{
    if (std::fflush(stdout) != 0) {
        fail_write();
    }
}
