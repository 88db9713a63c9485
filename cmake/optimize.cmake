# The year loop runs up to 2^31 times per query. Link-time optimization lets
# the compiler inline the arithmetic's small functions into it (instead of a
# call, plus gprof's hook, per year), and unrolling it spreads the loop's
# branches over several years.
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
