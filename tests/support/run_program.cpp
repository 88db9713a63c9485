// Starting real programs for the tests: a scratch folder, input from a
// file, output through a pipe, and a deadline that kills a hung run.
#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void write_file(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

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

std::string read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

shell_run run_shell(const std::string& command)
{
    const scratch_dir dir;
    const std::string line = "cd '" + dir.path().string() + "' && " + command;
    const int status = std::system(line.c_str());
    shell_run run;
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    }
    for (auto [name, text] : {std::pair{"stdout", &run.out}, std::pair{"stderr", &run.err}}) {
        if (std::filesystem::exists(dir.path() / name)) {
            *text = read_file(dir.path() / name);
        }
    }
    return run;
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

bool wait_until(pid_t pid, int& status, deadline_clock::time_point stop_at)
{
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            fail("waitpid");
        }
        if (deadline_clock::now() >= stop_at) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

program_run run_program(const std::filesystem::path& program, const std::string& input,
                        const std::filesystem::path& workdir, std::chrono::milliseconds deadline)
{
    // Input comes from a file, so a program that stops reading early can
    // never block the test on a full pipe.
    const std::filesystem::path input_file = workdir / ".stdin";
    write_file(input_file, input);
    const int in_fd = ::open(input_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in_fd < 0) {
        fail("open input");
    }
    int out_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        fail("pipe");
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        if (::chdir(workdir.c_str()) != 0 || ::dup2(in_fd, STDIN_FILENO) < 0 ||
            ::dup2(out_pipe[1], STDOUT_FILENO) < 0) {
            ::_exit(127);
        }
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in_fd);
    ::close(out_pipe[1]);

    program_run run;
    const auto stop_at = deadline_clock::now() + deadline;
    const read_end end = read_until(out_pipe[0], run.output, "", stop_at);
    ::close(out_pipe[0]);
    // The output may close before the program ends; the deadline still holds.
    int status = 0;
    run.timed_out = !wait_until(pid, status, stop_at) || end == read_end::deadline;
    if (WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    std::filesystem::remove(input_file);
    return run;
}
