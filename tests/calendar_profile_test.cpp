// The shipped calendar is profiled: a normal exit leaves gmon.out, and
// gprof reads from it where the time goes and who called whom.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/auxv.h>
#endif

#include "posix_process.h"
#include "stride.h"

namespace {

#if CALENDAR_PROFILED
const std::filesystem::path calendar_program = CALENDAR_PATH;

// One entry of gprof's flat profile.
struct profile_entry {
    double self_seconds = 0;
    long calls = -1;  // -1 where gprof counted none
    std::string name;
};

// Whether a field of a gprof line is a number: a time, a percentage, a
// count, or calls as "called/total" or "called+self".
bool is_number(const std::string& field)
{
    return field.find_first_not_of("0123456789./+") == std::string::npos;
}

// The entries of a flat profile ("gprof -b -p"), top first: the leading
// numbers (%, cumulative, self, and for counted functions calls and two
// times per call), then the name, which may hold spaces.
std::vector<profile_entry> flat_profile(const std::string& report)
{
    std::vector<profile_entry> entries;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> numbers;
        std::string field;
        while (fields >> field && is_number(field)) {
            numbers.push_back(field);
        }
        if (numbers.size() != 3 && numbers.size() != 6) {
            continue;  // a heading
        }
        std::string rest;
        std::getline(fields, rest);
        profile_entry entry{std::stod(numbers[2]), -1, field + rest};
        if (numbers.size() == 6) {
            entry.calls = std::stol(numbers[3]);
        }
        entries.push_back(entry);
    }
    return entries;
}

// One function of gprof's call graph ("gprof -b -q"): its name and the
// names of its callers ("<spontaneous>" where gprof knows none).
struct graph_entry {
    std::string name;
    std::vector<std::string> callers;
};

// The name on a line of the call graph: what follows the numbers (and the
// primary line's "[index]"), less the index at the end.
std::string graph_name(const std::string& line)
{
    std::istringstream fields(line);
    std::string field;
    std::string name;
    while (fields >> field) {
        const bool index = field.front() == '[' && field.back() == ']';
        if (name.empty() && (is_number(field) || index)) {
            continue;
        }
        if (index) {
            break;  // the index that ends the line
        }
        name += (name.empty() ? "" : " ") + field;
    }
    return name;
}

// The entries of a call graph, after its column headings ("index % time
// ..."): each between two rules of dashes, its callers above the line that
// starts with its index, its callees below.
std::vector<graph_entry> call_graph(const std::string& report)
{
    std::vector<graph_entry> entries;
    std::vector<std::string> above;
    bool primary_seen = true;  // until the headings end
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("index", 0) == 0 || line.rfind("-----", 0) == 0) {
            above.clear();
            primary_seen = false;
        } else if (line.rfind("[", 0) == 0 && !primary_seen) {
            entries.push_back({graph_name(line), above});
            primary_seen = true;
        } else if (!primary_seen && line.find_first_not_of(' ') != std::string::npos) {
            above.push_back(graph_name(line));
        }
    }
    return entries;
}

// The entry whose name starts with prefix, or none.
const graph_entry* find_entry(const std::vector<graph_entry>& graph, const std::string& prefix)
{
    for (const graph_entry& entry : graph) {
        if (entry.name.rfind(prefix, 0) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// The year loop that this processor should run: the widest version whose
// instructions it has, asked here apart from calendar's choice and its
// reading of the processor; else the lanes loop where the target's
// baseline has vectors (x86-64) and the plain loop where it has none.
// Under an emulator, the test runs on the same processor model as the
// calendar it starts.
std::string expected_year_loop()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("popcnt")) {
        return "whole_years_days_avx512bw";
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx")) {
        return "whole_years_days_avx2";
    }
#endif
#if defined(__x86_64__)
    return "whole_years_days_lanes";
#elif defined(__i386__)
    return __builtin_cpu_supports("sse2") ? "whole_years_days_sse2" : "whole_years_days_plain";
#elif defined(__arm__) && defined(__SOFTFP__)
    return "whole_years_days_plain";
#elif defined(__arm__) && defined(__linux__)
    return (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0 ? "whole_years_days_neon"
                                                       : "whole_years_days_plain";
#elif defined(__s390x__) && defined(__linux__)
    return (getauxval(AT_HWCAP) & HWCAP_S390_VX) != 0 ? "whole_years_days_z13"
                                                      : "whole_years_days_plain";
#elif defined(__aarch64__)
    return "whole_years_days_lanes";
#else
    return "whole_years_days_plain";
#endif
}

// gprof's report on a profile, as the given option asks ("-p" for the flat
// profile, "-q" for the call graph): the gprof of the build's target.
program_run gprof(const char* report, const std::filesystem::path& profile)
{
    return run_program({.argv = {GPROF, "-b", report, calendar_program.string(), profile.string()},
                        .workdir = profile.parent_path()});
}
#endif

}  // namespace

// 100 long queries: the flat profile puts the time where it is spent, in
// the year loop that this processor should run, under its own name, called
// once per query, and no other version, with none charged to the start-up
// code around it; and the call graph shows the loop called from the query,
// the query from the session, and the session from main, on every
// compiler. Where the checks take a sample (under an emulator, whose speed
// varies too much for a profiler's ticks to fall where they would), the
// years are fewer and only the calls are checked.
TEST(CalendarProfile, GprofNamesTheYearLoopAndItsCallers)
{
#if CALENDAR_PROFILED
    constexpr int queries = 100;
    const bool timed = checks_everything();
    const int first_year = timed ? 300000000 : 1000000;
    std::string input;
    for (int i = 0; i < queries; ++i) {
        input += std::to_string(first_year + i) + " 7\n";
    }
    const scratch_dir dir;
    const program_run run = run_program(calendar_program, input + "0 0\n", dir.path());
    ASSERT_EQ(run.stopped, "");
    ASSERT_EQ(run.exit_status, EXIT_SUCCESS);
    const std::filesystem::path profile = dir.path() / "gmon.out";
    ASSERT_TRUE(std::filesystem::exists(profile));

    const program_run flat = gprof("-p", profile);
    if (flat.exit_status == command_not_found) {
        GTEST_SKIP() << "gprof is not installed";
    }
    ASSERT_EQ(flat.exit_status, 0) << flat.errors;
    const std::vector<profile_entry> entries = flat_profile(flat.output);
    ASSERT_FALSE(entries.empty()) << flat.output;
    const std::string loop = expected_year_loop();
    // The versions that were called: a profiler's tick may still charge a
    // sample to a version that never ran, whose code lies beside the one
    // that did (seen under qemu), but gprof counts it no call.
    std::vector<profile_entry> loops;
    for (const profile_entry& entry : entries) {
        if (entry.name.rfind("whole_years_days_", 0) == 0 && entry.calls > 0) {
            loops.push_back(entry);
        }
    }
    ASSERT_EQ(loops.size(), 1U) << flat.output;
    EXPECT_EQ(loops.front().name.rfind(loop + "(", 0), 0U) << loop << "\n" << flat.output;
    EXPECT_EQ(loops.front().calls, queries) << flat.output;
    if (timed) {
        EXPECT_EQ(entries.front().name, loops.front().name) << flat.output;
        for (const profile_entry& entry : entries) {
            for (const char* start_up :
                 {"frame_dummy", "_start", "_init", "_fini", "register_tm_clones",
                  "deregister_tm_clones", "__do_global_dtors_aux"}) {
                EXPECT_FALSE(entry.name == start_up && entry.self_seconds > 0) << flat.output;
            }
        }
    }

    const program_run graph_report = gprof("-q", profile);
    ASSERT_EQ(graph_report.exit_status, 0) << graph_report.errors;
    const std::vector<graph_entry> graph = call_graph(graph_report.output);
    const graph_entry* const loop_entry = find_entry(graph, loop + "(");
    const graph_entry* const answer_entry = find_entry(graph, "answer(");
    const graph_entry* const session_entry = find_entry(graph, "run_session(");
    ASSERT_NE(loop_entry, nullptr) << graph_report.output;
    ASSERT_NE(answer_entry, nullptr) << graph_report.output;
    ASSERT_NE(session_entry, nullptr) << graph_report.output;
    EXPECT_EQ(loop_entry->callers, std::vector<std::string>{answer_entry->name})
        << graph_report.output;
    EXPECT_EQ(answer_entry->callers, std::vector<std::string>{session_entry->name})
        << graph_report.output;
    EXPECT_EQ(session_entry->callers, std::vector<std::string>{"main"}) << graph_report.output;
#else
    GTEST_SKIP() << "calendar is built without profiling";
#endif
}
