// Standard output through a buffer of the program's own and write(), so
// that answers are laid in place, and an output that would block is waited
// on (C's stdio gives up with EAGAIN). Failures end the program here, so no
// caller has to carry them.
#include "output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "not_profiled.h"

namespace {

// Static: answers are laid into it directly, and it lives to the program's
// end.
char output_buffer[output_buffer_size];
std::size_t output_used = 0;

NOT_PROFILED [[noreturn]] void fail_write(int error)
{
    std::fprintf(stderr, "calendar: write error: %s\n", std::strerror(error));
    std::exit(EXIT_FAILURE);
}

// Waits until standard output can take more bytes.
NOT_PROFILED void wait_for_output()
{
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&output, 1, -1) < 0 && errno == EINTR) {
    }
}

// Writes every byte of the buffer to standard output and empties it;
// retries where interrupted or where the output would block.
NOT_PROFILED void send_buffer()
{
    const char* next = output_buffer;
    const char* const end = output_buffer + output_used;
    while (next < end) {
        const ssize_t sent = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(end - next));
        if (sent > 0) {
            next += sent;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_for_output();
        } else if (sent == 0 || errno != EINTR) {
            fail_write(sent == 0 ? EIO : errno);
        }
    }
    output_used = 0;
}

}  // namespace

NOT_PROFILED char* reserve_output(std::size_t size)
{
    if (output_buffer_size - output_used < size) {
        send_buffer();
    }
    return output_buffer + output_used;
}

NOT_PROFILED void end_output_at(const char* end)
{
    output_used = static_cast<std::size_t>(end - output_buffer);
}

NOT_PROFILED void write_bytes(std::string_view bytes)
{
    char* room = reserve_output(bytes.size());
    end_output_at(std::copy(bytes.begin(), bytes.end(), room));
}

NOT_PROFILED void flush_output()
{
    if (output_used > 0) {
        send_buffer();
    }
}
