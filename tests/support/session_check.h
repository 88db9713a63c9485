// A whole calendar session in one process, checked against the session
// model: calendar's own query loop, reader, layout and output buffer, on
// standard streams in memory (stream_memory.h). The fuzzer runs it on each
// input it makes; the corpus test on each input it has kept.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// An input is a header byte, then as many bytes as its low 6 bits say, one
// for each read (its size, and whether the program is told that it would
// wait: see stream_memory.h), then the session's input. The header's top
// bit makes the input end in a read error.
//
// Runs the session of data, and compares what it wrote, byte for byte,
// with its exit status, its message and where it left its input, with the
// session model's; before each read that the program was told would wait,
// what it had sent must be all that its input so far decides. Returns ""
// where all agree, else a report of the first difference, with both
// sessions.
std::string session_difference(std::string_view data);

// The sessions that the tests already hold, as inputs of plain reads (a
// header byte of 0), by name: each row of the input cases' table
// ("table <name>") and each golden session's input in golden_folder
// ("golden <name>.in"). The fuzzer starts from them (write_seeds); the
// corpus test replays them.
std::map<std::string, std::string> held_sessions(const std::filesystem::path& golden_folder);
