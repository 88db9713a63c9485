// Runs a real program the way a user would: bytes or a descriptor on
// standard input, standard output captured whole or sent where the test
// says, standard error captured, and a deadline so a hang fails the test.
// Programs are started from an argument vector, never through a shell, so
// any path works, quotes and spaces included.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "read_file.h"

// The exit status of a program that could not be found, as a shell
// reports it.
inline constexpr int command_not_found = 127;

struct program_run {
    int exit_status = -1;  // the exit status, or -1 when it did not exit
    int signal = 0;        // the signal that ended it, if any
    bool timed_out = false;
    std::string output;                     // everything written to standard output, when captured
    std::string errors;                     // everything written to standard error
    std::chrono::microseconds cpu_time{0};  // user and system time together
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

// A descriptor the test opened, closed when the object goes.
class owned_fd {
public:
    explicit owned_fd(int fd) : fd_(fd) {}
    ~owned_fd();
    owned_fd(owned_fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    owned_fd& operator=(owned_fd&& other) noexcept;
    int get() const { return fd_; }
    void close();

private:
    int fd_;
};

// Opens file (close-on-exec) for a program's standard stream; throws when
// it cannot.
owned_fd open_fd(const std::filesystem::path& file, int flags);

// A pipe's two ends (close-on-exec), in the order pipe(2) gives them.
struct owned_pipe {
    owned_fd read_end;
    owned_fd write_end;
};
owned_pipe open_pipe();

// Long enough for a program under an emulator on a loaded machine.
inline constexpr std::chrono::seconds default_deadline{60};

// The argument vector that starts one of this build's programs: through
// the emulator that runs them (a cross build's, from CMake), or through
// the one that the environment's CALENDAR_TEST_EMULATOR names (the runs on
// other processors), if any; else the program alone.
std::vector<std::string> program_command(const std::filesystem::path& program);

// How a started program takes SIGPIPE: at its default action, which ends
// it when it writes to a pipe that nobody reads (as a shell starts it), or
// ignored, as the tests themselves take it, so that such a write fails.
enum class sigpipe { default_action, ignored };

// How to run a program: its argument vector (argv[0] a path, or a name
// looked up in PATH), its working folder, and its standard streams.
struct program_setup {
    std::vector<std::string> argv{};
    std::filesystem::path workdir{};
    std::string input{};  // standard input, from a file, unless input_fd is set
    int input_fd = -1;
    int output_fd = -1;             // standard output; -1 captures it in program_run::output
    bool errors_to_output = false;  // standard error on standard output's descriptor
    sigpipe on_sigpipe = sigpipe::default_action;
    std::chrono::milliseconds deadline = default_deadline;
    // What the test does once the program has started, before its output
    // is read and it is waited for: feeding its input, or reading its
    // output, at the test's own pace (rather than in a thread of its own:
    // qemu-user hangs in the child of a process that has other threads).
    std::function<void()> meanwhile{};
};

// Runs a program to its end; kills it when the deadline passes.
program_run run_program(const program_setup& setup);

// Runs program, one of this build's (see program_command), in workdir with
// input as its standard input, its output captured; kills it when the
// deadline passes.
program_run run_program(const std::filesystem::path& program, const std::string& input,
                        const std::filesystem::path& workdir,
                        std::chrono::milliseconds deadline = default_deadline);

// Starts argv (as program_setup's) in workdir with in, out and err as its
// standard input, output and error, and the test's environment plus
// extra_env ("NAME=value" each); returns the child's pid. The caller
// closes its own copies of the descriptors and waits for the child.
// Throws std::system_error when the program cannot be started (under an
// emulator, the emulator exits with status command_not_found instead).
pid_t start_program(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                    int in, int out, int err, const std::vector<std::string>& extra_env = {},
                    sigpipe on_sigpipe = sigpipe::default_action);

// Starts argv in workdir in a session of its own, whose controlling
// terminal, and standard input, output and error, is terminal (the path of
// a pseudo-terminal's program end); returns the child's pid.
pid_t start_on_terminal(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                        const std::string& terminal);

using deadline_clock = std::chrono::steady_clock;

// How a read of a program's output ended: as much as it needed came, the
// output closed, the deadline passed, or the output stopped short.
enum class read_end { enough, closed, deadline, stopped };

// How long an output that has begun may pause before the rest of what is
// expected is taken to be missing: a program that has written part of its
// answer and then waits for input will write no more. Its answers go out
// whole, in one write, so only a wrong one pauses so long, even under an
// emulator on a loaded machine.
inline constexpr std::chrono::seconds output_silence{5};

// Appends what fd delivers to seen until fd reports its end or stop_at
// passes.
read_end read_to_end(int fd, std::string& seen, deadline_clock::time_point stop_at);

// Appends what one read of fd delivers, at most at_most bytes, to seen,
// waiting until stop_at for it.
read_end read_some(int fd, std::string& seen, std::size_t at_most,
                   deadline_clock::time_point stop_at);

// Appends what fd delivers to seen until seen holds as many bytes as
// expected or departs from it (so a wrong output fails at once, not at the
// deadline), fd reports its end, stop_at passes, or, once some has come,
// nothing more comes for output_silence.
read_end read_expected(int fd, std::string& seen, std::string_view expected,
                       deadline_clock::time_point stop_at);

// Waits for the child pid to end and stores its wait status (and, when
// asked, its CPU time); when stop_at passes first, kills it and returns false.
bool wait_until(pid_t pid, int& status, deadline_clock::time_point stop_at,
                std::chrono::microseconds* cpu_time = nullptr);
