// calendar's choice of its year loop: the version that this processor
// runs best, chosen at the first query that counts years.
#include "year_loop.h"

#include "day_count.h"
#include "not_profiled.h"

namespace {

// Not a local static: calendar has one thread, and the guard of a
// thread-safe one would link the C++ library, which costs a third more
// memory. After the first choice it costs a load and a test.
year_loop chosen = nullptr;

}  // namespace

NOT_PROFILED year_loop chosen_year_loop()
{
    if (chosen == nullptr) {
        chosen = choose_year_loop(this_processor()).days;
    }
    return chosen;
}
