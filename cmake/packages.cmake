# The Debian package that brings something the build looks for, from the
# project's one list of them (.ci/packages), so that configure can name
# what to install for whatever it misses; and the tests that need such a
# thing.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../.ci/packages project_package_lines REGEX "^[^#]")

# project_debian_package(<variable> <looked for>): sets variable to the
# package whose line names the program, package or file looked for; stops
# configure where no line does, as the list must then be mended.
function(project_debian_package variable looked_for)
  foreach(line IN LISTS project_package_lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields package)
    if(looked_for IN_LIST fields)
      set(${variable} ${package} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${looked_for} is in no line of .ci/packages")
endfunction()

# project_require_program(<program>): stops configure where program, a
# name that the build looks up in PATH (a compiler, say), is not
# installed, naming the Debian package that brings it; where CMake would
# say only that it "is not a full path and was not found in the PATH".
# A full path is taken as it is. After project_gather_missing(), it notes
# the program instead, for project_stop_if_missing() to name with the
# others (the release needs many, and one message for all saves a run a
# package).
function(project_require_program program)
  if(IS_ABSOLUTE "${program}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "program_${program}" found)
  # In PATH alone, where the build will run it from (CMake's own search
  # adds the system's folders).
  find_program(${found} ${program} NO_CMAKE_SYSTEM_PATH)
  if(NOT ${found})
    project_debian_package(package ${program})
    get_property(gathering GLOBAL PROPERTY project_gathering_missing)
    if(gathering)
      set_property(GLOBAL APPEND PROPERTY project_missing_programs ${program})
      set_property(GLOBAL APPEND PROPERTY project_missing_packages ${package})
      return()
    endif()
    message(FATAL_ERROR "${program} is not installed: install the Debian package ${package} "
      "(`apt-get install ${package}`), or run `bash .ci/run`, which installs everything")
  endif()
endfunction()

# project_say_skipping(<what>): where tests will be skipped for what the
# machine lacks, says so once, with one apt-get line that installs it all.
function(project_say_skipping what)
  get_property(packages GLOBAL PROPERTY project_skipping_packages)
  if(NOT packages)
    return()
  endif()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages " " install)
  message(WARNING "${what} will skip tests for what this machine lacks (each named above); "
    "install it all with:\n  apt-get install ${install}")
endfunction()

function(project_gather_missing)
  set_property(GLOBAL PROPERTY project_gathering_missing ON)
endfunction()

# project_is_missing(<variable> <program>): sets variable to whether
# project_require_program has noted the program as missing.
function(project_is_missing variable program)
  get_property(missing GLOBAL PROPERTY project_missing_programs)
  if(program IN_LIST missing)
    set(${variable} ON PARENT_SCOPE)
  else()
    set(${variable} OFF PARENT_SCOPE)
  endif()
endfunction()

# project_stop_if_missing(<what>): stops configure where a program was
# noted as missing, naming each with its Debian package, and one
# apt-get line that installs them all.
function(project_stop_if_missing what)
  get_property(programs GLOBAL PROPERTY project_missing_programs)
  get_property(packages GLOBAL PROPERTY project_missing_packages)
  if(NOT programs)
    return()
  endif()
  set(named "")
  foreach(program package IN ZIP_LISTS programs packages)
    string(APPEND named "\n  ${program} (Debian: ${package})")
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(JOIN packages " " install)
  message(FATAL_ERROR "${what} needs what this machine lacks:${named}\n"
    "Install it all with:\n  apt-get install ${install}\n"
    "or run `bash .ci/run`, which installs everything.")
endfunction()

# A test's command exits with this where it cannot run here, having said
# why: CTest reports the test as skipped (SKIP_RETURN_CODE), with the
# reason in its output.
set(project_skip_code 77)

# project_skipped_test(<name> <reason>): a test that cannot run on this
# machine, listed as skipped, saying why (so that CTest looks for no
# program that is not there); and where the environment names a log of
# the skipped tests (CALENDAR_SKIP_LOG, the release's), noted there as
# "<test>: <reason>" (its name from CALENDAR_TEST_NAME).
function(project_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c
    "echo \"skipped: \$0\"; [ -z \"\${CALENDAR_SKIP_LOG:-}\" ] || echo \"\$CALENDAR_TEST_NAME: \$0\" >> \"\$CALENDAR_SKIP_LOG\"; exit ${project_skip_code}"
    "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${project_skip_code})
endfunction()

# project_tool_test(<name> [NEEDS <program>...] COMMAND <command>...)
# A test whose command needs programs that a machine may lack: where one
# is missing, the test is skipped, saying which and its Debian package;
# the command may skip itself too, exiting with project_skip_code.
function(project_tool_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS;COMMAND")
  foreach(program IN LISTS arg_NEEDS)
    string(MAKE_C_IDENTIFIER "tool_${program}" found)
    find_program(${found} ${program} NO_CMAKE_SYSTEM_PATH)  # in PATH, as the test runs it
    if(NOT ${found})
      project_debian_package(package ${program})
      set(why "${program} is not installed (Debian: ${package})")
      message(STATUS "Test ${name} will be skipped: ${why}")
      set_property(GLOBAL APPEND PROPERTY project_skipping_packages ${package})
      project_skipped_test(${name} "${why}")
      return()
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${test_timeout}
    SKIP_RETURN_CODE ${project_skip_code})
endfunction()
