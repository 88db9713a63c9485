// Captures what a function writes to standard output, for testing the
// functions that print.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include <unistd.h>

template <class Function>
std::string capture_stdout(Function&& function)
{
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    const int saved = ::dup(STDOUT_FILENO);
    if (sink == nullptr || saved < 0 || ::dup2(::fileno(sink), STDOUT_FILENO) < 0) {
        throw std::runtime_error("cannot redirect standard output");
    }
    function();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    std::string written;
    std::rewind(sink);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) {
        written.append(buffer, got);
    }
    std::fclose(sink);
    return written;
}
