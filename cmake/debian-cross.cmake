# What the Linux cross builds share, for Debian's cross compilers (package
# g++-<triplet>) and qemu-user: included by each <triplet>.cmake toolchain
# file after it sets CMAKE_SYSTEM_PROCESSOR, cross_triplet (Debian's name
# for the target) and qemu_target (qemu-user's). The programs run here under
# qemu-<qemu_target>, which finds the target's C library under the same
# root as the compiler; the tests run again on each of qemu_other_processors
# (qemu's -cpu models, set by a toolchain file where calendar's choice
# differs between the target's processors).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
project_require_program(${CMAKE_CXX_COMPILER})
# C for GoogleTest's own project, which the cross build compiles too.
set(CMAKE_C_COMPILER ${cross_triplet}-gcc)

set(cross_root /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH ${cross_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_target} -L ${cross_root})
