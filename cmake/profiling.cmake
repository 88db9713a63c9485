# gprof call-graph instrumentation: a normal exit of the program writes
# gmon.out into the working folder. Switched by CALENDAR_PROFILING.
function(project_profiling target)
  if(CALENDAR_PROFILING)
    target_compile_options(${target} PRIVATE -pg)
    target_link_options(${target} PRIVATE -pg)
  endif()
endfunction()
