// calendar is profiled with gprof, which counts calls through a hook that
// -pg puts at the start of every function. Only the functions worth seeing
// in a profile keep theirs: the session, the query, the read and the year
// loop. Every other function is marked NOT_PROFILED: its hook would cost
// more than its body, and clang keeps a hook even where it inlines the
// function, so that in a loop the hook runs at every turn. The arithmetic
// and the program's name are compiled into calendar too, and so carry the
// mark.
#pragma once

#define NOT_PROFILED [[gnu::no_instrument_function]]
