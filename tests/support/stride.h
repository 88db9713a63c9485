// How much of the exhaustive checks a run takes: every case where the code
// runs at full speed, every stride-th where it does not (under the
// sanitizers and emulators), the stride a prime, so that the sample still
// meets every remainder mod 400, and each preset's keeping each test
// within a minute or so. The build sets it (CALENDAR_CHECK_STRIDE, from
// its preset); the environment's CALENDAR_CHECK_STRIDE overrides it, for
// the runs of a native build on other processors, under qemu and
// valgrind. The longest runs (the largest year, 2^31 years of it) are
// left to a stride of 1.
#pragma once

#include <cstdint>
#include <cstdlib>

inline std::int64_t check_stride()
{
    const char* const chosen = std::getenv("CALENDAR_CHECK_STRIDE");
    const std::int64_t stride = chosen != nullptr ? std::atoll(chosen) : CALENDAR_CHECK_STRIDE;
    return stride > 0 ? stride : 1;
}

inline bool checks_everything()
{
    return check_stride() == 1;
}
