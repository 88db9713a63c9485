// Runs a real program the way a user would, on every target: bytes on
// standard input from a file, standard output and error captured whole,
// in a scratch folder of its own. A program that hangs is stopped, and a
// slow one never is: a hang is told by the program's silence, neither
// output nor work for silence_limit (see below), however slow or busy the
// machine. Programs are started from an argument vector, never through a
// shell, so any path works, quotes and spaces included. The platform's
// part is run_program_posix.cpp or run_program_windows.cpp.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "read_file.h"

// The exit status of a program that could not be found, as a shell
// reports it.
inline constexpr int command_not_found = 127;

// How long a program that the test waits on may go silent (no output, and
// no CPU time, nor waiting for a CPU) before it is taken to hang, and is
// stopped. A program blocked on a read that never comes is so at once,
// and is caught after this long on any machine; a program that works,
// however slowly, shows CPU time. Where the system does not say what CPU
// time a program takes (Windows, as wine runs it), output alone counts,
// and the limit grows with how long a program takes to start and end
// (program_pace).
inline constexpr std::chrono::seconds silence_limit{5};

struct program_run {
    int exit_status = -1;                   // the exit status, or -1 when it did not exit
    int signal = 0;                         // the signal that ended it, if any
    std::string output;                     // everything written to standard output, when captured
    std::string errors;                     // everything written to standard error
    std::chrono::microseconds cpu_time{0};  // user and system time together
    // Where the program did not end by itself: why the test stopped it,
    // with how long it had been silent and what it had written.
    std::string stopped;
};

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes (so gmon.out never lands in the sources).
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The argument vector that starts one of this build's programs: through
// the emulator that runs them (a cross build's, from CMake), or through
// the one that the environment's CALENDAR_TEST_EMULATOR names (the runs on
// other processors), if any; else the program alone.
std::vector<std::string> program_command(const std::filesystem::path& program);

// Runs program, one of this build's (see program_command), in workdir with
// input as its standard input (from a file), its output and errors
// captured, until it ends or hangs.
program_run run_program(const std::filesystem::path& program, const std::string& input,
                        const std::filesystem::path& workdir);

// Text as the target's programs write it: on Windows, as its C run-time's
// text streams do, each newline as CR LF; elsewhere as it is.
std::string as_written(std::string_view text);
