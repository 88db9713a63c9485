# The tests of the build itself, which a native build runs: each test one
# behaviour, so that a failure names it. Some need tools that a machine
# may lack: configure says so, one line a test, with the Debian packages
# that would run it, and CTest lists the test as not run.

# note_missing(<variable> <test> <Debian packages> <program>...): sets
# variable to the first program that is not installed, saying so, or to
# "" when all are.
function(note_missing variable test packages)
  foreach(program ${ARGN})
    string(MAKE_C_IDENTIFIER "tool_${program}" found)
    find_program(${found} ${program})
    if(NOT ${found})
      message(STATUS "Test ${test} will not run: ${program} is not installed "
        "(Debian: ${packages})")
      set(${variable} ${program} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()

# Neither valgrind nor qemu runs a sanitized program.
if(CALENDAR_SANITIZE)
  set(sanitized yes)
else()
  set(sanitized no)
endif()

# The installed tree, and the hardening of what is installed
# (install_test.sh): an install through DESTDIR, and a renamed build
# without profiling, each installed once for the tests that look at it.
set(install_work ${PROJECT_BINARY_DIR}/install-test)
set(install_test bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh)
add_test(NAME install
  COMMAND ${install_test} install ${install_work} ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/golden ${sanitized})
add_test(NAME install_renamed
  COMMAND ${install_test} renamed ${install_work} ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER}
    ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_tests_properties(install PROPERTIES FIXTURES_SETUP installed)
set_tests_properties(install_renamed PROPERTIES FIXTURES_SETUP renamed)
if(CALENDAR_HARDENING)
  add_test(NAME hardening_flags
    COMMAND ${install_test} flags ${install_work} ${CMAKE_CXX_COMPILER} ${PROJECT_BINARY_DIR})
  set_tests_properties(hardening_flags PROPERTIES FIXTURES_REQUIRED installed
    SKIP_RETURN_CODE 77)
  add_test(NAME hardening_check
    COMMAND ${install_test} hardening_check ${install_work}
      $<BOOL:${project_fortify_checks_calendar}>)
  set_tests_properties(hardening_check PROPERTIES FIXTURES_REQUIRED "installed;renamed")
  note_missing(missing hardening_check devscripts hardening-check)
  if(missing)
    set_tests_properties(hardening_check PROPERTIES DISABLED TRUE)
  endif()
endif()

# Throwaway builds: as a machine without GoogleTest and Google Benchmark
# would configure it, and with a compiler that refuses -pg.
add_test(NAME standalone_build
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/standalone_build_test.sh
    ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/golden)
add_test(NAME no_profiling_build
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/no_profiling_build_test.sh
    ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/golden)
set_tests_properties(install install_renamed standalone_build no_profiling_build
  PROPERTIES TIMEOUT ${test_timeout})

# calendar chooses its year loop by the processor's features, and this
# machine would only ever run its own choice. Here the native tests of the
# year loops, and the sessions and the profile of the real calendar, run
# on the processors that separate the choices: qemu's "qemu64" (SSE2 only)
# and "SandyBridge" (AVX but not AVX2) take the lanes loop, qemu's
# "Haswell" and valgrind's (AVX2 but not AVX-512) the AVX2 version. An
# instruction that a processor lacks, anywhere in what its versions run,
# stops them.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT CALENDAR_SANITIZE)
  foreach(processor qemu64 SandyBridge Haswell valgrind)
    if(processor STREQUAL "valgrind")
      set(emulator valgrind -q --error-exitcode=2)
      note_missing(missing "*_on_valgrind" valgrind valgrind)
    else()
      set(emulator qemu-x86_64 -cpu ${processor})
      note_missing(missing "*_on_${processor}" qemu-user qemu-x86_64)
    endif()
    list(JOIN emulator " " emulator_command)
    add_test(NAME year_loops_on_${processor}
      COMMAND ${emulator} $<TARGET_FILE:unit_tests> --gtest_filter=YearLoop.*)
    add_test(NAME calendar_on_${processor}
      COMMAND ${emulator} $<TARGET_FILE:program_tests>
        --gtest_filter=CalendarProfile.*:CalendarSession.MatchesGoldenFiles:CalendarSession.InputCases)
    set_tests_properties(year_loops_on_${processor} calendar_on_${processor} PROPERTIES
      ENVIRONMENT "CALENDAR_CHECK_STRIDE=97;CALENDAR_TEST_EMULATOR=${emulator_command}"
      TIMEOUT 600)
    if(missing)
      set_tests_properties(year_loops_on_${processor} calendar_on_${processor}
        PROPERTIES DISABLED TRUE)
    endif()
  endforeach()
endif()

# Each cross build's own suite, run by CTest inside it: configured for the
# target with its toolchain file, built, and tested through its emulator
# (qemu-user, wine). Each is one test here, whose output names every test
# that ran inside. The cross builds owe nothing to this build's compiler or
# flags, so the clang and sanitizer presets leave them to the default one.
option(CALENDAR_CROSS_TESTS
  "Build for other architectures and Windows, and run their suites under emulation" ON)
if(CALENDAR_CROSS_TESTS AND NOT CALENDAR_SANITIZE)
  # Each as <name>:<toolchain triplet>:<emulator>:<stride of the checks>,
  # the stride keeping each test within a minute or so of emulation. The
  # i686 build needs none: its programs run natively (see its toolchain
  # file), and its checks take everything.
  foreach(cross aarch64:aarch64-linux-gnu:qemu-aarch64:7 i686:i686-linux-gnu::1
      armhf:arm-linux-gnueabihf:qemu-arm:11 s390x:s390x-linux-gnu:qemu-s390x:31
      windows:x86_64-w64-mingw32:wine:1)
    string(REPLACE ":" ";" cross ${cross})
    list(GET cross 0 name)
    list(GET cross 1 triplet)
    list(GET cross 2 emulator)
    list(GET cross 3 stride)
    set(build ${PROJECT_BINARY_DIR}/cross/${name})
    set(environment CMAKE_BUILD_PARALLEL_LEVEL=2)
    set(options "")
    if(name STREQUAL "windows")
      # A wine prefix of its own, without wine's .NET and HTML engines,
      # which the programs do not use and which wine would otherwise offer
      # to install; the native calendar's bytes are the tests' yardstick.
      list(APPEND environment WINEPREFIX=${build}/wine WINEDEBUG=-all
        "WINEDLLOVERRIDES=mscoree,mshtml=")
      list(APPEND options -DCALENDAR_HOST_CALENDAR=$<TARGET_FILE:calendar>)
      note_missing(missing ${name}_suite "g++-mingw-w64-x86-64, wine, wine64"
        ${triplet}-g++-posix wine)
    else()
      note_missing(missing ${name}_suite "g++-${triplet}, qemu-user" ${triplet}-g++ ${emulator})
    endif()
    add_test(NAME ${name}_suite
      COMMAND ${CMAKE_CTEST_COMMAND} --build-and-test ${PROJECT_SOURCE_DIR} ${build}
        --build-generator ${CMAKE_GENERATOR} --build-noclean
        --build-options -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${triplet}.cmake
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
          -DCALENDAR_CHECK_STRIDE=${stride} ${options}
        --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure --no-tests=error
          --parallel 2)
    set_tests_properties(${name}_suite PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1500)
    if(missing)
      set_tests_properties(${name}_suite PROPERTIES DISABLED TRUE)
    endif()
  endforeach()
endif()
