// Starting real programs for the tests on POSIX systems: a scratch folder,
// an argument vector rather than a shell command line, input from a file
// or a given descriptor, output through a pipe, and every wait ended where
// the program falls silent: no output, and neither CPU time nor a wait for
// a CPU, as Linux's /proc tells them (elsewhere output alone counts).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

#include "difference.h"
#include "posix_process.h"
#include "run_program.h"

namespace {

using steady = std::chrono::steady_clock;

// How often a wait looks at the program it waits on.
constexpr std::chrono::milliseconds look_interval{50};
// The most output a run captures: far more than any test's session writes
// (a few MB), so that a program writing for ever is stopped.
constexpr std::size_t most_output = std::size_t{64} << 20;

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

std::string seconds_text(std::chrono::milliseconds time)
{
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << static_cast<double>(time.count()) / 1000 << " s";
    return text.str();
}

// What Linux says of a running process: its CPU time so far (user and
// system, in clock ticks, all its threads) and whether it is runnable
// (running, or waiting for a CPU or for the disk); none where there is no
// /proc.
struct vital_signs {
    bool known = false;
    unsigned long long cpu_ticks = 0;
    bool runnable = false;
};

vital_signs signs_of(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return {};
    }
    // After the name, which is in parentheses and may hold anything: the
    // state, then 10 more fields, then utime and stime.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = '?';
    std::string skipped;
    fields >> state;
    for (int i = 0; i < 10; ++i) {
        fields >> skipped;
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system)) {
        return {};
    }
    return {true, user + system, state == 'R' || state == 'D'};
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

silence_watch::silence_watch(pid_t pid)
    : pid_(pid), last_sign_(steady::now()), cpu_ticks_(signs_of(pid).cpu_ticks)
{
}

bool silence_watch::alive(bool output_came)
{
    const vital_signs signs = signs_of(pid_);
    const bool worked = signs.known && (signs.runnable || signs.cpu_ticks != cpu_ticks_);
    cpu_ticks_ = signs.cpu_ticks;
    if (output_came || worked) {
        last_sign_ = steady::now();
    }
    return silent_for() < silence_limit;
}

std::chrono::milliseconds silence_watch::silent_for() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - last_sign_);
}

namespace {

// Appends what fd delivers, at most at_most bytes a read, to seen until
// enough(seen), fd reports its end, or the program pid falls silent.
template <class Enough>
read_end read_while_not(int fd, std::string& seen, Enough enough, pid_t pid,
                        std::size_t at_most = std::size_t{1} << 16)
{
    std::string buffer(at_most, '\0');
    silence_watch watch(pid);
    while (!enough(seen)) {
        pollfd ready_fd{fd, POLLIN, 0};
        const int ready = ::poll(&ready_fd, 1, static_cast<int>(look_interval.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        if (ready <= 0) {
            if (!watch.alive(false)) {
                return read_end::silent;
            }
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
        watch.alive(true);
    }
    return read_end::enough;
}

}  // namespace

read_end read_some(int fd, std::string& seen, std::size_t at_most, pid_t pid)
{
    const std::size_t before = seen.size();
    return read_while_not(
        fd, seen, [before](const std::string& so_far) { return so_far.size() > before; }, pid,
        at_most);
}

read_end read_to_end(int fd, std::string& seen, pid_t pid)
{
    return read_while_not(
        fd, seen, [](const std::string& so_far) { return so_far.size() > most_output; }, pid);
}

read_end read_expected(int fd, std::string& seen, std::string_view expected, pid_t pid)
{
    return read_while_not(
        fd, seen,
        [expected](const std::string& so_far) {
            const std::size_t common = std::min(so_far.size(), expected.size());
            return so_far.size() >= expected.size() ||
                   so_far.compare(0, common, expected.substr(0, common)) != 0;
        },
        pid);
}

void read_for(int fd, std::string& seen, std::chrono::milliseconds time)
{
    const auto stop_at = steady::now() + time;
    std::string buffer(std::size_t{1} << 16, '\0');
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(stop_at - steady::now());
        pollfd ready_fd{fd, POLLIN, 0};
        const int ready =
            ::poll(&ready_fd, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (ready <= 0) {
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got <= 0) {
            return;
        }
        seen.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

bool wait_for_end(pid_t pid, int& status, std::chrono::microseconds* cpu_time,
                  std::optional<std::chrono::milliseconds> within)
{
    const auto started = steady::now();
    silence_watch watch(pid);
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
        if (!watch.alive(false) || (within && steady::now() - started > *within)) {
            ::kill(pid, SIGKILL);
            while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            ended = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

std::string as_written(std::string_view text)
{
    return std::string(text);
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
        setup.meanwhile(pid);
    }

    const auto started = steady::now();
    const read_end end =
        capture ? read_to_end(out.read_end.get(), run.output, pid) : read_end::closed;
    out.read_end.close();
    // The output may close before the program ends: it is waited for too.
    int status = 0;
    if (end != read_end::closed || !wait_for_end(pid, status, &run.cpu_time, setup.within)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        const bool bound_passed = setup.within && steady::now() - started >= *setup.within;
        run.stopped =
            (end == read_end::enough
                 ? "stopped for writing more than " + std::to_string(most_output) + " bytes"
             : bound_passed ? "stopped at the test's bound of " + seconds_text(*setup.within)
                            : "stopped after " + seconds_text(silence_limit) +
                                  " of silence (no output, no CPU time)") +
            ", having written " + std::to_string(run.output.size()) + " bytes" +
            (run.output.empty() ? "" : ", the last \"" + tail_of(run.output) + "\"");
    }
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
                        const std::filesystem::path& workdir)
{
    return run_program({.argv = program_command(program), .workdir = workdir, .input = input});
}

std::chrono::milliseconds program_pace(const std::filesystem::path& program)
{
    static std::map<std::filesystem::path, std::chrono::milliseconds> measured;
    if (const auto known = measured.find(program); known != measured.end()) {
        return known->second;
    }
    std::vector<std::chrono::milliseconds> times;
    const scratch_dir dir;
    for (int i = 0; i < 3; ++i) {
        const auto start = steady::now();
        run_program(program, "0 0\n", dir.path());
        times.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start));
    }
    std::sort(times.begin(), times.end());
    return measured[program] = times[1];
}
