// Every input that the fuzzer has kept (tests/fuzz/corpus), replayed as a
// whole session in one process against the session model: on every build
// and target, with or without a fuzzer.
#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "read_file.h"
#include "session_check.h"

TEST(FuzzCorpus, EverySessionIsWhatTheModelSays)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(CORPUS_DIR)) {
        inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    // The first difference in full, the other inputs that differ by name.
    std::string first;
    std::string others;
    for (const std::filesystem::path& input : inputs) {
        const std::string difference = session_difference(read_file(input));
        if (difference.empty()) {
            continue;
        }
        if (first.empty()) {
            first = input.filename().string() + ": " + difference;
        } else {
            others += " " + input.filename().string();
        }
    }
    EXPECT_TRUE(first.empty()) << first << (others.empty() ? "" : "and so do:" + others);
}
