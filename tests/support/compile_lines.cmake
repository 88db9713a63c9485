# The compile lines that a build recorded, read as JSON: CMake writes a
# path that holds a space quoted, with its quotes escaped, which a
# pattern over the file's text would stop at.
#   cmake -D COMMANDS=<compile_commands.json> -D FILES=<regex> [-D FIELD=file] -P compile_lines.cmake
# prints the command (or the FIELD) of each entry whose file matches
# FILES, one a line, and nothing where none does.
file(READ "${COMMANDS}" entries)
string(JSON count LENGTH "${entries}")
set(lines "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${entries}" ${i} file)
    if(file MATCHES "${FILES}")
      if(NOT DEFINED FIELD)
        set(FIELD command)
      endif()
      string(JSON command GET "${entries}" ${i} ${FIELD})
      string(APPEND lines "${command}\n")
    endif()
  endforeach()
endif()
# Standard output (message() writes to standard error).
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
