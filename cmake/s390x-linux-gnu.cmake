# Cross-building for IBM Z Linux, 64-bit and big-endian (Debian:
# g++-s390x-linux-gnu, qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triplet s390x-linux-gnu)
set(qemu_target s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
