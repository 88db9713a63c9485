// calendar fuzzed in one process: each input is one whole session, run by
// the program's own query loop, reader, layout and output buffer on
// streams in memory, against the session model (session_check.h). A
// difference aborts, showing both.
//
// Inputs are kept to 1 KiB unless -max_len says otherwise: a session's
// cost grows with its output, some 400 bytes for each 4-byte query, and
// 1 KiB of queries already fills the 64 KiB output buffer, where libFuzzer's
// own 4 KiB would run four times slower.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "session_check.h"

// Before libFuzzer reads its options: adds -max_len=1024 where none is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char default_max_len[] = "-max_len=1024";
    arguments.assign(*argv, *argv + *argc);
    const bool given = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::string_view(argument).starts_with("-max_len=");
    });
    if (!given) {
        arguments.push_back(default_max_len);
        *argc = static_cast<int>(arguments.size());
        arguments.push_back(nullptr);
        *argv = arguments.data();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string difference =
        session_difference(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!difference.empty()) {
        std::fputs(difference.c_str(), stderr);
        std::abort();
    }
    return 0;
}
