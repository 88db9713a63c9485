// What calendar's Windows streams decide on a failed read or write, for
// the error codes that real Windows gives and wine does not: a program
// that needs no test library, run under wine by the Windows test.
// Prints each code's decision; exits 1 when one is not as expected.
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

#define CODE(name) name, #name

}  // namespace

int main()
{
    // A pipe's writer gone is the end of the input (as on POSIX systems);
    // anything else that fails a read is an error.
    const struct {
        DWORD code;
        const char* name;
        failed_read expected;
    } reads[] = {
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
    const struct {
        DWORD code;
        const char* name;
        failed_write expected;
    } writes[] = {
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
    int wrong = 0;
    for (const auto& read : reads) {
        const failed_read decision = after_failed_read(read.code);
        std::printf("read, %s: %s\n", read.name, name_of(decision));
        if (decision != read.expected) {
            std::printf("  expected: %s\n", name_of(read.expected));
            ++wrong;
        }
    }
    for (const auto& write : writes) {
        const failed_write decision = after_failed_write(write.code);
        std::printf("write, %s: %s\n", write.name, name_of(decision));
        if (decision != write.expected) {
            std::printf("  expected: %s\n", name_of(write.expected));
            ++wrong;
        }
    }
    return wrong == 0 ? 0 : 1;
}
