# The project builds warning-free under this set; presets turn warnings into
# errors (CMAKE_COMPILE_WARNING_AS_ERROR) so a new one cannot slip in, the
# linker's too where it can make them errors (MinGW-w64's warns of what the
# compiler does not).
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:--fatal-warnings" project_links_fatal_warnings)

function(project_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
  if(CMAKE_COMPILE_WARNING_AS_ERROR AND project_links_fatal_warnings)
    target_link_options(${target} PRIVATE "LINKER:--fatal-warnings")
  endif()
endfunction()
