// calendar against its targets, measured by Google Benchmark: whole runs of
// the shipped program against its yardsticks (the plain loop with
// leap_check out of line, the closed formula, both built as calendar is,
// and a textbook program), its year loop alone, and its peak memory. Each
// target is one benchmark, listed once, in the table in main: every
// repetition runs the measured case and its yardstick one after the other,
// and reports the figure (value), the target it must not pass (target)
// and whether it did not (met, 1 or 0); the median of the repetitions is
// the result. The year loop's versions are timed alone too, for the record.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "day_count.h"
#include "year_loop.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Queries in each stream, from a fixed seed so that every run reads the
// same ones.
constexpr int stream_months = 100000;
constexpr unsigned stream_seed = 20181;
// The largest year, whose query runs the year loop over 2^31 - 2 years.
constexpr std::int32_t far_year = 2147483647;
constexpr std::int32_t last_short_year = 9999;

// What one run of a case measured.
struct sample {
    double seconds = 0;
    double peak_kib = 0;  // a program's peak memory
    double years = 0;     // the years that a year loop summed
};

using timed_case = std::function<sample()>;

// The peak resident memory of a stopped process, from /proc.
double peak_kib_of(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6));
        }
    }
    return -1;
}

// Runs program with input on standard input and /dev/null as its output,
// in folder (where the profiled builds leave gmon.out). The child is
// traced only to stop it on its way out, where its own peak memory can
// still be read: getrusage would also count the benchmark's memory, which
// the child shares until it starts the program.
sample run_program(const std::string& program, const std::filesystem::path& input,
                   const std::filesystem::path& folder)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (pid == 0) {
        const int in = ::open(input.c_str(), O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        if (in >= 0 && out >= 0 && ::dup2(in, STDIN_FILENO) >= 0 &&
            ::dup2(out, STDOUT_FILENO) >= 0 && ::chdir(folder.c_str()) == 0 &&
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);  // stopped as the program starts
    if (!WIFSTOPPED(status)) {
        throw std::runtime_error("cannot start " + program);
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    double peak_kib = -1;
    for (;;) {
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            break;
        }
        int pass_on = WSTOPSIG(status);
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak_kib = peak_kib_of(pid);
            pass_on = 0;
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, pass_on);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program + " failed");
    }
    return {took.count(), peak_kib, 0};
}

// The benchmark's inputs, in a work folder of their own.
struct inputs {
    std::filesystem::path folder;
    std::filesystem::path far_year;       // the largest year's query
    std::filesystem::path stream;         // 100,000 months of years 1..9999
    std::filesystem::path recent_stream;  // and of years 1900..2100
};

// 100,000 random months of the years first..last, then the query that quits.
void write_stream(const std::filesystem::path& file, int first, int last)
{
    std::mt19937 random(stream_seed);
    std::uniform_int_distribution<int> year(first, last);
    std::uniform_int_distribution<int> month(1, 12);
    std::ofstream stream(file);
    for (int i = 0; i < stream_months; ++i) {
        stream << year(random) << ' ' << month(random) << '\n';
    }
    stream << "0 0\n";
}

inputs write_inputs()
{
    std::string folder =
        (std::filesystem::temp_directory_path() / "calendar-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot make a work folder");
    }
    const inputs written = {folder, std::filesystem::path(folder) / "far-year.in",
                            std::filesystem::path(folder) / "stream.in",
                            std::filesystem::path(folder) / "recent-stream.in"};
    std::ofstream(written.far_year) << far_year << " 12\n0 0\n";
    write_stream(written.stream, 1, last_short_year);
    write_stream(written.recent_stream, 1900, 2100);
    return written;
}

// The whole years of the queries of the stream of years 1..9999: 100,000
// short ranges 1..last, last in 0..9998.
const std::vector<std::int32_t>& short_range_ends()
{
    static const std::vector<std::int32_t> ends = [] {
        std::mt19937 random(stream_seed);
        std::uniform_int_distribution<std::int32_t> year(1, last_short_year);
        std::vector<std::int32_t> years(stream_months);
        for (std::int32_t& y : years) {
            y = year(random) - 1;
        }
        return years;
    }();
    return ends;
}

// A year loop over the years 1..far_year - 1 (long) or the short ranges.
timed_case loop_case(year_loop loop, bool long_range)
{
    return [loop, long_range] {
        const std::vector<std::int32_t> far = {far_year - 1};
        const std::vector<std::int32_t>& ends = long_range ? far : short_range_ends();
        sample s;
        const auto start = std::chrono::steady_clock::now();
        for (const std::int32_t last : ends) {
            benchmark::DoNotOptimize(loop(1, last));
            s.years += last;
        }
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return s;
    };
}

// The year loop as calendar runs it: its day count, over years 1..last.
std::int64_t calendar_loop(std::int32_t, std::int32_t last)
{
    return day_count(last + 1, 1);
}

// The figure that a target bounds, from a run of its case and, for a
// ratio, of its yardstick.
enum class figure { time_ratio_percent, ps_per_year, peak_mib };

double value_of(figure kind, const sample& measured, const sample& yardstick)
{
    switch (kind) {
        case figure::time_ratio_percent:
            return 100 * measured.seconds / yardstick.seconds;
        case figure::ps_per_year:
            return 1e12 * measured.seconds / measured.years;
        case figure::peak_mib:
            return measured.peak_kib / 1024;
    }
    return 0;
}

// A target: the figure of a case (against a yardstick, for a ratio), which
// must not pass at_most.
struct target {
    std::string name;
    figure kind;
    double at_most;
    timed_case measured;
    timed_case yardstick;
};

void measure(benchmark::State& state, const target& t)
{
    double value = 0;
    for (auto _ : state) {
        const sample measured = t.measured();
        const sample yardstick = t.yardstick ? t.yardstick() : sample{};
        state.SetIterationTime(measured.seconds);
        value = value_of(t.kind, measured, yardstick);
    }
    state.counters["value"] = value;
    state.counters["target"] = t.at_most;
    state.counters["met"] = value <= t.at_most ? 1 : 0;
}

// A version of the year loop alone, in picoseconds a year.
void time_loop(benchmark::State& state, const timed_case& loop)
{
    double value = 0;
    for (auto _ : state) {
        const sample s = loop();
        state.SetIterationTime(s.seconds);
        value = value_of(figure::ps_per_year, s, {});
    }
    state.counters["ps_per_year"] = value;
}

}  // namespace

int main(int argc, char** argv)
{
    const inputs in = write_inputs();
    const auto program = [&in](const char* path, const std::filesystem::path& input) {
        return timed_case(
            [path, input, folder = in.folder] { return run_program(path, input, folder); });
    };
    const timed_case calendar_far = program(CALENDAR_PATH, in.far_year);
    const timed_case calendar_stream = program(CALENDAR_PATH, in.stream);
    const timed_case calendar_recent = program(CALENDAR_PATH, in.recent_stream);
    // The peak of calendar's runs, on every input.
    const timed_case calendar_any = [&] {
        sample most;
        for (const timed_case* run : {&calendar_far, &calendar_stream, &calendar_recent}) {
            const sample s = (*run)();
            most.seconds += s.seconds;
            most.peak_kib = std::max(most.peak_kib, s.peak_kib);
        }
        return most;
    };

    // The project's targets: each figure and the most it may be.
    const std::vector<target> targets = {
        {"far_year/calendar_vs_out_of_line_loop_pct", figure::time_ratio_percent, 1.5, calendar_far,
         program(OUT_OF_LINE_PATH, in.far_year)},
        {"years_1_9999/calendar_vs_textbook_pct", figure::time_ratio_percent, 10, calendar_stream,
         program(TEXTBOOK_PATH, in.stream)},
        {"years_1900_2100/calendar_vs_textbook_pct", figure::time_ratio_percent, 8, calendar_recent,
         program(TEXTBOOK_PATH, in.recent_stream)},
        {"years_1_9999/calendar_vs_closed_form_pct", figure::time_ratio_percent, 200,
         calendar_stream, program(CLOSED_FORM_PATH, in.stream)},
        {"years_1_9999/calendar_vs_out_of_line_loop_pct", figure::time_ratio_percent, 70,
         calendar_stream, program(OUT_OF_LINE_PATH, in.stream)},
        {"year_loop/far_year/calendar_ps_per_year",
         figure::ps_per_year,
         12,
         loop_case(calendar_loop, true),
         {}},
        {"year_loop/short_ranges/calendar_ps_per_year",
         figure::ps_per_year,
         20,
         loop_case(calendar_loop, false),
         {}},
        {"year_loop/far_year/lanes_vs_plain_pct", figure::time_ratio_percent, 10,
         loop_case(whole_years_days_lanes, true), loop_case(whole_years_days_plain, true)},
        {"year_loop/short_ranges/lanes_vs_plain_pct", figure::time_ratio_percent, 10,
         loop_case(whole_years_days_lanes, false), loop_case(whole_years_days_plain, false)},
        {"peak_memory/calendar_MiB", figure::peak_mib, 2, calendar_any, {}},
    };
    for (const target& t : targets) {
        benchmark::RegisterBenchmark(t.name.c_str(), measure, t)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const year_loop_version& version : year_loop_versions) {
        if (!runs_here(version)) {
            continue;
        }
        for (const bool long_range : {true, false}) {
            const std::string name = std::string("version/") + version.name +
                                     (long_range ? "/far_year" : "/short_ranges");
            benchmark::RegisterBenchmark(name.c_str(), time_loop,
                                         loop_case(version.days, long_range))
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    // A filter that matches nothing measures nothing: a failure, not a
    // run that passes for one.
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(in.folder);
    return ran > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
