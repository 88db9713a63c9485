// The name that a program gives in its messages: the name it was started
// under, as the GNU and BSD tools do, so that a program installed under
// another name (Debian already has a calendar) does not blame the other.
// Shared by both programs.
#pragma once

#include <string_view>

#include "not_profiled.h"

#if defined(_WIN32)
// Where a path's folders end, and what a program's file name ends in.
inline constexpr std::string_view path_separators = "/\\";
inline constexpr std::string_view program_extension = ".exe";
#else
inline constexpr std::string_view path_separators = "/";
inline constexpr std::string_view program_extension = "";
#endif

// Whether text ends in suffix (in lower case), whatever the case of
// text's letters: Windows' file names ignore it.
NOT_PROFILED constexpr bool ends_in_any_case(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size()) {
        return false;
    }
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] | 0x20) : text[i];
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

// argv0: main's argv[0], or null; returns its last path component, less
// the platform's program extension; empty where there is none.
NOT_PROFILED constexpr std::string_view program_name(const char* argv0)
{
    std::string_view name = argv0 != nullptr ? argv0 : "";
    if (const std::size_t last = name.find_last_of(path_separators);
        last != std::string_view::npos) {
        name.remove_prefix(last + 1);
    }
    if (name.size() > program_extension.size() && ends_in_any_case(name, program_extension)) {
        name.remove_suffix(program_extension.size());
    }
    return name;
}
