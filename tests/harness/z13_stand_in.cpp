// A stand-in for the z13 version's object that the object check must
// refuse: beside its entry point, it leaves an inline function out of
// line, a weak definition that the linker could keep for every caller.
#include <cstdint>

inline std::int64_t leap_days_of [[gnu::noinline]] (std::int32_t years)
{
    return years / 4 - years / 100 + years / 400;
}

std::int64_t whole_years_days_z13(std::int32_t first, std::int32_t last)
{
    return last < first ? 0 : (std::int64_t{last} - first + 1) * 365 + leap_days_of(last);
}
