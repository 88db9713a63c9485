// calendar's count of whole years: the version of its year loop that this
// processor runs best, chosen at the first query that counts years.
#include "year_loop.h"

#include "day_count.h"
#include "not_profiled.h"

namespace {

// Not a local static: calendar has one thread, and the guard of a
// thread-safe one would link the C++ library, which costs a third more
// memory. After the first choice it costs a load and a test.
year_loop chosen = nullptr;

}  // namespace

NOT_PROFILED std::int64_t days_before_year(std::int32_t year)
{
    if (year <= 1) {
        return 0;
    }
    if (chosen == nullptr) {
        chosen = choose_year_loop(this_processor()).days;
    }
    return chosen(1, year - 1);
}
