# Cross-building for 64-bit RISC-V Linux (Debian: g++-riscv64-linux-gnu,
# qemu-user). The tests run again on qemu's plain rv64 (RV64GC), its
# floor.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(cross_triplet riscv64-linux-gnu)
set(qemu_target riscv64)
set(qemu_other_processors rv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
