# Cross-building for IBM Z Linux, 64-bit and big-endian (Debian:
# g++-s390x-linux-gnu, qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triplet s390x-linux-gnu)
set(qemu_target s390x)
# qemu's processor on which calendar chooses otherwise than on its
# default (with the vector facility): one without it, nor the facility's
# enhancements, which need it.
set(qemu_other_processors "max,vx=off,vxeh=off,vxeh2=off")
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
