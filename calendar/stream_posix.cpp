// calendar's standard streams on Linux, macOS and the other POSIX systems:
// read(), write(), and poll() to learn whether a read would wait. Bytes go
// in and out unchanged.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include "not_profiled.h"
#include "stream.h"

namespace {

// Waits until descriptor fd (standard input or output) is ready for a read
// (for_reading) or a write: a non-blocking one, which a parent may hand
// over, is waited on as a blocking one would be. select() rather than
// poll(), which macOS does not answer for terminals.
NOT_PROFILED void wait_until_ready(int fd, bool for_reading)
{
    fd_set ready;
    do {
        FD_ZERO(&ready);
        FD_SET(fd, &ready);
    } while (::select(fd + 1, for_reading ? &ready : nullptr, for_reading ? nullptr : &ready,
                      nullptr, nullptr) < 0 &&
             errno == EINTR);
}

}  // namespace

NOT_PROFILED bool input_would_wait()
{
    // Only "readable" means that a read returns at once. Any other answer
    // counts as a wait: a closed pipe's end (the flush then comes a little
    // early), or "invalid", which macOS gives for every terminal.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) != 1 || (input.revents & POLLIN) == 0;
}

NOT_PROFILED std::size_t read_input(char* buffer, std::size_t size, stream_error& error)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_until_ready(STDIN_FILENO, true);
        } else if (errno != EINTR) {
            error = static_cast<stream_error>(errno);
            return 0;
        }
    }
}

NOT_PROFILED void give_back_input(std::size_t count)
{
    // A pipe or a terminal fails with ESPIPE: what it gave is gone.
    if (count > 0) {
        ::lseek(STDIN_FILENO, -static_cast<off_t>(count), SEEK_CUR);
    }
}

NOT_PROFILED stream_error write_output(const char* bytes, std::size_t size)
{
    const char* const end = bytes + size;
    while (bytes < end) {
        const ssize_t sent = ::write(STDOUT_FILENO, bytes, static_cast<std::size_t>(end - bytes));
        if (sent > 0) {
            bytes += sent;
        } else if (sent == 0) {
            return EIO;  // a write that takes nothing would never end
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_until_ready(STDOUT_FILENO, false);
        } else if (errno != EINTR) {
            return static_cast<stream_error>(errno);
        }
    }
    return 0;
}

NOT_PROFILED const char* error_text(stream_error error, char*)
{
    return std::strerror(static_cast<int>(error));
}

NOT_PROFILED void write_error_line(const char* line)
{
    std::fputs(line, stderr);
}
