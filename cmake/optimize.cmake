# A packager's optimization level, given in CXXFLAGS, wins over the build
# type's, which CMake would put after it on every line (Release's -O3).
if(CMAKE_CXX_FLAGS MATCHES "(^| )-O")
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL DEBUG)
    string(REGEX REPLACE "(^| )-O[^ ]*" "" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()

# Link-time optimization inlines across files what a query calls: the day
# count into the query, and the arithmetic's and the layout's small
# functions into theirs; without it a stream of queries takes 6 to 9% more
# instructions (callgrind, g++ and clang). Unrolling lets g++ spread the
# year loop's turns: its AVX2 version takes 3.5% fewer instructions on the
# far year (clang unrolls as much without the flag).
include(CheckIPOSupported)
check_ipo_supported(RESULT project_ipo_supported OUTPUT project_ipo_error LANGUAGES CXX)
if(NOT project_ipo_supported)
  message(STATUS "No link-time optimization: ${project_ipo_error}")
endif()

# Link only the libraries a program uses: calendar and fixedcal need the C
# library alone, where clang would also link libstdc++, libm and libgcc_s,
# which cost a third more memory at start-up. Debian's g++ does this itself.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:--as-needed" project_links_as_needed)

function(project_optimize target)
  if(project_ipo_supported)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
  target_compile_options(${target} PRIVATE -funroll-loops)
  if(project_links_as_needed)
    target_link_options(${target} PRIVATE "LINKER:--as-needed")
  endif()
endfunction()
