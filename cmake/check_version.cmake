# Run as a script before the presets (cmake -P cmake/check_version.cmake):
# a CMake older than the project needs then says so, in its own words,
# where the presets would have it say only that a folder named after the
# preset does not exist (before 3.19) or that their version field is
# unknown (before 3.25). The version is the top-level CMakeLists.txt's.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt required
  REGEX "^cmake_minimum_required\\(VERSION [0-9.]+\\)")
string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" required "${required}")
if(CMAKE_VERSION VERSION_LESS required)
  message(FATAL_ERROR "CMake ${CMAKE_VERSION} is too old: this project needs CMake ${required} "
    "or later, whose presets the commands use.")
endif()
# Said when it passes too, so that a reader sees that the check ran.
message(STATUS "CMake ${CMAKE_VERSION}: this project needs ${required} or later")
