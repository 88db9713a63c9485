# The Debian package that brings something the build looks for, from the
# project's one list of them (.ci/packages), so that configure can name
# what to install for whatever it misses.
file(STRINGS ${PROJECT_SOURCE_DIR}/.ci/packages project_package_lines REGEX "^[^#]")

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
