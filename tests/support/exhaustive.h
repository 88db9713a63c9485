// The step of the tests that walk the whole 32-bit range: every value in
// an optimized build; under the sanitizers, which slow every call, every
// 997th (a prime, so the sample still meets every remainder mod 400).
#pragma once

#include <cstdint>

inline constexpr std::int64_t exhaustive_stride = SANITIZED_BUILD ? 997 : 1;
