# Cross-building for 32-bit Arm Linux with hardware floating point
# (Debian: g++-arm-linux-gnueabihf, qemu-user).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(cross_triplet arm-linux-gnueabihf)
set(qemu_target arm)
# qemu's processor on which calendar chooses otherwise than on its
# default (with NEON): an ARMv7 without NEON.
set(qemu_other_processors "cortex-a15,neon=off")
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
