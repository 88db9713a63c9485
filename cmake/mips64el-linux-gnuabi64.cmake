# Cross-building for 64-bit little-endian MIPS Linux, Debian's mips64el
# (Debian: g++-mips64el-linux-gnuabi64, qemu-user). uname -m says "mips64"
# on either byte order: the tarball is named mips64el, as Debian names
# the architecture. The tests run again on a MIPS64r2, its floor.
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(cross_triplet mips64el-linux-gnuabi64)
set(qemu_target mips64el)
set(qemu_other_processors MIPS64R2-generic)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
