// Captures what a function writes to standard output, for testing the
// functions that print.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "read_file.h"

// A file of its own under the system's temporary folder: not tmpfile(),
// whose names on Windows (its C run-time's, in the drive's root) clash
// between test programs that run side by side.
inline std::filesystem::path capture_file()
{
    std::random_device seed;
    return std::filesystem::temp_directory_path() /
           ("calendar-capture-" + std::to_string(seed()) + "-" + std::to_string(seed()));
}

template <class Function>
std::string capture_stdout(Function&& function)
{
    std::fflush(stdout);
    const std::filesystem::path file = capture_file();
    std::FILE* sink = std::fopen(file.string().c_str(), "wb");
    const int saved = ::dup(::fileno(stdout));
    if (sink == nullptr || saved < 0 || ::dup2(::fileno(sink), ::fileno(stdout)) < 0) {
        throw std::runtime_error("cannot redirect standard output to " + file.string());
    }
    function();
    std::fflush(stdout);
    ::dup2(saved, ::fileno(stdout));
    ::close(saved);
    std::fclose(sink);
    std::string written = read_file(file);
    std::filesystem::remove(file);
    return written;
}
