// calendar's standard streams on Windows, through the handles that the
// console, a file or a pipe gives, with the bytes that the C runtime's
// text streams give a program that prints with the standard functions:
// every newline written goes out as CR LF, and a Ctrl-Z read ends the
// input (so Ctrl-Z, Enter ends a session at the console). CR LF read needs
// no translation: CR is white space to the reader, and a line ends at its
// LF. On a console the Korean texts are shown in code page 949, set for
// the run where the console has another one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <windows.h>

#include "not_profiled.h"
#include "stream.h"
#include "stream_windows.h"

namespace {

// The byte that ends the input of a text stream: Ctrl-Z.
constexpr char end_of_text = '\x1a';
// Output is translated and written this many bytes at a time: each
// newline may take two bytes.
constexpr std::size_t output_piece = std::size_t{1} << 15;

bool input_ended_by_ctrl_z = false;
// The bytes that the read which met a Ctrl-Z read past the bytes before
// it (the Ctrl-Z, and all after it): never handed to the reader.
std::size_t unread_after_ctrl_z = 0;
// The console's output code page before the run, or 0 where it is unchanged.
UINT console_code_page_before = 0;

NOT_PROFILED void restore_code_page()
{
    if (console_code_page_before != 0) {
        set_console_output_code_page(console_code_page_before);
        console_code_page_before = 0;
    }
}

// Ctrl-C or a closed console window ends the program by the default
// handler, which this one lets run after it has put the code page back.
NOT_PROFILED BOOL WINAPI restore_code_page_on(DWORD)
{
    restore_code_page();
    return FALSE;
}

// Before the first write: a console shows the Korean texts in code page
// 949, set for the run (and put back at exit, however it comes) where the
// console has another. A file or a pipe takes the bytes as they are.
NOT_PROFILED void prepare_output()
{
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    if (standard_handle_kind(STD_OUTPUT_HANDLE) != handle_kind::console) {
        return;
    }
    const UINT code_page = console_output_code_page();
    if (code_page != korean_code_page && set_console_output_code_page(korean_code_page)) {
        console_code_page_before = code_page;
        std::atexit(restore_code_page);
        add_console_handler(restore_code_page_on);
    }
}

// Writes bytes as they are; returns 0 or the failure. A reader that has
// gone away ends the program here.
NOT_PROFILED stream_error write_all(const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD sent = 0;
        if (!write_standard_output(bytes, static_cast<DWORD>(size), sent)) {
            const DWORD error = ::GetLastError();
            if (after_failed_write(error) == failed_write::reader_gone) {
                restore_code_page();
                std::_Exit(reader_gone_status);
            }
            return error;
        }
        if (sent == 0) {
            return ERROR_WRITE_FAULT;  // a write that takes nothing would never end
        }
        bytes += sent;
        size -= sent;
    }
    return 0;
}

}  // namespace

NOT_PROFILED bool input_would_wait()
{
    switch (standard_handle_kind(STD_INPUT_HANDLE)) {
        case handle_kind::disk:
            return false;
        case handle_kind::pipe: {
            DWORD waiting = 0;
            // Where the pipe cannot tell (wine's pipes), count it as a wait.
            return !input_pipe_waiting(waiting) || waiting == 0;
        }
        default:
            return true;  // a console, or a device that cannot tell
    }
}

NOT_PROFILED std::size_t read_input(char* buffer, std::size_t size, stream_error& error)
{
    if (input_ended_by_ctrl_z) {
        return 0;
    }
    DWORD got = 0;
    if (!read_standard_input(buffer, static_cast<DWORD>(size), got)) {
        const DWORD failure = ::GetLastError();
        error = after_failed_read(failure) == failed_read::end_of_input ? 0 : failure;
        return 0;
    }
    const char* const ctrl_z = std::find(buffer, buffer + got, end_of_text);
    if (ctrl_z != buffer + got) {
        input_ended_by_ctrl_z = true;
        unread_after_ctrl_z = static_cast<std::size_t>(buffer + got - ctrl_z);
        return static_cast<std::size_t>(ctrl_z - buffer);
    }
    return got;
}

NOT_PROFILED void give_back_input(std::size_t count)
{
    count += unread_after_ctrl_z;
    unread_after_ctrl_z = 0;
    if (count > 0 && standard_handle_kind(STD_INPUT_HANDLE) == handle_kind::disk) {
        move_standard_input_back(count);
    }
}

NOT_PROFILED stream_error write_output(const char* bytes, std::size_t size)
{
    prepare_output();
    static char translated[2 * output_piece];
    while (size > 0) {
        const std::size_t piece = std::min(size, output_piece);
        char* out = translated;
        for (const char c : std::string_view(bytes, piece)) {
            if (c == '\n') {
                *out++ = '\r';
            }
            *out++ = c;
        }
        if (const stream_error error =
                write_all(translated, static_cast<std::size_t>(out - translated))) {
            return error;
        }
        bytes += piece;
        size -= piece;
    }
    return 0;
}

NOT_PROFILED const char* error_text(stream_error error, char* room)
{
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(error), 0, room, error_text_room, nullptr);
    if (length == 0) {
        std::snprintf(room, error_text_room, "error %lu", error);
        return room;
    }
    // The system's sentence ends in CR LF: the line's end comes from the
    // stream that writes it.
    std::size_t end = length;
    while (end > 0 && (room[end - 1] == '\r' || room[end - 1] == '\n')) {
        --end;
    }
    room[end] = '\0';
    return room;
}

NOT_PROFILED void write_error_line(const char* line)
{
    std::fputs(line, stderr);
}
