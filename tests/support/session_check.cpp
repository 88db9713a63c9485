// A whole calendar session in one process against the session model (see
// session_check.h).
#include "session_check.h"

#include <algorithm>
#include <cstdint>

#include "difference.h"
#include "input.h"
#include "input_cases.h"
#include "output.h"
#include "read_file.h"
#include "session.h"
#include "session_model.h"
#include "stream_memory.h"

namespace {

constexpr unsigned char ends_in_error_bit = 0x80;
// Bit 0x40 is in neither mask, so it changes nothing; a header can ask for at most 63 read bytes.
constexpr unsigned char reads_bits = 0x3f;

// Splits data without copying it: both views in the result point into data, whose bytes must
// outlive the session run on them.
memory_input input_of(std::string_view data)
{
    if (data.empty()) {
        return {};
    }
    const auto header = static_cast<unsigned char>(data.front());
    data.remove_prefix(1);
    // Clamped to what is left, since substr throws past the end: a header of 0x85 followed by 3
    // bytes gives 3 reads, an empty session input and a read error.
    const std::size_t reads = std::min<std::size_t>(header & reads_bits, data.size());
    return {data.substr(reads), data.substr(0, reads), (header & ends_in_error_bit) != 0};
}

// The first read that the program was told would wait, before which it
// had not sent all that its input so far decides; none if there is none.
const memory_wait* unflushed_wait(const session_outcome& expected)
{
    for (const memory_wait& wait : memory_waits()) {
        // Unequal either way counts: sending too little before the wait, or more than the input
        // read so far decides.
        if (wait.output_sent != written_after(expected, wait.input_read)) {
            return &wait;
        }
    }
    return nullptr;
}

// Takes the session's side from the memory streams, so it must run before they are reset for
// another session.
std::string difference(const memory_input& input, int status, const session_outcome& expected,
                       const std::string& expected_errors)
{
    std::string report = "calendar's session differs from the model\n";
    report += "input (" + std::string(input.ends_in_error ? "then a read error" : "then its end") +
              "): \"" + escaped(input.bytes) + "\"\nreads: \"" + escaped(input.reads) + "\"\n";
    report += "exit status " + std::to_string(status) + ", expected " +
              std::to_string(expected.exit_status) + "\n";
    const std::string output_difference = first_difference(memory_output(), expected.output);
    report += "output: " + (output_difference.empty() ? "as expected\n" : output_difference);
    report += "input left at byte " + std::to_string(memory_input_offset()) + ", expected " +
              std::to_string(expected.input_used) + "\n";
    report += "standard error: \"" + escaped(memory_errors()) + "\"\nexpected:       \"" +
              escaped(expected_errors) + "\"\n";
    if (const memory_wait* wait = unflushed_wait(expected)) {
        report += "before a read that would wait, after " + std::to_string(wait->input_read) +
                  " bytes of input: " + std::to_string(wait->output_sent) +
                  " bytes sent, expected " +
                  std::to_string(written_after(expected, wait->input_read)) + "\n";
    }
    return report;
}

}  // namespace

std::string session_difference(std::string_view data)
{
    const memory_input input = input_of(data);
    reset_input();
    reset_output();
    start_memory_streams(input);
    const int status = run_session();

    // A reference to the model's one static outcome, which the next call of expected_session
    // overwrites.
    const session_outcome& expected = expected_session(input.bytes, input.ends_in_error);
    // Asks the model, not input.ends_in_error, because a session can quit before it meets the
    // error: "0 1 " quits just past the 1 with status 0, while "0 1" has to look past its last
    // byte and so reports the error.
    const std::string expected_errors =
        expected.read_error_reported
            ? "calendar: read error: " + std::string(memory_read_error_text) + "\n"
            : "";
    // The waits are checked too because output that is right as a whole may still have been sent
    // too late.
    if (status != expected.exit_status || memory_output() != expected.output ||
        memory_errors() != expected_errors || memory_input_offset() != expected.input_used ||
        unflushed_wait(expected) != nullptr) {
        return difference(input, status, expected, expected_errors);
    }
    return "";
}

std::map<std::string, std::string> held_sessions(const std::filesystem::path& golden_folder)
{
    std::map<std::string, std::string> inputs;
    for (const session_case& c : input_cases()) {
        // Built by count, since the literal "\0" would convert to an empty string and the input's
        // first byte would then be taken as the header.
        inputs["table " + c.name] = std::string(1, '\0') + c.input;
    }
    // The folder is listed in no set order; the map sorts the names, so the result does not depend
    // on it.
    for (const auto& entry : std::filesystem::directory_iterator(golden_folder)) {
        if (entry.path().extension() == ".in") {
            inputs["golden " + entry.path().filename().string()] =
                std::string(1, '\0') + read_file(entry.path());
        }
    }
    return inputs;
}
