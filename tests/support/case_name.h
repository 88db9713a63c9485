// The name of a case of a parameterized test: its own `name` member, which
// is what CTest and --gtest_filter know the case by (letters, digits and
// underscores, as GoogleTest takes them).
#pragma once

#include <string>

#include <gtest/gtest.h>

template <class Case>
std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name);
}
