# The tests of the build itself, which a native build runs, each test one
# behaviour so that a failure names it. Labels put the slower ones in
# workflows of their own (CMakePresets.json): "packaging", a build as a
# packager configures it, and "processors", the year loops and calendar on
# other x86-64 processors. Some need tools that a machine may lack:
# configure then says so, one line a test, with the Debian package that
# would run it, and CTest lists the test as not run (project_tool_test,
# in cmake/packages.cmake).

set(golden ${CMAKE_CURRENT_SOURCE_DIR}/golden)
# Neither valgrind nor qemu runs a sanitized program, and its programs
# need the sanitizers' run-time.
if(CALENDAR_SANITIZE)
  set(sanitized yes)
else()
  set(sanitized no)
endif()

# The installed tree, and the hardening of what is installed
# (install_test.sh): the build installed through DESTDIR once, for the
# tests that look at it.
set(install_test bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR}/install-test)
project_tool_test(install
  COMMAND ${install_test} install ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${golden} ${sanitized})
set_tests_properties(install PROPERTIES FIXTURES_SETUP installed)
project_tool_test(manual_pages NEEDS man COMMAND ${install_test} manual_pages)
set_tests_properties(manual_pages PROPERTIES FIXTURES_REQUIRED installed)
# The compile lines as the build recorded them, where it did.
if(CMAKE_EXPORT_COMPILE_COMMANDS)
  project_tool_test(compile_flags
    COMMAND ${install_test} compile_flags ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER} ${PROJECT_BINARY_DIR}
      $<BOOL:${CALENDAR_HARDENING}>)
  set_tests_properties(compile_flags PROPERTIES FIXTURES_REQUIRED installed)
else()
  message(STATUS "Test compile_flags will not run: the build keeps no compile lines "
    "(CMAKE_EXPORT_COMPILE_COMMANDS is off; every preset turns it on)")
endif()
if(CALENDAR_HARDENING)
  project_tool_test(hardening_check NEEDS hardening-check
    COMMAND ${install_test} hardening_check $<BOOL:${project_fortify_checks_calendar}>)
  set_tests_properties(hardening_check PROPERTIES FIXTURES_REQUIRED installed)
endif()

# What decides green, tested itself (ci_test.sh): .ci/run with stand-ins
# for cmake and the package tools, where a workflow fails and where all
# pass; .ci/packages against what its packages bring; the packaging test's
# check of the flags against a fake build without -pie, and the compile
# lines that the flags checks read, from a path with a space and a quote;
# the README's check of CMake's version against a project that needs a
# later one; the release's configure where four programs it needs are
# missing, and its summary of the tests that were skipped.
foreach(check failing_workflow every_workflow_once packaging_flags_guard compile_lines_guard
    check_version_guard release_lacks_guard release_summary_guard readme_files_guard
    same_builds_guard docs_commands)
  project_tool_test(ci/${check} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ci_test.sh
    ${PROJECT_BINARY_DIR}/ci-test/${check} ${check} ${PROJECT_SOURCE_DIR})
endforeach()
# The lintian overrides that the packages carry each name their tag's one
# path, with a reason; the check refuses a stand-in whose override names
# none.
set(release_test bash ${PROJECT_SOURCE_DIR}/tests/release_test.sh)
project_tool_test(ci/lintian_overrides
  COMMAND ${release_test} overrides ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/packaging/lintian)
project_tool_test(ci/lintian_overrides_check_refuses_one_without_a_path
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/expect_failure.sh 1
    "^5: calendar-ko: initial-upload-closes-no-bugs$" --
    ${release_test} overrides ${PROJECT_BINARY_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/harness/lintian_overrides_stand_in)
project_tool_test(ci/installed_size_guard NEEDS dpkg-deb COMMAND bash
  ${CMAKE_CURRENT_SOURCE_DIR}/ci_test.sh ${PROJECT_BINARY_DIR}/ci-test/installed_size_guard
  installed_size_guard ${PROJECT_SOURCE_DIR})
# The release test's lintian and tarball checks, each against stand-ins
# that it must refuse: a package with a lintian error; a tarball whose
# calendar-ko needs this system's loader, and one whose fixedcal-ko
# writes a byte more.
project_tool_test(ci/lintian_guard NEEDS lintian dpkg-deb COMMAND bash
  ${CMAKE_CURRENT_SOURCE_DIR}/ci_test.sh ${PROJECT_BINARY_DIR}/ci-test/lintian_guard
  lintian_guard ${PROJECT_SOURCE_DIR})
project_tool_test(ci/tarball_guard NEEDS file readelf man COMMAND bash
  ${CMAKE_CURRENT_SOURCE_DIR}/ci_test.sh ${PROJECT_BINARY_DIR}/ci-test/tarball_guard
  tarball_guard ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER} ${golden})
# The targets, one list (support/targets.cmake): each toolchain file's
# target in the presets, .ci/packages, the release and the README's table.
project_tool_test(ci/targets NEEDS dpkg-architecture COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ci_test.sh
  ${PROJECT_BINARY_DIR}/ci-test/targets targets ${PROJECT_SOURCE_DIR})
project_tool_test(ci/packages NEEDS dpkg-query COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/ci_test.sh
  ${PROJECT_BINARY_DIR}/ci-test/packages packages ${PROJECT_SOURCE_DIR})

# Every relative link and anchor in the docs leads somewhere
# (docs_test.sh).
file(GLOB docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.md)
project_tool_test(docs/links
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/docs_test.sh ${PROJECT_SOURCE_DIR}/README.md ${docs})
# The check refuses a stand-in with a broken anchor and a missing file,
# naming both, and passes its good link.
project_tool_test(docs/links_check_refuses_broken_links
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/expect_failure.sh 1
    "docs_links_stand_in.md:5: #no-such-heading: no heading of docs_links_stand_in.md has the anchor #no-such-heading$"
    "docs_links_stand_in.md:6: no_such_file.md: no file no_such_file.md$" --
    bash ${CMAKE_CURRENT_SOURCE_DIR}/docs_test.sh ${CMAKE_CURRENT_SOURCE_DIR}/harness/docs_links_stand_in.md)

# Every command that the docs show has a way it is run, or a reason it
# is not (docs_commands_test.sh, support/doc_commands.sh), and the check
# refuses a stand-in's command that has none.
set(docs_commands_test bash ${CMAKE_CURRENT_SOURCE_DIR}/docs_commands_test.sh ${CMAKE_CTEST_COMMAND}
  ${PROJECT_SOURCE_DIR})
set(docs_stand_in ${CMAKE_CURRENT_SOURCE_DIR}/harness/docs_commands_stand_in.md)
project_tool_test(docs/every_command_runs
  COMMAND ${docs_commands_test} ways ${PROJECT_SOURCE_DIR}/README.md ${docs})
project_tool_test(docs/ways_check_refuses_a_command_without_one
  COMMAND ${docs_commands_test} refuses_ways ${docs_stand_in})

# Each workflow preset has its row in doc/tests.md, which .ci/run's
# workflows follow; the check refuses a stand-in without them.
project_tool_test(ci/every_workflow_has_its_row
  COMMAND ${docs_commands_test} workflows ${PROJECT_SOURCE_DIR}/doc/tests.md)
project_tool_test(ci/workflow_rows_check_refuses_a_missing_row
  COMMAND ${docs_commands_test} refuses_workflows ${docs_stand_in})

# A build as a packager configures it (packaging_test.sh): configured and
# built once, in a throwaway folder, for the tests that look at it.
set(packaging_test bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging_test.sh
  ${PROJECT_BINARY_DIR}/packaging-test)
project_debian_package(gtest_package GTest)
project_debian_package(benchmark_package benchmark)
project_tool_test(packaging_build
  COMMAND ${packaging_test} build ${CMAKE_COMMAND} ${CMAKE_GENERATOR} ${CMAKE_CXX_COMPILER}
    ${PROJECT_SOURCE_DIR})
project_tool_test(packaging_notices
  COMMAND ${packaging_test} notices ${gtest_package} ${benchmark_package})
project_tool_test(packaging_flags COMMAND ${packaging_test} flags ${CMAKE_COMMAND})
project_tool_test(packaging_install COMMAND ${packaging_test} install ${golden})
project_tool_test(packaging_hardening_check NEEDS hardening-check
  COMMAND ${packaging_test} hardening_check $<BOOL:${project_fortify_checks_calendar}>)
set_tests_properties(packaging_build PROPERTIES FIXTURES_SETUP packaged LABELS packaging)
set_tests_properties(packaging_notices packaging_flags packaging_install packaging_hardening_check
  PROPERTIES FIXTURES_REQUIRED packaged LABELS packaging)

# calendar chooses its year loop by the processor's features, and this
# machine would only ever run its own choice. Here the native tests of the
# year loops, and the sessions and the profile of the real calendar, run
# on the processors that separate the choices: qemu's "qemu64" (SSE2 only)
# and "SandyBridge" (AVX but not AVX2) take the lanes loop, qemu's
# "Haswell" and valgrind's (AVX2 but not AVX-512) the AVX2 version. An
# instruction that a processor lacks, anywhere in what its versions run,
# stops them. Each run takes its tests by GoogleTest suite (the year loops'
# are named YearLoop, each version's a test of its own), and a run that
# takes none fails; the checks take every 97th case (a prime, so the
# sample still meets every remainder mod 400), which keeps each within a
# minute or so of emulation.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT CALENDAR_SANITIZE)
  foreach(processor qemu64 SandyBridge Haswell valgrind)
    if(processor STREQUAL "valgrind")
      set(emulator valgrind -q --error-exitcode=2)
    else()
      set(emulator qemu-x86_64 -cpu ${processor})
    endif()
    list(GET emulator 0 needs)
    list(JOIN emulator " " emulator_command)
    project_tool_test(year_loops_on_${processor} NEEDS ${needs}
      COMMAND ${emulator} $<TARGET_FILE:unit_tests> --gtest_filter=*YearLoop*)
    project_tool_test(calendar_on_${processor} NEEDS ${needs}
      COMMAND ${emulator} $<TARGET_FILE:program_tests>
        --gtest_filter=CalendarProfile.*:CalendarSession.*:*/CalendarInput.*)
    set_tests_properties(year_loops_on_${processor} calendar_on_${processor} PROPERTIES
      ENVIRONMENT "CALENDAR_CHECK_STRIDE=97;CALENDAR_TEST_EMULATOR=${emulator_command}"
      LABELS processors TIMEOUT 600)
  endforeach()
endif()

# Every ctest command of the docs selects some test as the file writes it
# (docs_commands_test.sh), and the check refuses a stand-in whose command
# selects none. The commands name test presets, whose build folder is the
# default preset's: so only there.
if(PROJECT_BINARY_DIR STREQUAL "${PROJECT_SOURCE_DIR}/build/default")
  project_tool_test(docs/commands_select_tests
    COMMAND ${docs_commands_test} ${PROJECT_SOURCE_DIR}/README.md ${docs})
  # The README's install command as it writes it, with HOME in the
  # build's own folder, so that it installs nowhere else.
  project_tool_test(docs/readme_install
    COMMAND ${install_test} readme_install ${PROJECT_SOURCE_DIR} ${golden})
  project_tool_test(docs/commands_check_refuses_an_empty_selection
    COMMAND ${docs_commands_test} refuses ${docs_stand_in})
  # The docs' commands to run here, as they write them, in a folder that
  # holds the sources and this build as build/default; the check refuses
  # a stand-in's command that fails.
  project_tool_test(docs/commands_run NEEDS man gprof valgrind
    COMMAND ${docs_commands_test} run ${PROJECT_BINARY_DIR} ${golden} ${PROJECT_SOURCE_DIR}/README.md ${docs})
  project_tool_test(docs/run_check_refuses_a_failing_command NEEDS man
    COMMAND ${docs_commands_test} refuses_run ${PROJECT_BINARY_DIR} ${golden} ${docs_stand_in})
endif()
