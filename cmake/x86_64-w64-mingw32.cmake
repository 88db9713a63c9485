# Cross-building for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64). The programs run here under wine (packages wine
# and wine64), in a wine prefix of the build's own, without wine's .NET
# and HTML engines, which the programs do not use and which wine would
# otherwise offer to install, and without wine's debugging messages.
# MinGW-w64's compilers with POSIX threads, whose C++ library has the
# threads and locks that GoogleTest uses (those with Win32 threads have
# none). Everything is linked statically but for the system's own
# DLLs: calendar and fixedcal need those alone, and the tests then run
# without MinGW's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
project_require_program(${CMAKE_CXX_COMPILER})
# C for GoogleTest's own project, which the cross build compiles too.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)

set(mingw_root /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH ${mingw_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${wine_environment} wine)
# What runs wine's own programs in the same prefix (its server and boot,
# with which the tests keep wine running while they run): this, then the
# program.
set(wine_in_prefix ${CMAKE_COMMAND} -E env ${wine_environment})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
