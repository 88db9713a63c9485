# Cross-building for 64-bit little-endian POWER Linux, Debian's ppc64el
# (Debian: g++-powerpc64le-linux-gnu, qemu-user). The tests run again on
# a POWER8, its floor.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(cross_triplet powerpc64le-linux-gnu)
set(qemu_target ppc64le)
set(qemu_other_processors power8)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
