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
# A full path is taken as it is.
function(project_require_program program)
  if(IS_ABSOLUTE "${program}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "program_${program}" found)
  find_program(${found} ${program})
  if(NOT ${found})
    project_debian_package(package ${program})
    message(FATAL_ERROR "${program} is not installed: install the Debian package ${package} "
      "(`apt-get install ${package}`), or run `bash .ci/run`, which installs everything")
  endif()
endfunction()

# A test's command exits with this where it cannot run here, having said
# why: CTest reports the test as skipped (SKIP_RETURN_CODE), with the
# reason in its output.
set(project_skip_code 77)

# project_skipped_test(<name> <reason>): a test that cannot run on this
# machine, listed as skipped, saying why (so that CTest looks for no
# program that is not there).
function(project_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c "echo \"skipped: \$0\"; exit ${project_skip_code}" "${reason}")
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
    find_program(${found} ${program})
    if(NOT ${found})
      project_debian_package(package ${program})
      set(why "${program} is not installed (Debian: ${package})")
      message(STATUS "Test ${name} will be skipped: ${why}")
      project_skipped_test(${name} "${why}")
      return()
    endif()
  endforeach()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${test_timeout}
    SKIP_RETURN_CODE ${project_skip_code})
endfunction()
