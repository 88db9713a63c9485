// calendar's standard streams in memory (see stream_memory.h).
#include "stream_memory.h"

#include <algorithm>
#include <cstddef>

#include "stream.h"

namespace {

// A read's byte: its top bit, "would wait"; the rest, its largest size.
constexpr unsigned char waits_bit = 0x80;
constexpr unsigned char size_bits = 0x7f;

memory_input current;
std::size_t bytes_read = 0;
std::size_t bytes_given_back = 0;
std::size_t reads_done = 0;
std::string output;
std::string errors;
std::vector<memory_wait> waits;

// The current read's byte, 0 where there are none.
unsigned char this_read()
{
    if (current.reads.empty()) {
        return 0;
    }
    // The reads bytes are used in a cycle: with three of them, the fourth read (reads_done 3)
    // takes the first again.
    return static_cast<unsigned char>(current.reads[reads_done % current.reads.size()]);
}

}  // namespace

void start_memory_streams(const memory_input& input)
{
    current = input;
    bytes_read = 0;
    bytes_given_back = 0;
    reads_done = 0;
    output.clear();
    errors.clear();
    waits.clear();
}

const std::string& memory_output()
{
    return output;
}

const std::string& memory_errors()
{
    return errors;
}

std::size_t memory_input_offset()
{
    // Giving bytes back lowers only this offset; bytes_read stays, so a later read doesn't hand
    // them over again.
    return bytes_read - bytes_given_back;
}

const std::vector<memory_wait>& memory_waits()
{
    return waits;
}

bool input_would_wait()
{
    // Asking doesn't advance reads_done, so repeated questions before a read get the same answer,
    // the one read_input records.
    return (this_read() & waits_bit) != 0;
}

std::size_t read_input(char* buffer, std::size_t size, stream_error& error)
{
    if (input_would_wait()) {
        waits.push_back({bytes_read, output.size()});
    }
    // Taken before reads_done moves on, which would select the next read's byte.
    const std::size_t cap = this_read() & size_bits;
    ++reads_done;
    const std::size_t left = current.bytes.size() - bytes_read;
    // With size 100 and 10 bytes left, a byte of 0x83 gives 3 bytes, and one of 0x80 gives all 10.
    const std::size_t got = std::min({size, left, cap == 0 ? size : cap});
    // Bytes before the break are handed over first; error is left untouched unless this read gets
    // nothing.
    if (got == 0 && current.ends_in_error) {
        error = memory_read_error;
    }
    std::copy_n(current.bytes.begin() + static_cast<std::ptrdiff_t>(bytes_read), got, buffer);
    bytes_read += got;
    return got;
}

void give_back_input(std::size_t count)
{
    bytes_given_back += count;
}

stream_error write_output(const char* bytes, std::size_t size)
{
    // Each write is taken whole, and 0 reports success.
    output.append(bytes, size);
    return 0;
}

const char* error_text(stream_error error, char*)
{
    return error == memory_read_error ? memory_read_error_text : "an unknown error";
}

void write_error_line(const char* line)
{
    errors += line;
}
