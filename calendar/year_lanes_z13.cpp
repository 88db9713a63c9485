// calendar's year loop in the z13's vectors: the lanes body (year_lanes.h)
// in a file of its own, which the build compiles for the z13 (-march=z13)
// and without link-time optimization. There g++ inlines no function into
// one whose target attribute names another processor level, so the entry
// point's attribute, as in year_lanes.cpp, would leave every helper of the
// body a call. The flag compiles for the z13 every inline function that
// this file uses too, whose copy the linker could keep for the callers on
// older processors; so the file must leave none out of line, which a test
// checks (year_loops/z13_object_defines_its_entry_alone).
#include "year_lanes.h"

#include "year_loop.h"

#if !defined(__VX__)
#error "year_lanes_z13.cpp is built for the z13's vector facility (-march=z13)"
#endif

std::int64_t whole_years_days_z13(std::int32_t first, std::int32_t last)
{
    return year_lanes::days<lanes_shape>(first, last);
}
