# Cross-building for 32-bit x86 Linux (Debian: g++-i686-linux-gnu,
# qemu-user). Its programs run under qemu-i386 as the other targets' run
# under theirs, on every machine: whether the kernel could run them itself
# differs from machine to machine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triplet i686-linux-gnu)
set(qemu_target i386)
# qemu's processors on which calendar chooses otherwise than on its
# default ("max", with AVX2): SSE2 without AVX, and none (a Pentium III).
set(qemu_other_processors qemu32 pentium3)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
