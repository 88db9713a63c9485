# Cross-building for 32-bit x86 Linux (Debian: g++-i686-linux-gnu,
# qemu-user).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triplet i686-linux-gnu)
set(qemu_target i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# An x86-64 kernel runs 32-bit x86 programs itself: through the target's
# own dynamic loader they run natively, on the real processor. Where it
# can, that is how they run here, as a test program that starts another
# must: under qemu-i386 7.2 (Debian 12) the child of a dynamically linked
# program hangs after fork.
set(native_loader ${cross_root}/lib/ld-linux.so.2)
execute_process(COMMAND ${native_loader} --version RESULT_VARIABLE loader_status
  OUTPUT_QUIET ERROR_QUIET)
if(loader_status EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${native_loader} --library-path ${cross_root}/lib)
endif()
