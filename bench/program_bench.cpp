// Times whole runs of calendar against two yardsticks built from the same
// sources: the year loop calling leap_check out of line at -O2, and a closed
// formula in place of the loop. Each run reads its queries from a file,
// writes to /dev/null, and reports its peak memory. The summary at the end
// gives the ratios of the medians.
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

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string shipped = CALENDAR_PATH;
const std::string out_of_line = OUT_OF_LINE_PATH;
const std::string closed_form = CLOSED_FORM_PATH;

constexpr int stream_months = 100000;
constexpr unsigned stream_seed = 20181;  // fixed, so every run reads the same file

std::filesystem::path work_dir;
std::filesystem::path far_year_input;
std::filesystem::path stream_input;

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

    std::ofstream(far_year_input) << "2147483647 12\n0 0\n";

    std::mt19937 random(stream_seed);
    std::uniform_int_distribution<int> year(1, 9999);
    std::uniform_int_distribution<int> month(1, 12);
    std::ofstream stream(stream_input);
    for (int i = 0; i < stream_months; ++i) {
        stream << year(random) << ' ' << month(random) << '\n';
    }
    stream << "0 0\n";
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
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nmedian times (s):\n");
        for (auto& [name, times] : times_) {
            std::printf("  %-26s %8.3f  (%zu runs, peak %.0f KiB)\n", name.c_str(),
                        median(times) / 1e3, times.size(), peak_kib_[name]);
        }
        std::printf("\nratios:                                      measured  target\n");
        ratio("far year: calendar / out-of-line loop", "far_year/calendar", "far_year/out_of_line",
              0.5);
        ratio("stream:   calendar / closed form", "stream/calendar", "stream/closed_form", 2.0);
        ratio("stream:   calendar / out-of-line loop", "stream/calendar", "stream/out_of_line",
              0.7);
        std::printf("peak memory of calendar on the stream: %.0f KiB\n",
                    peak_kib_["stream/calendar"]);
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
        std::printf("  %-42s %6.2fx  <= %.1fx  %s\n", what, value, target,
                    value <= target ? "met" : "MISSED");
    }

    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> peak_kib_;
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
        {"stream/closed_form", &closed_form, &stream_input},
        {"stream/out_of_line", &out_of_line, &stream_input},
    };
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark(c.name, bench_program, c.program, c.input)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(work_dir);
    return 0;
}
