// What a 32-bit Arm processor offers calendar's year loop, on Linux: the
// hardware capabilities that the kernel hands the program, which name
// NEON only where the kernel saves its registers.
#include <sys/auxv.h>

#include "not_profiled.h"
#include "year_loop.h"

#if !defined(__arm__)
#error "processor_arm_linux.cpp is the 32-bit Arm targets' reading of the processor"
#endif

NOT_PROFILED cpu_features this_processor()
{
    // Worked out at compile time: at run time, features_of would bring in
    // the C++ library for its throw.
    constexpr cpu_features neon = features_of("neon");
    return (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0 ? neon : 0;
}
