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
    for (const std::filesystem::path& input : inputs) {
        EXPECT_EQ(session_difference(read_file(input)), "") << input.filename();
    }
}
