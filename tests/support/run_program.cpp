// Starting real programs for the tests: a scratch folder, an argument
// vector rather than a shell command line, input from a file or a given
// descriptor, output through a pipe, and a deadline that kills a hung run.
#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// A program under test that stops reading early must fail an assertion, not
// kill the test binary with SIGPIPE: writes to it then fail with EPIPE.
[[maybe_unused]] const bool sigpipe_ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

void write_file(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

owned_fd::~owned_fd()
{
    close();
}

owned_fd& owned_fd::operator=(owned_fd&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void owned_fd::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

owned_fd open_fd(const std::filesystem::path& file, int flags)
{
    const int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(("open " + file.string()).c_str());
    }
    return owned_fd(fd);
}

owned_pipe open_pipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    return {owned_fd(ends[0]), owned_fd(ends[1])};
}

scratch_dir::scratch_dir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "calendar-test-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) {
        fail("mkdtemp");
    }
    path_ = templ;
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

read_end read_until(int fd, std::string& seen, const std::string& needle,
                    deadline_clock::time_point stop_at)
{
    char buffer[1 << 16];
    while (needle.empty() || seen.find(needle) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(stop_at - deadline_clock::now());
        if (left.count() <= 0) {
            return read_end::deadline;
        }
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return read_end::closed;  // a pipe's end, or a terminal whose program is gone
        }
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return read_end::found;
}

bool wait_until(pid_t pid, int& status, deadline_clock::time_point stop_at,
                std::chrono::microseconds* cpu_time)
{
    rusage usage{};
    bool ended = true;
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            fail("wait4");
        }
        if (deadline_clock::now() >= stop_at) {
            ::kill(pid, SIGKILL);
            while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            ended = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (cpu_time != nullptr) {
        const auto micros = [](const timeval& t) {
            return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
        };
        *cpu_time = micros(usage.ru_utime) + micros(usage.ru_stime);
    }
    return ended;
}

std::vector<std::string> program_command(const std::filesystem::path& program)
{
    const char* const chosen = std::getenv("CALENDAR_TEST_EMULATOR");
    std::istringstream emulator(chosen != nullptr ? chosen : PROGRAM_EMULATOR);
    std::vector<std::string> command;
    for (std::string word; emulator >> word;) {
        command.push_back(word);
    }
    command.push_back(program.string());
    return command;
}

pid_t start_program(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                    int in, int out, int err, const std::vector<std::string>& extra_env,
                    sigpipe on_sigpipe)
{
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process. The child ignores
    // SIGPROF, which a profiled program's run-time catches while it
    // profiles: under valgrind and qemu its timer's last tick may come
    // after the profiler has stopped and put back the old action.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        env.push_back(*variable);
    }
    for (const std::string& variable : extra_env) {
        env.push_back(const_cast<char*>(variable.c_str()));
    }
    env.push_back(nullptr);
    const std::string dir = workdir.string();
    const auto sigpipe_action = on_sigpipe == sigpipe::ignored ? SIG_IGN : SIG_DFL;

    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0 || ::dup2(in, STDIN_FILENO) < 0 ||
            ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
            ::signal(SIGPIPE, sigpipe_action) == SIG_ERR || ::signal(SIGPROF, SIG_IGN) == SIG_ERR) {
            ::_exit(127);
        }
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    return pid;
}

program_run run_program(const program_setup& setup)
{
    // Input comes from a file unless the test hands a descriptor over, so a
    // program that stops reading early can never block the test on a full pipe.
    const std::filesystem::path input_file = setup.workdir / ".stdin";
    owned_fd input_from_file(-1);
    if (setup.input_fd < 0) {
        write_file(input_file, setup.input);
        input_from_file = open_fd(input_file, O_RDONLY);
    }
    const int in_fd = setup.input_fd < 0 ? input_from_file.get() : setup.input_fd;
    const std::filesystem::path errors_file = setup.workdir / ".stderr";
    owned_fd err = open_fd(errors_file, O_WRONLY | O_CREAT | O_TRUNC);
    const bool capture = setup.output_fd < 0;
    owned_pipe out = capture ? open_pipe() : owned_pipe{owned_fd(-1), owned_fd(-1)};

    const int out_fd = capture ? out.write_end.get() : setup.output_fd;

    const pid_t pid =
        start_program(setup.argv, setup.workdir, in_fd, out_fd,
                      setup.errors_to_output ? out_fd : err.get(), {}, setup.on_sigpipe);
    input_from_file.close();
    err.close();
    out.write_end.close();

    program_run run;
    const auto stop_at = deadline_clock::now() + setup.deadline;
    const read_end end =
        capture ? read_until(out.read_end.get(), run.output, "", stop_at) : read_end::closed;
    out.read_end.close();
    // The output may close before the program ends; the deadline still holds.
    int status = 0;
    run.timed_out = !wait_until(pid, status, stop_at, &run.cpu_time) || end == read_end::deadline;
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    run.errors = read_file(errors_file);
    std::filesystem::remove(errors_file);
    if (setup.input_fd < 0) {
        std::filesystem::remove(input_file);
    }
    return run;
}

program_run run_program(const std::filesystem::path& program, const std::string& input,
                        const std::filesystem::path& workdir, std::chrono::milliseconds deadline)
{
    return run_program({.argv = program_command(program),
                        .workdir = workdir,
                        .input = input,
                        .deadline = deadline});
}
