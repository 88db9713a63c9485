# Every target of the project is made by project_library or
# project_executable, which give it the project's settings in one place:
# warnings, optimization and hardening, and in the profiled flavour gprof's
# hooks as well. project_check_targets, at the end of the top-level file,
# stops configure if a target was made some other way.
#
# A part that calendar uses is built in two flavours: "profiled" for the
# shipped calendar (and the benchmark's yardsticks built like it), and
# "plain" for everything else (fixedcal, the tests, the fuzzer). Each
# source is so compiled once per flavour. Where calendar is not profiled,
# the profiled flavour is the plain one.

# The suffix of a flavour's target names: a part "arith" is "arith" plain
# and "arith_profiled" profiled.
if(calendar_profiled)
  set(project_profiled_suffix _profiled)
else()
  set(project_profiled_suffix "")
endif()

function(project_settings target flavour)
  project_warnings(${target})
  project_optimize(${target})
  project_harden(${target})
  if(flavour STREQUAL "profiled")
    project_profiling(${target})
  endif()
  set_property(TARGET ${target} PROPERTY project_flavour ${flavour})
endfunction()

# project_library(<name> [PROFILED] [OBJECT|MODULE] SOURCES <file>...
#   [USES <part>...] [LIBRARIES <library>...])
# A static library of the sources, whose folder holds its headers, linked
# to the parts it USES (made by project_library, in the same flavour) and
# to other LIBRARIES as they stand. PROFILED makes the profiled flavour
# too, <name>_profiled. MODULE makes a loadable module instead; OBJECT
# makes the objects alone, which a program links whole: main, and each
# part that gives what another part leaves to its program (the session
# leaves the standard streams and the whole years' days), so that the
# order of the link never matters.
function(project_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROFILED;OBJECT;MODULE" "" "SOURCES;USES;LIBRARIES")
  set(kind STATIC)
  if(arg_OBJECT)
    set(kind OBJECT)
  elseif(arg_MODULE)
    set(kind MODULE)
  endif()
  set(flavours plain)
  if(arg_PROFILED AND calendar_profiled)
    list(APPEND flavours profiled)
  endif()
  foreach(flavour IN LISTS flavours)
    set(suffix "")
    if(flavour STREQUAL "profiled")
      set(suffix ${project_profiled_suffix})
    endif()
    list(TRANSFORM arg_USES APPEND "${suffix}" OUTPUT_VARIABLE uses)
    # A library is built where a program links it: a build without the
    # tests (a package's, say) makes only what the programs need.
    set(exclude EXCLUDE_FROM_ALL)
    if(kind STREQUAL "MODULE")
      set(exclude "")  # loaded, not linked: nothing would pull it in
    endif()
    add_library(${name}${suffix} ${kind} ${exclude} ${arg_SOURCES})
    target_include_directories(${name}${suffix} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}${suffix} PUBLIC ${uses} ${arg_LIBRARIES})
    project_settings(${name}${suffix} ${flavour})
  endforeach()
endfunction()

# project_executable(<name> [PROFILED] [SOURCES <file>...] [USES <part>...]
#   [LIBRARIES <library>...])
# A program of the sources, linked to the parts it USES (in its flavour:
# profiled with PROFILED, else plain) and to other LIBRARIES.
function(project_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROFILED" "" "SOURCES;USES;LIBRARIES")
  set(flavour plain)
  set(suffix "")
  if(arg_PROFILED AND calendar_profiled)
    set(flavour profiled)
    set(suffix ${project_profiled_suffix})
  endif()
  list(TRANSFORM arg_USES APPEND "${suffix}" OUTPUT_VARIABLE uses)
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${uses} ${arg_LIBRARIES})
  project_settings(${name} ${flavour})
endfunction()

# Stops configure where target, of the given flavour, links a part of
# another flavour: a profiled program whose part lacks gprof's hooks would
# not show that part's calls, and one of each flavour in a program would
# define everything twice. Every part is checked so, which covers what a
# program links through its parts.
function(project_check_flavour target flavour)
  get_property(links TARGET ${target} PROPERTY LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(NOT TARGET ${link})
      continue()
    endif()
    get_property(link_flavour TARGET ${link} PROPERTY project_flavour)
    if(link_flavour AND NOT link_flavour STREQUAL flavour)
      message(FATAL_ERROR "${target} is built ${flavour} but links ${link}, which is built "
        "${link_flavour}: link the ${flavour} flavour of the part (USES, not LIBRARIES)")
    endif()
  endforeach()
endfunction()

# Stops configure if a library or program of the project's own folders
# (not GoogleTest's, which a cross build compiles) was made without the
# project's settings, or links a part of another flavour.
function(project_check_targets directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_property(type TARGET ${target} PROPERTY TYPE)
    get_property(flavour TARGET ${target} PROPERTY project_flavour)
    if(type MATCHES "LIBRARY|EXECUTABLE" AND NOT type STREQUAL "INTERFACE_LIBRARY" AND
        NOT flavour)
      message(FATAL_ERROR "${target} (${directory}) was made without project_library or "
        "project_executable, so it misses the project's settings")
    endif()
    if(flavour)
      project_check_flavour(${target} ${flavour})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${subdirectory}" NORMALIZE ours)
    if(ours)
      project_check_targets(${subdirectory})
    endif()
  endforeach()
endfunction()
