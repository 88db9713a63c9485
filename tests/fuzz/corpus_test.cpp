// The fuzzer's starting inputs, each replayed as a whole session in one
// process against the session model, on every build and target, with or
// without a fuzzer: the table's input cases and the golden sessions'
// inputs (which write_seeds gives the fuzzer), and the kept corpus
// (tests/fuzz/corpus), which holds only what those cannot say.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_file.h"
#include "session_check.h"

namespace {

std::map<std::string, std::string> kept()
{
    std::map<std::string, std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(CORPUS_DIR)) {
        inputs["kept " + entry.path().filename().string()] = read_file(entry.path());
    }
    return inputs;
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
// repeats them is a second home for their case.
TEST(FuzzCorpus, KeepsNothingThatTheTestsHold)
{
    const std::map<std::string, std::string> held = held_sessions(GOLDEN_DIR);
    std::string repeats;
    for (const auto& [name, input] : kept()) {
        const std::string& bytes = input;  // a lambda may not capture a binding (clang 14)
        const auto same = std::find_if(held.begin(), held.end(),
                                       [&](const auto& seed) { return seed.second == bytes; });
        if (same != held.end()) {
            repeats += "\n  " + name + " is " + same->first;
        }
    }
    EXPECT_TRUE(repeats.empty()) << "kept inputs that the tests hold:" << repeats;
}
