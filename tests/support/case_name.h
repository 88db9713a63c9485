// The name of a case of a parameterized test: its own `name` member, which
// is what CTest and --gtest_filter know the case by (letters, digits and
// underscores, as GoogleTest takes them). Each case type also has a
// PrintTo that shows its name: GoogleTest would otherwise show its bytes,
// padding and all, which valgrind takes for a read of uninitialized
// memory.
#pragma once

#include <string>

#include <gtest/gtest.h>

template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name);
}
