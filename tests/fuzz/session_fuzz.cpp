// calendar fuzzed in one process: each input is one whole session, run by
// the program's own query loop, reader, layout and output buffer on
// streams in memory, and compared byte for byte, with its exit status,
// against the session model; and before each read that the program was
// told would wait, what it had sent must be all that its input so far
// decides. A difference aborts, showing both.
//
// An input is a header byte, then as many bytes as its low 6 bits say, one
// for each read (its size, and whether the program is told that it would
// wait: see stream_memory.h), then the session's input. The header's top
// bit makes the input end in a read error.
//
// Inputs are kept to 1 KiB unless -max_len says otherwise: a session's
// cost grows with its output, some 400 bytes for each 4-byte query, and
// 1 KiB of queries already fills the 64 KiB output buffer, where libFuzzer's
// own 4 KiB would run four times slower.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "output.h"
#include "session.h"
#include "session_model.h"
#include "stream_memory.h"

namespace {

constexpr unsigned char ends_in_error_bit = 0x80;
constexpr unsigned char reads_bits = 0x3f;
// How much of each output the report of a difference shows, from a little
// before the first difference.
constexpr std::size_t shown_before = 200;
constexpr std::size_t shown_bytes = 600;

memory_input input_of(std::string_view data)
{
    if (data.empty()) {
        return {};
    }
    const auto header = static_cast<unsigned char>(data.front());
    data.remove_prefix(1);
    const std::size_t reads = std::min<std::size_t>(header & reads_bits, data.size());
    return {data.substr(reads), data.substr(0, reads), (header & ends_in_error_bit) != 0};
}

// Bytes as a C string literal would write them.
std::string escaped(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        } else {
            text += c;
        }
    }
    return text;
}

// The first read that the program was told would wait, before which it
// had not sent all that its input so far decides; none if there is none.
const memory_wait* unflushed_wait(const session_outcome& expected)
{
    for (const memory_wait& wait : memory_waits()) {
        if (wait.output_sent != written_after(expected, wait.input_read)) {
            return &wait;
        }
    }
    return nullptr;
}

[[noreturn]] void report_difference(const memory_input& input, int status,
                                    const session_outcome& expected, const std::string& errors,
                                    const std::string& expected_errors)
{
    const std::string& got = memory_output();
    const auto first = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.end(), expected.output.begin(), expected.output.end())
            .first -
        got.begin());
    const std::size_t from = first > shown_before ? first - shown_before : 0;
    std::fprintf(
        stderr,
        "calendar's session differs from the model\n"
        "input (%s): \"%s\"\nreads: \"%s\"\n"
        "exit status %d, expected %d\n"
        "output: %zu bytes, expected %zu; the first difference at byte %zu\n"
        "output from byte %zu:   \"%s\"\nexpected from byte %zu: \"%s\"\n"
        "standard error: \"%s\"\nexpected:       \"%s\"\n",
        input.ends_in_error ? "then a read error" : "then its end", escaped(input.bytes).c_str(),
        escaped(input.reads).c_str(), status, expected.exit_status, got.size(),
        expected.output.size(), first, from,
        escaped(std::string_view(got).substr(std::min(from, got.size()), shown_bytes)).c_str(),
        from,
        escaped(std::string_view(expected.output)
                    .substr(std::min(from, expected.output.size()), shown_bytes))
            .c_str(),
        escaped(errors).c_str(), escaped(expected_errors).c_str());
    if (const memory_wait* wait = unflushed_wait(expected)) {
        std::fprintf(stderr,
                     "before a read that would wait, after %zu bytes of input: %zu bytes sent, "
                     "expected %zu\n",
                     wait->input_read, wait->output_sent,
                     written_after(expected, wait->input_read));
    }
    std::abort();
}

}  // namespace

// Before libFuzzer reads its options: adds -max_len=1024 where none is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char default_max_len[] = "-max_len=1024";
    arguments.assign(*argv, *argv + *argc);
    const bool given = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::string_view(argument).starts_with("-max_len=");
    });
    if (!given) {
        arguments.push_back(default_max_len);
        *argc = static_cast<int>(arguments.size());
        arguments.push_back(nullptr);
        *argv = arguments.data();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const memory_input input =
        input_of(std::string_view(reinterpret_cast<const char*>(data), size));
    reset_input();
    reset_output();
    start_memory_streams(input);
    const int status = run_session();

    const session_outcome& expected = expected_session(input.bytes, input.ends_in_error);
    const std::string expected_errors =
        expected.read_error_reported
            ? "calendar: read error: " + std::string(memory_read_error_text) + "\n"
            : "";
    if (status != expected.exit_status || memory_output() != expected.output ||
        memory_errors() != expected_errors || unflushed_wait(expected) != nullptr) {
        report_difference(input, status, expected, memory_errors(), expected_errors);
    }
    return 0;
}
