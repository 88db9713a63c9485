// The calls through which calendar's Windows streams ask and change the
// system, as the system makes them. A file of its own, so that the Windows
// tests can link stand-ins in its place.
#include <windows.h>

#include "not_profiled.h"
#include "stream_windows.h"

NOT_PROFILED handle_kind standard_handle_kind(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK:
            return handle_kind::disk;
        case FILE_TYPE_PIPE:
            return handle_kind::pipe;
        case FILE_TYPE_CHAR:
            return ::GetConsoleMode(handle, &mode) ? handle_kind::console : handle_kind::other;
        default:
            return handle_kind::other;
    }
}

NOT_PROFILED BOOL input_pipe_waiting(DWORD& waiting)
{
    return ::PeekNamedPipe(::GetStdHandle(STD_INPUT_HANDLE), nullptr, 0, nullptr, &waiting,
                           nullptr);
}

NOT_PROFILED UINT console_output_code_page()
{
    return ::GetConsoleOutputCP();
}

NOT_PROFILED BOOL set_console_output_code_page(UINT code_page)
{
    return ::SetConsoleOutputCP(code_page);
}

NOT_PROFILED BOOL add_console_handler(PHANDLER_ROUTINE handler)
{
    return ::SetConsoleCtrlHandler(handler, TRUE);
}

NOT_PROFILED BOOL read_standard_input(void* buffer, DWORD size, DWORD& done)
{
    return ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, size, &done, nullptr);
}

NOT_PROFILED BOOL move_standard_input_back(std::size_t count)
{
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(count);
    return ::SetFilePointerEx(::GetStdHandle(STD_INPUT_HANDLE), back, nullptr, FILE_CURRENT);
}

NOT_PROFILED BOOL write_standard_output(const void* bytes, DWORD size, DWORD& done)
{
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes, size, &done, nullptr);
}
