// What calendar's Windows streams decide on a failed read or write, for
// the error codes that real Windows gives and wine does not: a program
// that needs no test library, run under wine by the Windows test.
// Prints each code's decision; exits 1 when one is not as expected.
#include <cstddef>
#include <cstdio>

#include "stream_windows.h"

namespace {

const char* name_of(failed_read decision)
{
    return decision == failed_read::end_of_input ? "end of input" : "failure";
}

const char* name_of(failed_write decision)
{
    return decision == failed_write::reader_gone ? "reader gone" : "failure";
}

// An error code and the decision it must bring.
template <class Decision>
struct expectation {
    DWORD code;
    const char* name;
    Decision expected;
};

#define CODE(name) name, #name

// Prints each code's decision as what (a read or a write) takes it;
// returns how many are not as expected.
template <class Decision, std::size_t count>
int wrong_decisions(const char* what, Decision (*decide)(DWORD),
                    const expectation<Decision> (&expectations)[count])
{
    int wrong = 0;
    for (const expectation<Decision>& e : expectations) {
        const Decision decision = decide(e.code);
        std::printf("%s, %s: %s\n", what, e.name, name_of(decision));
        if (decision != e.expected) {
            std::printf("  expected: %s\n", name_of(e.expected));
            ++wrong;
        }
    }
    return wrong;
}

}  // namespace

int main()
{
    // A pipe's writer gone is the end of the input (as on POSIX systems);
    // anything else that fails a read is an error.
    const expectation<failed_read> reads[] = {
        {CODE(ERROR_BROKEN_PIPE), failed_read::end_of_input},
        {CODE(ERROR_NO_DATA), failed_read::failure},
        {CODE(ERROR_PIPE_NOT_CONNECTED), failed_read::failure},
        {CODE(ERROR_INVALID_FUNCTION), failed_read::failure},  // a folder, under wine
        {CODE(ERROR_ACCESS_DENIED), failed_read::failure},
        {CODE(ERROR_INVALID_HANDLE), failed_read::failure},
        {CODE(ERROR_OPERATION_ABORTED), failed_read::failure},
        {CODE(ERROR_HANDLE_EOF), failed_read::failure},
    };
    // A reader gone away, in the ways a pipe says it, ends the program
    // silently; anything else that fails a write is an error.
    const expectation<failed_write> writes[] = {
        {CODE(ERROR_BROKEN_PIPE), failed_write::reader_gone},
        {CODE(ERROR_NO_DATA), failed_write::reader_gone},
        {CODE(ERROR_PIPE_NOT_CONNECTED), failed_write::reader_gone},
        {CODE(ERROR_DISK_FULL), failed_write::failure},  // a full disk, under wine
        {CODE(ERROR_HANDLE_DISK_FULL), failed_write::failure},
        {CODE(ERROR_ACCESS_DENIED), failed_write::failure},
        {CODE(ERROR_INVALID_HANDLE), failed_write::failure},
        {CODE(ERROR_WRITE_FAULT), failed_write::failure},
        {CODE(ERROR_BAD_PIPE), failed_write::failure},
    };
    const int wrong = wrong_decisions("read", after_failed_read, reads) +
                      wrong_decisions("write", after_failed_write, writes);
    return wrong == 0 ? 0 : 1;
}
