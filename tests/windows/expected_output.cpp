// What calendar must write for the bytes on its standard input, by the
// session model, written as they are: the yardstick of the tests that
// start the Windows programs under wine, which run it there too.
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>

#include "session_model.h"

int main()
{
    // Bytes as they are: no CR LF, no Ctrl-Z.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::string input;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        input.append(buffer, got);
    }
    const session_outcome& expected = expected_session(input, false);
    std::fwrite(expected.output.data(), 1, expected.output.size(), stdout);
    return std::fflush(stdout) == 0 ? expected.exit_status : 1;
}
