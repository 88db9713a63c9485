# GoogleTest for the tests, and Google Benchmark for the benchmark, which
# runs natively only. Natively both are found as installed; a cross build
# compiles GoogleTest for its target from the sources that Debian's
# libgtest-dev installs. Configure says in one message what is missing,
# what that leaves out, and how to get it: someone who only wants the
# programs must not be stopped here.
set(CALENDAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's sources, which a cross build compiles for its target")

set(missing_parts "")
set(missing_debian_packages "")
if(CMAKE_CROSSCOMPILING)
  if(EXISTS ${CALENDAR_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock (the tests do not use it)")
    set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the programs")
    add_subdirectory(${CALENDAR_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own code, which the project's warnings do not judge.
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    if(NOT TARGET GTest::gtest_main)  # GoogleTest 1.11 and later name them so
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
    set(GTest_FOUND TRUE)
  else()
    list(APPEND missing_parts "GoogleTest's sources in ${CALENDAR_GOOGLETEST_SOURCE} \
(CALENDAR_GOOGLETEST_SOURCE; Debian package libgtest-dev): the tests are not built")
    list(APPEND missing_debian_packages libgtest-dev)
  endif()
else()
  find_package(GTest QUIET)
  find_package(benchmark QUIET)
  if(NOT GTest_FOUND)
    list(APPEND missing_parts "GoogleTest (Debian package libgtest-dev): the tests are not built")
    list(APPEND missing_debian_packages libgtest-dev)
  endif()
  if(NOT benchmark_FOUND)
    list(APPEND missing_parts
      "Google Benchmark (Debian package libbenchmark-dev): the benchmark is not built")
    list(APPEND missing_debian_packages libbenchmark-dev)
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
