// The fuzzer's starting inputs, each replayed as a whole session in one
// process against the session model, on every build and target, with or
// without a fuzzer: the table's input cases and the golden sessions'
// inputs (which write_seeds gives the fuzzer), and the kept corpus
// (tests/fuzz/corpus), which holds only what those cannot say.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input_cases.h"
#include "read_file.h"
#include "session_check.h"

namespace {

std::map<std::string, std::string> kept(const std::filesystem::path& corpus = CORPUS_DIR)
{
    std::map<std::string, std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        inputs["kept " + entry.path().filename().string()] = read_file(entry.path());
    }
    return inputs;
}

// The inputs of a corpus folder that repeat a held session, each
// "<kept> is <held>" on a line of its own; empty where none does.
std::string repeats_in(const std::filesystem::path& corpus,
                       const std::map<std::string, std::string>& held)
{
    std::string repeats;
    for (const auto& [name, input] : kept(corpus)) {
        const std::string& bytes = input;  // a lambda may not capture a binding (clang 14)
        const auto same = std::find_if(held.begin(), held.end(),
                                       [&](const auto& seed) { return seed.second == bytes; });
        if (same != held.end()) {
            repeats += "\n  " + name + " is " + same->first;
        }
    }
    return repeats;
}

// Whether some held session's bytes are these.
bool holds(const std::map<std::string, std::string>& held, const std::string& bytes)
{
    return std::any_of(held.begin(), held.end(),
                       [&](const auto& seed) { return seed.second == bytes; });
}

}  // namespace

TEST(FuzzCorpus, EverySessionIsWhatTheModelSays)
{
    std::map<std::string, std::string> inputs = held_sessions(GOLDEN_DIR);
    inputs.merge(kept());
    // The first difference in full, the other inputs that differ by name.
    std::string first;
    std::string others;
    for (const auto& [name, input] : inputs) {
        const std::string difference = session_difference(input);
        if (difference.empty()) {
            continue;
        }
        if (first.empty()) {
            first = name + ": " + difference;
        } else {
            others += ", " + name;
        }
    }
    EXPECT_TRUE(first.empty()) << first << (others.empty() ? "" : "and so do" + others);
}

// A kept input says what no table row or golden session says: one that
// repeats them is a second home for their case. The check names a
// stand-in corpus's copy of a golden input.
TEST(FuzzCorpus, KeepsNothingThatTheTestsHold)
{
    const std::map<std::string, std::string> held = held_sessions(GOLDEN_DIR);
    const std::string repeats = repeats_in(CORPUS_DIR, held);
    EXPECT_TRUE(repeats.empty()) << "kept inputs that the tests hold:" << repeats;

    // In the build's folder for the tests, where CTest runs them: this test
    // alone writes there.
    const std::filesystem::path stand_in = std::filesystem::current_path() / "corpus-stand-in";
    std::filesystem::remove_all(stand_in);
    std::filesystem::create_directories(stand_in);
    {
        std::ofstream copy(stand_in / "copy", std::ios::binary);
        copy << std::string(1, '\0')
             << read_file(std::filesystem::path(GOLDEN_DIR) / "july-2018.in");
    }
    const std::string found = repeats_in(stand_in, held);
    std::filesystem::remove_all(stand_in);
    EXPECT_EQ(found, "\n  kept copy is golden july-2018.in");
}

// The held sessions, from which the fuzzer starts and which the kept
// corpus must not repeat: every row of the input cases' table and every
// golden input, each a seed (a format byte of 0, then the input).
TEST(FuzzCorpus, HoldsEveryTableRowAndGoldenInput)
{
    const std::map<std::string, std::string> held = held_sessions(GOLDEN_DIR);
    std::size_t seeds = 0;
    for (const session_case& c : input_cases()) {
        EXPECT_TRUE(holds(held, std::string(1, '\0') + c.input)) << "the table's " << c.name;
        ++seeds;
    }
    for (const auto& entry : std::filesystem::directory_iterator(GOLDEN_DIR)) {
        if (entry.path().extension() == ".in") {
            EXPECT_TRUE(holds(held, std::string(1, '\0') + read_file(entry.path())))
                << "the golden " << entry.path().filename();
            ++seeds;
        }
    }
    EXPECT_EQ(held.size(), seeds);
}
