// A GoogleTest assertion that two byte strings are the same, which on
// failure shows where they first differ (difference.h) rather than both
// whole: a session's output runs to thousands of lines.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "difference.h"

inline testing::AssertionResult same_bytes(std::string_view got, std::string_view expected)
{
    const std::string difference = first_difference(got, expected);
    if (difference.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << difference;
}
