# gprof call-graph instrumentation: a normal exit of the program writes
# gmon.out into the working folder. Switched by CALENDAR_PROFILING, and used
# only where the toolchain can compile and link -pg: clang on macOS refuses
# it, and a C library without gprof's run-time support (musl) cannot link
# it. There calendar is built without it, and configure says so.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(calendar_profiled OFF)
if(CALENDAR_PROFILING)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS -pg)
  set(CMAKE_REQUIRED_LINK_OPTIONS -pg)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" project_pg_links)
  cmake_pop_check_state()
  if(project_pg_links)
    set(calendar_profiled ON)
  else()
    message(STATUS "calendar is built without gprof profiling: this toolchain cannot compile and link -pg")
  endif()
endif()

# On Windows gprof sees only the functions that keep external linkage in
# the executable, and link-time optimization makes most of the program's
# own functions local: the profiled build goes without it there.
function(project_profiling target)
  if(calendar_profiled)
    target_compile_options(${target} PRIVATE -pg)
    target_link_options(${target} PRIVATE -pg)
    if(WIN32)
      set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION OFF)
    endif()
  endif()
endfunction()
