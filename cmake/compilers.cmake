# Read before project(): a compiler that a preset names without a path
# (the clang and fuzz presets' clang++) must be installed, or configure
# stops here naming its Debian package. The toolchain files check their
# own compilers the same way.
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
if(DEFINED CMAKE_CXX_COMPILER)
  project_require_program(${CMAKE_CXX_COMPILER})
endif()
