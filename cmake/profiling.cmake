# gprof call-graph instrumentation: a normal exit of the program writes
# gmon.out into the working folder. Switched by CALENDAR_PROFILING, and used
# only where the toolchain can compile and link -pg: clang on macOS refuses
# it, and a C library without gprof's run-time support (musl) cannot link
# it. There calendar is built without it, and configure says so.
#
# calendar's parts are compiled once, with the hooks, and linked both into
# calendar, profiled (-pg on its link: the run-time that starts the
# profile and writes gmon.out), and into fixedcal, the tests and the
# benchmark, unprofiled: there the hooks call a run-time that records
# nothing, as no profile was started. What such a link needs is probed:
# nothing more where the C library has it (glibc), MinGW-w64's libgmon.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

set(calendar_profiled OFF)
set(project_unprofiled_link_libraries "")
if(CALENDAR_PROFILING)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS -pg)
  set(CMAKE_REQUIRED_LINK_OPTIONS -pg)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("int main() { return 0; }" project_pg_links)
  cmake_pop_check_state()
  # A function compiled with the hooks, in a program linked without -pg
  # (whose main, like a test's, has none).
  set(hooked "int twice(int c) { return 2 * c; }
    __attribute__((no_instrument_function)) int main(int c, char**) { return twice(c) - 2; }")
  foreach(libraries IN ITEMS "" gmon)
    string(MAKE_C_IDENTIFIER "project_hooks_link_${libraries}" probe)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_DEFINITIONS -pg)  # the compile line alone
    set(CMAKE_REQUIRED_LIBRARIES ${libraries})
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("${hooked}" ${probe})
    cmake_pop_check_state()
    if(${probe})
      set(project_unprofiled_link_libraries ${libraries})
      break()
    endif()
  endforeach()
  if(project_pg_links AND ${probe})
    set(calendar_profiled ON)
  elseif(project_pg_links)
    message(STATUS "calendar is built without gprof profiling: this toolchain cannot link "
      "the objects that -pg compiles into a program linked without it")
  else()
    message(STATUS "calendar is built without gprof profiling: this toolchain cannot compile and link -pg")
  endif()
endif()

# project_profiled_compile(<target>): its sources compiled with the hooks.
# On Windows gprof sees only the functions that keep external linkage in
# the executable, and link-time optimization makes most of the program's
# own functions local: the profiled parts go without it there.
function(project_profiled_compile target)
  if(calendar_profiled)
    target_compile_options(${target} PRIVATE -pg)
    if(WIN32)
      set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION OFF)
    endif()
  endif()
endfunction()

# project_profiled_link(<program>): linked profiled: it writes gmon.out.
# Its own sources take the hooks too (project_profiled_compile).
function(project_profiled_link target)
  project_profiled_compile(${target})
  if(calendar_profiled)
    target_link_options(${target} PRIVATE -pg)
    set_property(TARGET ${target} PROPERTY project_profiled ON)
  endif()
endfunction()

# project_unprofiled_link(<program>): linked without the profile's run-time,
# with what the hooks of the parts it may link call.
function(project_unprofiled_link target)
  if(calendar_profiled AND project_unprofiled_link_libraries)
    target_link_libraries(${target} PRIVATE ${project_unprofiled_link_libraries})
  endif()
endfunction()
