// What the tests on POSIX systems do with real programs beyond
// run_program: descriptors and pipes of the test's own on a program's
// standard streams, SIGPIPE at its default action or ignored, a
// pseudo-terminal, and output read as it comes. Every wait on a program
// ends where it falls silent (silence_limit in run_program.h), and says
// so, with how long and what the program had written.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "run_program.h"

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
    // A bound of the test's own on how long the program may run, where
    // the test asserts one (a program that works for ever is not silent);
    // none by default, as a hang is told by silence.
    std::optional<std::chrono::milliseconds> within{};
    // What the test does once the program (whose pid it is given) has
    // started, before its output is read and it is waited for: feeding
    // its input, or reading its output, at the test's own pace (rather
    // than in a thread of its own: qemu-user hangs in the child of a
    // process that has other threads).
    std::function<void(pid_t)> meanwhile{};
};

// Runs a program to its end, or until it falls silent (or its bound
// passes), when it is killed.
program_run run_program(const program_setup& setup);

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

// How long a program takes to start, read a year of 0 and end on this
// machine now, under its emulator if any: the median of three runs,
// measured once per test program. A bound of a test's own scales with it.
std::chrono::milliseconds program_pace(const std::filesystem::path& program);

// How a read of a program's output ended: as much as was needed came, the
// output closed, or the program fell silent (see silence_limit) first.
enum class read_end { enough, closed, silent };

// The program pid, as a test waits on it: whether it still shows signs of
// life (output, CPU time, waiting for a CPU) within silence_limit.
class silence_watch {
public:
    explicit silence_watch(pid_t pid);
    // output_came: whether the program wrote since the last call. Returns
    // false once it has been silent for silence_limit.
    bool alive(bool output_came);
    // How long it has been silent.
    std::chrono::milliseconds silent_for() const;

private:
    pid_t pid_;
    std::chrono::steady_clock::time_point last_sign_;
    unsigned long long cpu_ticks_ = 0;
};

// Appends what fd delivers to seen until fd reports its end, or pid (the
// program that writes it) falls silent.
read_end read_to_end(int fd, std::string& seen, pid_t pid);

// Appends what one read of fd delivers, at most at_most bytes, to seen,
// waiting for it while pid does not fall silent.
read_end read_some(int fd, std::string& seen, std::size_t at_most, pid_t pid);

// Appends what fd delivers to seen until seen holds as many bytes as
// expected or departs from it (so a wrong output fails at once), fd
// reports its end, or pid falls silent (so a short one fails within
// silence_limit).
read_end read_expected(int fd, std::string& seen, std::string_view expected, pid_t pid);

// Appends what fd delivers in the next time to seen: for a test that
// expects nothing more.
void read_for(int fd, std::string& seen, std::chrono::milliseconds time);

// Waits for the child pid to end and stores its wait status (and, when
// asked, its CPU time); where it falls silent first, or the bound within
// passes, kills it and returns false.
bool wait_for_end(pid_t pid, int& status, std::chrono::microseconds* cpu_time = nullptr,
                  std::optional<std::chrono::milliseconds> within = std::nullopt);
