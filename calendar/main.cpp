// calendar: asks for a year and a month, prints that month, and asks again
// until the year is 0.
#include <cstdlib>

#include "output.h"
#include "program_name.h"
#include "session.h"

int main(int, char** argv)
{
    set_program_name(program_name(argv[0]));
    // Exits rather than returns: a returned call would be compiled as a
    // jump, and a profile would not show the session called from main.
    std::exit(run_session());
}
