// What an x86 processor offers calendar's year loop, on any system: the
// bits that the compiler's run-time support reads at start-up, which also
// checks that the system saves the vector registers.
#include "not_profiled.h"
#include "year_loop.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "processor_x86.cpp is the x86 targets' reading of the processor"
#endif

NOT_PROFILED cpu_features this_processor()
{
    // __builtin_cpu_supports takes only a literal name: one call a feature.
#define CALENDAR_CPU_FEATURE_READ(name, implied) __builtin_cpu_supports(#name) != 0,
    const bool present[] = {CALENDAR_CPU_FEATURES(CALENDAR_CPU_FEATURE_READ)};
#undef CALENDAR_CPU_FEATURE_READ
    cpu_features have = 0;
    for (std::size_t bit = 0; bit < known_cpu_features.size(); ++bit) {
        have |= present[bit] ? cpu_features{1} << bit : 0;
    }
    return have;
}
