# Cross-building for 32-bit Arm Linux with soft float, Debian's armel:
# ARMv5TE and later, such as a Raspberry Pi Zero or 1 (Debian:
# g++-arm-linux-gnueabi, qemu-user). Its tarball is named by the
# processor of its baseline, as uname -m says it there (armv5tel), apart
# from armhf's armv7l. The tests run again on an ARM926 (ARMv5TE, no
# NEON), the floor of what it ships for.
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(cross_triplet arm-linux-gnueabi)
set(qemu_target arm)
set(qemu_other_processors arm926)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
