// Starting real programs for the tests: a scratch folder, an argument
// vector rather than a shell command line, input from a file or a given
// descriptor, output through a pipe, and a deadline that kills a hung run.
#include "run_program.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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
// And SIGPROF is ignored, here and so in every program started (which
// inherits what is ignored): a profiled program's run-time catches it
// while it profiles, but under valgrind and qemu its timer's last tick may
// come after the profiler has stopped and put back the old action.
[[maybe_unused]] const bool signals_ignored =
    std::signal(SIGPIPE, SIG_IGN) != SIG_ERR && std::signal(SIGPROF, SIG_IGN) != SIG_ERR;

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

namespace {

// Appends what fd delivers, at most at_most bytes a read, to seen until
// enough(seen), fd reports its end, or stop_at passes; or, where
// short_of_it(seen), until nothing more has come for output_silence.
template <class Enough, class Short>
read_end read_while_not(int fd, std::string& seen, Enough enough, Short short_of_it,
                        deadline_clock::time_point stop_at,
                        std::size_t at_most = std::size_t{1} << 16)
{
    std::string buffer(at_most, '\0');
    while (!enough(seen)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(stop_at - deadline_clock::now());
        if (left.count() <= 0) {
            return read_end::deadline;
        }
        const bool waiting_short = short_of_it(seen);
        const auto wait =
            waiting_short ? std::min<std::chrono::milliseconds>(left, output_silence) : left;
        pollfd watch{fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        if (ready == 0 && waiting_short && wait < left) {
            return read_end::stopped;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return read_end::closed;  // a pipe's end, or a terminal whose program is gone
        }
        seen.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return read_end::enough;
}

}  // namespace

read_end read_some(int fd, std::string& seen, std::size_t at_most,
                   deadline_clock::time_point stop_at)
{
    const std::size_t before = seen.size();
    return read_while_not(
        fd, seen, [before](const std::string& so_far) { return so_far.size() > before; },
        [](const std::string&) { return false; }, stop_at, at_most);
}

read_end read_to_end(int fd, std::string& seen, deadline_clock::time_point stop_at)
{
    const auto never = [](const std::string&) { return false; };
    return read_while_not(fd, seen, never, never, stop_at);
}

read_end read_expected(int fd, std::string& seen, std::string_view expected,
                       deadline_clock::time_point stop_at)
{
    return read_while_not(
        fd, seen,
        [expected](const std::string& so_far) {
            const std::size_t common = std::min(so_far.size(), expected.size());
            return so_far.size() >= expected.size() ||
                   so_far.compare(0, common, expected.substr(0, common)) != 0;
        },
        // Some of it came, then nothing: the program waits for input, and
        // what is missing will not come.
        [](const std::string& so_far) { return !so_far.empty(); }, stop_at);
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

namespace {

// posix_spawn's file actions and attributes, freed when the object goes.
class spawn_plan {
public:
    spawn_plan()
    {
        check(::posix_spawn_file_actions_init(&actions_), "posix_spawn_file_actions_init");
        if (const int error = ::posix_spawnattr_init(&attributes_); error != 0) {
            ::posix_spawn_file_actions_destroy(&actions_);
            throw std::system_error(error, std::generic_category(), "posix_spawnattr_init");
        }
    }
    ~spawn_plan()
    {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    spawn_plan(const spawn_plan&) = delete;
    spawn_plan& operator=(const spawn_plan&) = delete;

    static void check(int error, const char* what)
    {
        if (error != 0) {
            throw std::system_error(error, std::generic_category(), what);
        }
    }
    posix_spawn_file_actions_t* actions() { return &actions_; }
    posix_spawnattr_t* attributes() { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Starts argv with the test's environment plus extra_env, as plan's file
// actions and attributes say, with SIGPIPE as on_sigpipe asks and no
// signal blocked. posix_spawn never runs code of the test's in a copy
// of it (qemu-user hangs in the forked child of a dynamically linked
// program), and finds argv[0] in PATH as a shell would.
pid_t spawn(spawn_plan& plan, const std::vector<std::string>& argv,
            const std::vector<std::string>& extra_env, sigpipe on_sigpipe)
{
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

    sigset_t none;
    sigset_t to_default;
    ::sigemptyset(&none);
    ::sigemptyset(&to_default);
    short flags = POSIX_SPAWN_SETSIGMASK;
    if (on_sigpipe == sigpipe::default_action) {
        ::sigaddset(&to_default, SIGPIPE);
        flags |= POSIX_SPAWN_SETSIGDEF;
    }
    short extra_flags = 0;
    spawn_plan::check(::posix_spawnattr_getflags(plan.attributes(), &extra_flags),
                      "posix_spawnattr_getflags");
    spawn_plan::check(::posix_spawnattr_setflags(plan.attributes(), flags | extra_flags),
                      "posix_spawnattr_setflags");
    spawn_plan::check(::posix_spawnattr_setsigmask(plan.attributes(), &none),
                      "posix_spawnattr_setsigmask");
    spawn_plan::check(::posix_spawnattr_setsigdefault(plan.attributes(), &to_default),
                      "posix_spawnattr_setsigdefault");

    pid_t pid = -1;
    const int error =
        ::posix_spawnp(&pid, args[0], plan.actions(), plan.attributes(), args.data(), env.data());
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start " + argv[0]);
    }
    return pid;
}

// A plan whose first action is the move to workdir, which must outlive it.
void change_folder(spawn_plan& plan, const std::string& workdir)
{
    spawn_plan::check(::posix_spawn_file_actions_addchdir_np(plan.actions(), workdir.c_str()),
                      "posix_spawn_file_actions_addchdir_np");
}

void move_descriptor(spawn_plan& plan, int from, int to)
{
    spawn_plan::check(::posix_spawn_file_actions_adddup2(plan.actions(), from, to),
                      "posix_spawn_file_actions_adddup2");
}

}  // namespace

pid_t start_program(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                    int in, int out, int err, const std::vector<std::string>& extra_env,
                    sigpipe on_sigpipe)
{
    spawn_plan plan;
    const std::string dir = workdir.string();
    change_folder(plan, dir);
    move_descriptor(plan, in, STDIN_FILENO);
    move_descriptor(plan, out, STDOUT_FILENO);
    move_descriptor(plan, err, STDERR_FILENO);
    return spawn(plan, argv, extra_env, on_sigpipe);
}

pid_t start_on_terminal(const std::vector<std::string>& argv, const std::filesystem::path& workdir,
                        const std::string& terminal)
{
    // In a session of its own, the first terminal that the program opens
    // becomes its controlling terminal: as a login shell's, it then gets
    // the terminal's signals and end of input.
    spawn_plan plan;
    short flags = 0;
    spawn_plan::check(::posix_spawnattr_getflags(plan.attributes(), &flags),
                      "posix_spawnattr_getflags");
    spawn_plan::check(::posix_spawnattr_setflags(plan.attributes(), flags | POSIX_SPAWN_SETSID),
                      "posix_spawnattr_setflags");
    const std::string dir = workdir.string();
    change_folder(plan, dir);
    spawn_plan::check(::posix_spawn_file_actions_addopen(plan.actions(), STDIN_FILENO,
                                                         terminal.c_str(), O_RDWR, 0),
                      "posix_spawn_file_actions_addopen");
    move_descriptor(plan, STDIN_FILENO, STDOUT_FILENO);
    move_descriptor(plan, STDIN_FILENO, STDERR_FILENO);
    return spawn(plan, argv, {}, sigpipe::default_action);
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

    program_run run;
    pid_t pid = -1;
    try {
        pid = start_program(setup.argv, setup.workdir, in_fd, out_fd,
                            setup.errors_to_output ? out_fd : err.get(), {}, setup.on_sigpipe);
    } catch (const std::system_error& failure) {
        if (failure.code() != std::errc::no_such_file_or_directory) {
            throw;
        }
        // As a shell reports a command that it cannot find.
        run.exit_status = command_not_found;
        run.errors = failure.what();
        return run;
    }
    input_from_file.close();
    err.close();
    out.write_end.close();
    if (setup.meanwhile) {
        setup.meanwhile();
    }

    const auto stop_at = deadline_clock::now() + setup.deadline;
    const read_end end =
        capture ? read_to_end(out.read_end.get(), run.output, stop_at) : read_end::closed;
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
