# Runs a command that must fail, saying what EXPECTED (a regular
# expression) matches, on standard output or error: the guards of the
# harness and the build, which must fire, are tested so.
# Usage: cmake -DEXPECTED=<regex> -DCOMMAND=<word>|<word>... -P expect_failure.cmake
# (the command's words joined by |, as cmake would take some of them,
# such as qemu's -L, for options of its own).
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
list(JOIN command " " command_text)
if(status EQUAL 0)
  message(FATAL_ERROR "`${command_text}` succeeded, where it must fail:\n${output}")
endif()
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "`${command_text}` failed (${status}) without saying \"${EXPECTED}\":\n${output}")
endif()
message(STATUS "`${command_text}` failed (${status}), saying \"${CMAKE_MATCH_0}\"")
