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
    const unsigned long hwcap = getauxval(AT_HWCAP);
    return (hwcap & HWCAP_ARM_NEON) != 0 ? features_of("neon") : 0;
}
