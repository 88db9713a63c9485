// How much of the exhaustive checks a run takes: every case where the code
// runs at full speed, every stride-th where it does not (under the
// sanitizers, every 997th: a prime, so the sample still meets every
// remainder mod 400; under an emulator, a stride that keeps each test
// within a minute or so). The build sets it (CALENDAR_CHECK_STRIDE); the
// environment's CALENDAR_CHECK_STRIDE overrides it, for the runs of a
// native build on other processors, under qemu and valgrind. The longest
// runs (the largest year, 2^31 years of it) are left to a stride of 1.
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
