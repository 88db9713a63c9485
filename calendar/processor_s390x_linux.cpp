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
    // Worked out at compile time: at run time, features_of would bring in
    // the C++ library for its throw.
    constexpr cpu_features vector_facility = features_of("vx");
    return (getauxval(AT_HWCAP) & HWCAP_S390_VX) != 0 ? vector_facility : 0;
}
