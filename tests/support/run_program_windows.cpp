// Starting real programs for the tests on Windows (and under wine): the
// program started by CreateProcess from an argument vector, its standard
// streams files of a scratch folder, and a run stopped where its output
// stops growing for silence_limit, or for four times the time that the
// program takes to start and end where that is longer: wine says nothing
// true of another process's CPU time while it runs, so output alone tells
// a hang, and the time allowed grows with a slow or busy machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include <windows.h>

#include "difference.h"
#include "run_program.h"

namespace {

using steady = std::chrono::steady_clock;

// How often a run's output is looked at.
constexpr DWORD look_interval_ms = 50;
// The most output a run captures: far more than any test's session writes.
constexpr unsigned long long most_output = 64ULL << 20;
// How many times a program's start and end a silence may last where that
// is longer than silence_limit.
constexpr int paces_of_silence = 4;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// wine, on a busy machine, now and then refuses to start a program with
// ERROR_INTERNAL_ERROR (seen once in a run of .ci/run, two lanes, the
// same test passing in three runs after): such a start is tried again,
// a few times, a moment apart.
constexpr int start_tries = 3;
constexpr DWORD start_pause_ms = 200;

// CreateProcessW, tried again where it fails with ERROR_INTERNAL_ERROR;
// returns whether the program started (GetLastError says why not).
bool start_process(std::wstring& command_line, const std::filesystem::path& workdir,
                   STARTUPINFOW& startup, PROCESS_INFORMATION& started)
{
    for (int tried = 1;; ++tried) {
        if (::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             workdir.wstring().c_str(), &startup, &started)) {
            return true;
        }
        if (::GetLastError() != ERROR_INTERNAL_ERROR || tried == start_tries) {
            return false;
        }
        ::Sleep(start_pause_ms);
    }
}

void write_file(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// A handle the test opened, closed when the object goes.
class owned_handle {
public:
    explicit owned_handle(HANDLE handle) : handle_(handle) {}
    ~owned_handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) {
            ::CloseHandle(handle_);
        }
    }
    owned_handle(const owned_handle&) = delete;
    owned_handle& operator=(const owned_handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A file for a program's standard stream, which it inherits.
owned_handle open_for_program(const std::filesystem::path& file, bool for_writing)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE handle =
        ::CreateFileW(file.wstring().c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                      for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail("cannot open " + file.string());
    }
    return owned_handle(handle);
}

// An argument as the C run-time's parsing of a command line gives it back:
// in quotes, each quote escaped, and the backslashes before a quote
// doubled.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

unsigned long long size_of(HANDLE file)
{
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(file, &size) ? static_cast<unsigned long long>(size.QuadPart) : 0;
}

std::string seconds_text(std::chrono::milliseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000);
    return text;
}

// How long the program takes to start, read a year of 0 and end on this
// machine now: asked only when a run has been silent for silence_limit,
// so that a slow or busy machine gets longer.
std::chrono::milliseconds pace_of(const std::filesystem::path& program)
{
    static std::map<std::filesystem::path, std::chrono::milliseconds> measured;
    if (const auto known = measured.find(program); known != measured.end()) {
        return known->second;
    }
    measured[program] = std::chrono::hours(1);  // while it is measured
    const scratch_dir dir;
    const auto start = steady::now();
    run_program(program, "0 0\n", dir.path());
    return measured[program] =
               std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start);
}

}  // namespace

scratch_dir::scratch_dir()
{
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() /
            ("calendar-test-" + std::to_string(random() % 1000000000));
        if (::CreateDirectoryW(candidate.wstring().c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
    }
    fail("cannot make a scratch folder");
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> program_command(const std::filesystem::path& program)
{
    return {program.string()};
}

std::string as_written(std::string_view text)
{
    std::string written;
    for (const char c : text) {
        if (c == '\n') {
            written += '\r';
        }
        written += c;
    }
    return written;
}

program_run run_program(const std::filesystem::path& program, const std::string& input,
                        const std::filesystem::path& workdir)
{
    const std::filesystem::path input_file = workdir / ".stdin";
    const std::filesystem::path output_file = workdir / ".stdout";
    const std::filesystem::path errors_file = workdir / ".stderr";
    write_file(input_file, input);
    program_run run;
    {
        const owned_handle in = open_for_program(input_file, false);
        const owned_handle out = open_for_program(output_file, true);
        const owned_handle err = open_for_program(errors_file, true);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        std::wstring command_line = quoted(program.wstring());
        PROCESS_INFORMATION started{};
        if (!start_process(command_line, workdir, startup, started)) {
            if (::GetLastError() == ERROR_FILE_NOT_FOUND) {
                run.exit_status = command_not_found;
                run.errors = "cannot start " + program.string();
                return run;
            }
            fail("cannot start " + program.string());
        }
        const owned_handle process(started.hProcess);
        const owned_handle thread(started.hThread);

        unsigned long long written = 0;
        auto last_sign = steady::now();
        std::chrono::milliseconds limit = silence_limit;
        while (::WaitForSingleObject(process.get(), look_interval_ms) == WAIT_TIMEOUT) {
            const unsigned long long now_written = size_of(out.get());
            if (now_written != written) {
                written = now_written;
                last_sign = steady::now();
            }
            const auto silent =
                std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - last_sign);
            if (silent >= limit && limit == silence_limit) {
                limit = std::max(limit, paces_of_silence * pace_of(program));
            }
            if (written > most_output || silent >= limit) {
                ::TerminateProcess(process.get(), 1);
                ::WaitForSingleObject(process.get(), INFINITE);
                run.stopped =
                    written > most_output
                        ? "stopped for writing more than " + std::to_string(most_output) + " bytes"
                        : "stopped after " + seconds_text(silent) + " without output";
                break;
            }
        }
        DWORD status = 0;
        ::GetExitCodeProcess(process.get(), &status);
        run.exit_status = run.stopped.empty() ? static_cast<int>(status) : -1;
        FILETIME created, exited, kernel, user;
        if (::GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) {
            const auto ticks = [](const FILETIME& t) {
                return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
            };
            run.cpu_time = std::chrono::microseconds((ticks(kernel) + ticks(user)) / 10);
        }
    }
    run.output = read_file(output_file);
    run.errors = read_file(errors_file);
    if (!run.stopped.empty()) {
        run.stopped += ", having written " + std::to_string(run.output.size()) + " bytes" +
                       (run.output.empty() ? "" : ", the last \"" + tail_of(run.output) + "\"");
    }
    std::error_code ignored;
    for (const auto& file : {input_file, output_file, errors_file}) {
        std::filesystem::remove(file, ignored);
    }
    return run;
}
