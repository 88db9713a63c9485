// Times whole runs of calendar against its yardsticks: two built from its
// own sources (the year loop calling leap_check out of line at -O2, and a
// closed formula in place of the loop) and a textbook program (closed
// formula, scanf, a printf per cell, a flush per prompt). Each run reads its
// queries from a file, writes to /dev/null, and reports its peak memory. It
// also times the year loops alone, in ns per year: calendar's, each version
// this processor runs, the lanes loop and the plain loop. The summary at
// the end gives the ratios of the medians against their targets.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

const std::string shipped = CALENDAR_PATH;
const std::string out_of_line = OUT_OF_LINE_PATH;
const std::string closed_form = CLOSED_FORM_PATH;
const std::string textbook = TEXTBOOK_PATH;

constexpr int stream_months = 100000;
constexpr unsigned stream_seed = 20181;  // fixed, so every run reads the same files

// The largest year, whose query runs the year loop 2^31 - 2 times.
constexpr std::int32_t far_year = 2147483647;
constexpr std::int32_t last_short_year = 9999;

// Peak memory that calendar must stay under.
constexpr double memory_limit_kib = 2048;

std::filesystem::path work_dir;
std::filesystem::path far_year_input;
std::filesystem::path stream_input;         // years 1..9999
std::filesystem::path recent_stream_input;  // years 1900..2100

struct timed_run {
    double seconds;
    long peak_kib;
};

// The peak resident memory of a stopped process, from /proc.
long peak_kib_of(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Runs program with input on standard input and /dev/null as its output,
// in the work folder (where the profiled build leaves gmon.out). The child
// is traced only to stop it on its way out, where its own peak memory can
// still be read: getrusage would also count the benchmark's memory, which
// the child shares until it starts the program.
timed_run run(const std::string& program, const std::filesystem::path& input)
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
            ::dup2(out, STDOUT_FILENO) >= 0 && ::chdir(work_dir.c_str()) == 0 &&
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
    long peak_kib = -1;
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
    return {took.count(), peak_kib};
}

void bench_program(benchmark::State& state, const std::string* program,
                   const std::filesystem::path* input)
{
    for (auto _ : state) {
        const timed_run r = run(*program, *input);
        state.SetIterationTime(r.seconds);
        state.counters["peak_KiB"] = static_cast<double>(r.peak_kib);
    }
}

// The year loops, each alone: calendar's day count (the loop it picks, and
// the months), every version this processor runs, the lanes loop (as built
// for any processor of the architecture) and the plain loop.
// The day count as calendar makes it, over years first..last (first is 1).
std::int64_t calendar_year_loop(std::int32_t, std::int32_t last)
{
    return day_count(last + 1, 1);
}

// The last years of 100,000 short ranges 1..last, last in 0..9998 (fixed
// seed): the whole years of the queries of a stream of years 1..9999.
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

// The years 1..far_year - 1, as the far year's query sums them, in one
// range (long is set), or the short ranges. Reports the years summed per
// iteration, for the ns per year in the summary.
void bench_year_loop(benchmark::State& state, year_loop loop, bool long_range)
{
    const std::vector<std::int32_t> far = {far_year - 1};
    const std::vector<std::int32_t>& ends = long_range ? far : short_range_ends();
    double years = 0;
    for (const std::int32_t last : ends) {
        years += last;
    }
    for (auto _ : state) {
        for (const std::int32_t last : ends) {
            benchmark::DoNotOptimize(loop(1, last));
        }
    }
    state.counters["years"] = years;
}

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

void write_inputs()
{
    std::string dir_template =
        (std::filesystem::temp_directory_path() / "calendar-bench-XXXXXX").string();
    if (::mkdtemp(dir_template.data()) == nullptr) {
        throw std::runtime_error("cannot make a work folder");
    }
    work_dir = dir_template;
    far_year_input = work_dir / "far-year.in";
    stream_input = work_dir / "stream.in";
    recent_stream_input = work_dir / "recent-stream.in";

    std::ofstream(far_year_input) << far_year << " 12\n0 0\n";
    write_stream(stream_input, 1, last_short_year);
    write_stream(recent_stream_input, 1900, 2100);
}

// Prints the usual console report, then the ratios of the medians of the
// repetitions against their targets.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    summary_reporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration) {
                const std::string& name = r.run_name.function_name;
                times_[name].push_back(r.GetAdjustedRealTime());
                const auto peak = r.counters.find("peak_KiB");
                if (peak != r.counters.end()) {
                    peak_kib_[name] = std::max(peak_kib_[name], peak->second.value);
                }
                const auto years = r.counters.find("years");
                if (years != r.counters.end()) {
                    years_[name] = years->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmedian times (s):\n");
        for (auto& [name, times] : times_) {
            if (years_.count(name) == 0) {
                std::printf("  %-30s %8.3f  (%zu runs, peak %.0f KiB)\n", name.c_str(),
                            median(times) / 1e3, times.size(), peak_kib_[name]);
            }
        }
        std::printf("\nthe year loops alone (medians, ns per year):\n");
        std::printf("  %-10s %10s %14s\n", "loop", "far year", "short ranges");
        for (const std::string& loop : loop_names()) {
            std::printf("  %-10s %10.4f %14.4f\n", loop.c_str(), ns_per_year(loop + "/far_year"),
                        ns_per_year(loop + "/short_ranges"));
        }
        std::printf("\nratios and figures:                                   measured  target\n");
        ratio("far year:   calendar / out-of-line loop", "far_year/calendar",
              "far_year/out_of_line", 0.015);
        ratio("1..9999:    calendar / textbook", "stream/calendar", "stream/textbook", 0.10);
        ratio("1900..2100: calendar / textbook", "recent_stream/calendar", "recent_stream/textbook",
              0.08);
        ratio("1..9999:    calendar / closed form", "stream/calendar", "stream/closed_form", 2.0);
        ratio("1..9999:    calendar / out-of-line loop", "stream/calendar", "stream/out_of_line",
              0.7);
        figure("year loop, far year (ns per year)", ns_per_year("calendar/far_year"), 0.012);
        figure("year loop, short ranges (ns per year)", ns_per_year("calendar/short_ranges"), 0.02);
        const struct {
            const char* name;
            const char* label;
        } ranges[] = {{"far_year", "far year"}, {"short_ranges", "short ranges"}};
        for (const auto& range : ranges) {
            const std::string lanes = std::string("lanes/") + range.name;
            loop_ratio(("lanes loop / plain loop, " + std::string(range.label)).c_str(), lanes,
                       std::string("plain/") + range.name, 0.1);
            loop_ratio(("lanes loop / SSE2 version, " + std::string(range.label)).c_str(), lanes,
                       std::string("sse2/") + range.name, 2.0);
        }
        double peak = 0;
        for (const char* name :
             {"far_year/calendar", "stream/calendar", "recent_stream/calendar"}) {
            peak = std::max(peak, peak_kib_[name]);
        }
        if (peak > 0) {  // else filtered out of this run
            std::printf("peak memory of calendar (any run):            %6.0f KiB  < %.0f KiB  %s\n",
                        peak, memory_limit_kib, peak < memory_limit_kib ? "met" : "MISSED");
        }
    }

private:
    static double median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    void ratio(const char* what, const std::string& measured, const std::string& yardstick,
               double target)
    {
        if (times_[measured].empty() || times_[yardstick].empty()) {
            return;  // filtered out of this run
        }
        const double value = median(times_[measured]) / median(times_[yardstick]);
        std::printf("  %-46s %7.3fx  <= %.3gx  %s\n", what, value, target,
                    value <= target ? "met" : "MISSED");
    }

    // A ratio of two year loops' ns per year.
    void loop_ratio(const char* what, const std::string& measured, const std::string& yardstick,
                    double target)
    {
        const double a = ns_per_year(measured);
        const double b = ns_per_year(yardstick);
        if (a > 0 && b > 0) {  // else filtered out, or not on this processor
            std::printf("  %-46s %7.3fx  <= %.3gx  %s\n", what, a / b, target,
                        a / b <= target ? "met" : "MISSED");
        }
    }

    static void figure(const char* what, double value, double target)
    {
        if (value >= 0) {  // else filtered out of this run
            std::printf("  %-46s %8.4f  <= %.3g  %s\n", what, value, target,
                        value <= target ? "met" : "MISSED");
        }
    }

    // The median ns per year of year_loop/<name>, or -1 when it did not run.
    double ns_per_year(const std::string& name)
    {
        const std::string full = "year_loop/" + name;
        if (times_[full].empty() || years_[full] <= 0) {
            return -1;
        }
        return median(times_[full]) * 1e6 / years_[full];  // times are in ms
    }

    // The year loops that ran: calendar's, then the versions widest first.
    std::vector<std::string> loop_names() const
    {
        std::vector<std::string> names = {"calendar"};
        for (const year_loop_version& version : year_loop_versions) {
            names.emplace_back(version.name);
        }
        std::erase_if(names, [this](const std::string& loop) {
            return years_.count("year_loop/" + loop + "/far_year") == 0 &&
                   years_.count("year_loop/" + loop + "/short_ranges") == 0;
        });
        return names;
    }

    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> peak_kib_;
    std::map<std::string, double> years_;
};

}  // namespace

int main(int argc, char** argv)
{
    write_inputs();
    const struct {
        const char* name;
        const std::string* program;
        const std::filesystem::path* input;
    } cases[] = {
        {"far_year/calendar", &shipped, &far_year_input},
        {"far_year/out_of_line", &out_of_line, &far_year_input},
        {"stream/calendar", &shipped, &stream_input},
        {"stream/textbook", &textbook, &stream_input},
        {"stream/closed_form", &closed_form, &stream_input},
        {"stream/out_of_line", &out_of_line, &stream_input},
        {"recent_stream/calendar", &shipped, &recent_stream_input},
        {"recent_stream/textbook", &textbook, &recent_stream_input},
    };
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark(c.name, bench_program, c.program, c.input)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    std::vector<std::pair<std::string, year_loop>> loops = {{"calendar", calendar_year_loop}};
    for (const year_loop_version& version : year_loop_versions) {
        if (runs_here(version)) {
            loops.emplace_back(version.name, version.days);
        }
    }
    for (const auto& [name, loop] : loops) {
        for (const bool long_range : {true, false}) {
            const std::string range = long_range ? "/far_year" : "/short_ranges";
            benchmark::RegisterBenchmark(("year_loop/" + name + range).c_str(), bench_year_loop,
                                         loop, long_range)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(work_dir);
    return 0;
}
