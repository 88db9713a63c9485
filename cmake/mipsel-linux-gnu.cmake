# Cross-building for 32-bit little-endian MIPS Linux, Debian's mipsel
# (Debian: g++-mipsel-linux-gnu, qemu-user). uname -m says "mips" on
# either byte order: the tarball is named mipsel, as Debian names the
# architecture. The tests run again on a 24Kf (MIPS32r2), its floor.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(cross_triplet mipsel-linux-gnu)
set(qemu_target mipsel)
set(qemu_other_processors 24Kf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
