# GoogleTest for the tests, and Google Benchmark for the benchmark, which
# runs natively only. Natively both are found as installed; a cross build
# compiles GoogleTest for its target from the sources that Debian's
# libgtest-dev installs. Configure says in one message what is missing,
# what that leaves out, and how to get it: someone who only wants the
# programs must not be stopped here.
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
set(CALENDAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, which a cross build compiles for its target")

set(missing_parts "")
set(missing_debian_packages "")
# note_missing_part(<looked for> <what is left out>)
macro(note_missing_part looked_for left_out)
  project_debian_package(package ${looked_for})
  list(APPEND missing_parts "${left_out} (Debian package ${package})")
  list(APPEND missing_debian_packages ${package})
endmacro()

if(CMAKE_CROSSCOMPILING)
  if(EXISTS ${CALENDAR_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock (the tests do not use it)")
    set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the programs")
    add_subdirectory(${CALENDAR_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own code, which the project's warnings do not judge, nor its
    # compiler's: its build log then shows the project's alone. Optimized
    # lightly, which halves its compile time in every cross build: the
    # tests' own loops, not GoogleTest's, take their time.
    set_target_properties(gtest PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    target_compile_options(gtest PRIVATE -w -O1)
    if(NOT TARGET GTest::gtest)  # GoogleTest 1.11 and later name them so
      add_library(GTest::gtest ALIAS gtest)
    endif()
    set(GTest_FOUND TRUE)
  else()
    note_missing_part(/usr/src/googletest
      "GoogleTest's sources in ${CALENDAR_GOOGLETEST_SOURCE} (CALENDAR_GOOGLETEST_SOURCE): the tests are not built")
  endif()
else()
  find_package(GTest QUIET)
  find_package(benchmark QUIET)
  if(NOT GTest_FOUND)
    note_missing_part(GTest "GoogleTest: the tests are not built")
  endif()
  if(NOT benchmark_FOUND)
    note_missing_part(benchmark "Google Benchmark: the benchmark is not built")
  endif()
endif()
# A notice, not a warning: the programs build as they should.
if(missing_parts)
  list(JOIN missing_parts "\n  " parts_text)
  list(JOIN missing_debian_packages " " packages_text)
  message(NOTICE "Not found, so left out (the programs build without them):\n  ${parts_text}\n"
    "Install them with `apt-get install ${packages_text}`, or run `bash .ci/run`, "
    "which installs everything and runs every test.")
endif()
