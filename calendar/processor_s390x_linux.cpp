// What an IBM Z processor offers calendar's year loop, on Linux: the
// hardware capabilities that the kernel hands the program, which name the
// vector facility only where the kernel saves its registers.
#include <sys/auxv.h>

#include "not_profiled.h"
#include "year_loop.h"

#if !defined(__s390x__)
#error "processor_s390x_linux.cpp is the IBM Z targets' reading of the processor"
#endif

NOT_PROFILED cpu_features this_processor()
{
    const unsigned long hwcap = getauxval(AT_HWCAP);
    return (hwcap & HWCAP_S390_VX) != 0 ? features_of("vx") : 0;
}
