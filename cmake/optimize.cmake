# The year loop runs up to 2^31 times per query. Link-time optimization lets
# the compiler inline the arithmetic's small functions into it (instead of a
# call, plus gprof's hook, per year), and unrolling it spreads the loop's
# branches over several years.
include(CheckIPOSupported)
check_ipo_supported(RESULT project_ipo_supported OUTPUT project_ipo_error LANGUAGES CXX)
if(NOT project_ipo_supported)
  message(STATUS "No link-time optimization: ${project_ipo_error}")
endif()

function(project_optimize target)
  if(project_ipo_supported)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
  target_compile_options(${target} PRIVATE -funroll-loops)
endfunction()
