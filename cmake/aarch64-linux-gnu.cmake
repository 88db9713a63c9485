# Cross-building for 64-bit Arm Linux (Debian: g++-aarch64-linux-gnu,
# qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triplet aarch64-linux-gnu)
set(qemu_target aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
