// A stand-in for poll(), loaded into calendar with LD_PRELOAD by a test: it
// answers "invalid" (POLLNVAL) for standard input, as macOS's poll() does
// for every terminal, and leaves any other question to the real poll().
// The C library's checked variant (_FORTIFY_SOURCE) is stood in for too.
#include <cstddef>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

namespace {

using poll_function = int (*)(pollfd*, nfds_t, int);

// Not inlined: glibc declares poll()'s array as written only (for its
// fortified checks), and inlined there, reading the question from it would
// look to g++ like a read of uninitialized memory.
[[gnu::noinline]] int answer(pollfd* fds, nfds_t count, int timeout)
{
    if (count == 1 && fds[0].fd == STDIN_FILENO) {
        fds[0].revents = POLLNVAL;
        return 1;
    }
    static const auto real_poll = reinterpret_cast<poll_function>(::dlsym(RTLD_NEXT, "poll"));
    return real_poll(fds, count, timeout);
}

}  // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    return answer(fds, count, timeout);
}

extern "C" int __poll_chk(pollfd* fds, nfds_t count, int timeout, std::size_t)
{
    return answer(fds, count, timeout);
}
