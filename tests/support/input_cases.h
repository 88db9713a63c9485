// The input rules' cases: the one table of them, each a session's input
// and all that calendar must write for it (ending with status 0), built
// from calendar's own texts and the model's day counts. The session tests
// run each against the real program and the session model; the fuzzer
// starts from their inputs (write_seeds); the corpus test replays them in
// one process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct session_case {
    std::string name;
    std::string input;
    std::string output;
    friend void PrintTo(const session_case& c, std::ostream* out) { *out << c.name; }
};

// Every case of this target (on Windows also those of its Ctrl-Z).
std::vector<session_case> input_cases();
