// The calls through which calendar's Windows streams read standard input
// and write standard output, as the system makes them. A file of its own,
// so that the Windows tests can link calls that fail in its place.
#include <windows.h>

#include "not_profiled.h"
#include "stream_windows.h"

NOT_PROFILED BOOL read_standard_input(void* buffer, DWORD size, DWORD& done)
{
    return ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, size, &done, nullptr);
}

NOT_PROFILED BOOL write_standard_output(const void* bytes, DWORD size, DWORD& done)
{
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes, size, &done, nullptr);
}
