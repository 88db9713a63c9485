# A release build (CALENDAR_RELEASE, which the release preset turns on):
# the same programs, built so that two builds of one commit give the same
# bytes wherever and whenever they run. Every compile and link sees
# SOURCE_DATE_EPOCH, the commit's date (so that anything the toolchain
# dates is dated so), and maps the source and build folders out of what it
# writes. The packages themselves are packaging/'s.
option(CALENDAR_RELEASE "Build the release packages (cmake --workflow --preset release)" OFF)
if(NOT CALENDAR_RELEASE)
  return()
endif()

# The commit's date, or the one that the environment gives (a build from
# a copy of the sources that has no history, as the reproducibility test
# makes).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(release_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE git_status
      OUTPUT_VARIABLE release_epoch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  if(NOT GIT_FOUND OR NOT git_status EQUAL 0)
    message(FATAL_ERROR "A release is dated by its commit: build it from a git checkout, "
      "or set SOURCE_DATE_EPOCH")
  endif()
endif()
set(CALENDAR_RELEASE_EPOCH ${release_epoch} CACHE INTERNAL "The release's date, in seconds")
# What configure dates (string(TIMESTAMP)) is dated so too.
set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
set(prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
check_cxx_compiler_flag(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= project_maps_file_prefixes)
if(NOT project_maps_file_prefixes)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot map the build's folders out of what it "
    "writes (-ffile-prefix-map), which a release needs")
endif()
add_compile_options(${prefix_maps})
add_link_options(${prefix_maps})  # the link compiles too, under link-time optimization
# A Windows program's header holds its link's time, unless told not to.
check_linker_flag(CXX "LINKER:--no-insert-timestamp" project_links_without_timestamp)
if(project_links_without_timestamp)
  add_link_options("LINKER:--no-insert-timestamp")
endif()
