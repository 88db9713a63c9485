# A target's package build (CALENDAR_PACKAGE, which the release turns on
# for each of its targets): the same programs, named and laid out as the
# packages have them, built so that two builds of one commit give the same
# bytes whoever and wherever runs them. Every compile and link sees
# SOURCE_DATE_EPOCH, the release's date (so that anything the toolchain
# dates is dated so), and maps the source and build folders out of what it
# writes. On Linux each program also has a static twin, for the tarball.
# The packages themselves are packaging/'s.
option(CALENDAR_PACKAGE "Build this target's release packages (the release preset makes every target's)" OFF)
if(NOT CALENDAR_PACKAGE)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)

# The packages' layout, which is no option of theirs: on Linux the
# programs stand beside Debian's own calendar as calendar-ko and
# fixedcal-ko, with their pages gzipped as Debian's are; on Windows all
# lies in the zip's one folder.
if(WIN32)
  set(CMAKE_INSTALL_BINDIR .)
  set(CMAKE_INSTALL_DOCDIR .)
else()
  set(PROGRAM_SUFFIX -ko)
  set(CMAKE_INSTALL_DOCDIR share/doc/calendar-ko)
  set(CALENDAR_GZIP_MANUALS ON)
endif()

project_release_epoch(release_epoch)
set(CALENDAR_RELEASE_EPOCH ${release_epoch} CACHE INTERNAL "The release's date, in seconds")
# What configure dates (string(TIMESTAMP)) is dated so too.
set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
# Probed with a folder of no meaning, as the flag is one argument however
# the build's folders are named (a space among them, say).
check_cxx_compiler_flag(-ffile-prefix-map=/probe/= project_maps_file_prefixes)
if(NOT project_maps_file_prefixes)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot map the build's folders out of what it "
    "writes (-ffile-prefix-map), which a release needs")
endif()
# On the compile lines alone: what the link's optimization compiles comes
# from objects already mapped, and g++ 12's parallel link-time
# optimization breaks on a folder whose path holds a quote when a map is on
# the link line (its make file's shell sees the quote).
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
# A Windows program's header holds its link's time, unless told not to.
check_linker_flag(CXX "LINKER:--no-insert-timestamp" project_links_without_timestamp)
if(project_links_without_timestamp)
  add_link_options("LINKER:--no-insert-timestamp")
endif()

# project_static_twin(<program>): <program>_static, the same program
# linked statically (the C library and all), under the same name in the
# build's static/ folder, installed by the tarball's component
# (static_programs). Static and position-independent (-static-pie) where
# the toolchain links it so, profiled or not as the program is; plainly
# static elsewhere (where Debian's C library has no start files for it,
# as armhf's), and where the programs are not built
# position-independent.
function(project_static_twin program)
  get_property(profiled TARGET ${program} PROPERTY project_profiled)
  get_property(links TARGET ${program} PROPERTY LINK_LIBRARIES)
  get_property(sources TARGET ${program} PROPERTY SOURCES)
  get_property(name TARGET ${program} PROPERTY OUTPUT_NAME)
  set(profile "")
  if(profiled)
    set(profile -pg)
  endif()
  set(static -static)
  if(project_hardening_pie)
    string(MAKE_C_IDENTIFIER "project_static_pie${profile}" probe)
    project_probe(${probe} "${profile} ${CMAKE_CXX_COMPILE_OPTIONS_PIE}" "" -static-pie
      "int main() { return 0; }")
    if(${probe})
      set(static -static-pie)
    endif()
  endif()
  set(twin ${program}_static)
  add_executable(${twin} ${sources})
  target_link_libraries(${twin} PRIVATE ${links})
  project_settings(${twin})
  if(profiled)
    project_profiled_link(${twin})
  endif()
  # Not CMake's -pie (or -no-pie), which would come after -static-pie on
  # the link line and win: the twin's own link option says what it is.
  set_property(TARGET ${twin} PROPERTY POSITION_INDEPENDENT_CODE)
  target_link_options(${twin} PRIVATE ${static})
  if(static STREQUAL "-static-pie")
    target_compile_options(${twin} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  set_target_properties(${twin} PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/static)
  install(TARGETS ${twin} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT static_programs)
endfunction()
