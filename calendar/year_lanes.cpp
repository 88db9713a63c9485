// calendar's year loop in byte lanes: the one body in year_lanes.h,
// compiled per processor level through the entry point that inlines it.
// Each level is a target attribute on its entry point alone, never a flag
// on the file: a flag would also compile for it the inline functions that
// other files share (std::min, std::array's members), and the linker may
// keep that copy for the callers of every level, which would then crash
// on an older processor.
#include "year_lanes.h"

#include "year_loop.h"

std::int64_t whole_years_days_lanes(std::int32_t first, std::int32_t last)
{
    return year_lanes::days<lanes_shape>(first, last);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target(YEAR_LOOP_AVX2_TARGET)]] std::int64_t whole_years_days_avx2(std::int32_t first,
                                                                          std::int32_t last)
{
    return year_lanes::days<avx2_shape>(first, last);
}
#endif

#if defined(YEAR_LOOP_SSE2_TARGET)
[[gnu::target(YEAR_LOOP_SSE2_TARGET)]] std::int64_t whole_years_days_sse2(std::int32_t first,
                                                                          std::int32_t last)
{
    return year_lanes::days<sse2_shape>(first, last);
}
#endif

#if defined(YEAR_LOOP_NEON_TARGET)
[[gnu::target(YEAR_LOOP_NEON_TARGET)]] std::int64_t whole_years_days_neon(std::int32_t first,
                                                                          std::int32_t last)
{
    return year_lanes::days<lanes_shape>(first, last);
}
#endif
