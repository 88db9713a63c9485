// Standard output through a buffer of the program's own, so that answers
// are laid in place, and written whole by the platform's stream layer
// (which waits on an output that would block, where C's stdio gives up with
// EAGAIN). Failures end the program here, so no caller has to carry them.
#include "output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "not_profiled.h"
#include "stream.h"

namespace {

// Static: answers are laid into it directly, and it lives to the program's
// end.
char output_buffer[output_buffer_size];
std::size_t output_used = 0;
std::string_view program = "calendar";

NOT_PROFILED [[noreturn]] void fail_write(stream_error error)
{
    report_failure("write error", error);
    std::exit(EXIT_FAILURE);
}

// Writes every byte of the buffer to standard output and empties it.
NOT_PROFILED void send_buffer()
{
    if (const stream_error error = write_output(output_buffer, output_used)) {
        fail_write(error);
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

NOT_PROFILED void set_program_name(std::string_view name)
{
    if (!name.empty()) {
        program = name;
    }
}

NOT_PROFILED void report_failure(const char* what, stream_error error)
{
    // Room for the system's words, a file name's longest (255 bytes on
    // the usual file systems) and what failed; anything longer is cut
    // short, and the line still ends.
    constexpr std::size_t line_room = error_text_room + 256 + 64;
    char room[error_text_room];
    char line[line_room];
    const int length =
        std::snprintf(line, sizeof line, "%.*s: %s: %s\n", static_cast<int>(program.size()),
                      program.data(), what, error_text(error, room));
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof line) {
        line[sizeof line - 2] = '\n';
        line[sizeof line - 1] = '\0';
    }
    write_error_line(line);
}

NOT_PROFILED void reset_output()
{
    output_used = 0;
}
