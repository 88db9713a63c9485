// calendar's query loop: asks for a year and a month, answers, and asks
// again until the year is 0 or the input ends.
#include "session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "arith.h"
#include "day_count.h"
#include "input.h"
#include "layout.h"
#include "not_profiled.h"
#include "output.h"

// Never inlined, so that a profile shows the queries.
[[gnu::noinline]] void answer(std::int32_t year, std::int32_t month)
{
    char* out = reserve_output(answer_capacity);
    out = lay_out_heading(year, month, out);
    const auto offset = static_cast<std::int32_t>(day_count(year, month) % days_per_week);
    out = lay_out_grid(offset, month_length(year, month), out);
    end_output_at(std::copy(prompt.begin(), prompt.end(), out));
}

namespace {

// Flushes what is left and returns the exit status: failure when a read
// error ended the input (reported after the output, which ends as at the
// end of the input), else success. A failed write has ended the program
// already.
NOT_PROFILED int finish()
{
    flush_output();
    return report_read_error() ? EXIT_FAILURE : EXIT_SUCCESS;
}

}  // namespace

// Never inlined, so that a profile shows the session between main and the
// queries, with every compiler.
[[gnu::noinline]] int run_session()
{
    // Set only by a successful read, and 0 before the first: never unset.
    std::int32_t year = 0;
    std::int32_t month = 0;
    write_bytes(prompt);
    for (;;) {
        read_status got = read_int(year);
        if (got == read_status::ok) {
            got = read_int(month);
            if (year == 0) {
                // 0 quits, whatever comes after it, which is left unread.
                give_back_unread_input();
                return finish();
            }
        }
        if (got == read_status::bad && discard_line()) {
            write_bytes(prompt);  // the unreadable line is dropped; ask again
            continue;
        }
        if (got != read_status::ok) {
            // The input ended mid-query: end the prompt's line for the shell.
            write_bytes("\n");
            return finish();
        }
        answer(year, month);
    }
}
