// Runs a real program the way a user would: bytes on standard input,
// standard output captured whole, and a deadline so a hang fails the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include <sys/types.h>

struct program_run {
    int exit_status = -1;  // the exit status, or -1 when it did not exit
    int signal = 0;        // the signal that ended it, if any
    bool timed_out = false;
    std::string output;  // everything written to standard output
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

inline constexpr std::chrono::seconds default_deadline{20};

// Runs program in workdir with input as its standard input; kills it when
// the deadline passes.
program_run run_program(const std::filesystem::path& program, const std::string& input,
                        const std::filesystem::path& workdir,
                        std::chrono::milliseconds deadline = default_deadline);

using deadline_clock = std::chrono::steady_clock;

// How read_until ended.
enum class read_end { found, closed, deadline };

// Appends what fd delivers to seen until seen holds needle (an empty needle
// reads to the end), fd reports its end, or stop_at passes.
read_end read_until(int fd, std::string& seen, const std::string& needle,
                    deadline_clock::time_point stop_at);

// Waits for the child pid to end and stores its wait status; when stop_at
// passes first, kills it and returns false.
bool wait_until(pid_t pid, int& status, deadline_clock::time_point stop_at);

// What a shell command line run in a scratch folder left: its exit status
// (-1 when it did not exit), and the files stdout and stderr if it wrote
// them there.
struct shell_run {
    int exit_status = -1;
    std::string out;
    std::string err;
};

// Runs command with sh in a fresh scratch folder; the command bounds its own
// run (with timeout(1), say).
shell_run run_shell(const std::string& command);

// Reads a whole file as bytes.
std::string read_file(const std::filesystem::path& file);
