# Every target of the project is made by project_library or
# project_executable, which give it the project's settings in one place:
# warnings, optimization and hardening, and gprof's hooks where calendar
# is profiled. project_check_targets, at the end of the top-level file,
# stops configure if a target was made some other way.
#
# Each source is compiled once. calendar's parts (PROFILED) are compiled
# with gprof's hooks, and each program that links them, the tests too,
# links those same objects: a program is profiled by how it is linked
# (PROFILED: calendar, and the benchmark's yardsticks built like it); the
# others link what the hooks call, doing nothing (cmake/profiling.cmake).

function(project_settings target)
  project_warnings(${target})
  project_optimize(${target})
  project_harden(${target})
  set_property(TARGET ${target} PROPERTY project_made ON)
endfunction()

# project_library(<name> [PROFILED] [OBJECT|MODULE] SOURCES <file>...
#   [USES <part>...] [LIBRARIES <library>...])
# A static library of the sources, whose folder holds its headers, linked
# to the parts it USES (made by project_library) and to other LIBRARIES.
# PROFILED compiles it with gprof's hooks, where calendar is profiled.
# MODULE makes a loadable module instead; OBJECT makes the objects alone,
# which a program links whole: main, and each part that gives what
# another part leaves to its program (the session leaves the standard
# streams and the whole years' days), so that the order of the link
# never matters.
function(project_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROFILED;OBJECT;MODULE" "" "SOURCES;USES;LIBRARIES")
  set(kind STATIC)
  # A library is built where a program links it: a build without the
  # tests (a package's, say) makes only what the programs need.
  set(exclude EXCLUDE_FROM_ALL)
  if(arg_OBJECT)
    set(kind OBJECT)
  elseif(arg_MODULE)
    set(kind MODULE)
    set(exclude "")  # loaded, not linked: nothing would pull it in
  endif()
  add_library(${name} ${kind} ${exclude} ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_USES} ${arg_LIBRARIES})
  project_settings(${name})
  if(arg_PROFILED)
    project_profiled_compile(${name})
  endif()
endfunction()

# project_executable(<name> [PROFILED] [SOURCES <file>...] [USES <part>...]
#   [LIBRARIES <library>...])
# A program of the sources, linked to the parts it USES and to other
# LIBRARIES; PROFILED links it profiled (its own sources compiled with the
# hooks too), else it links what the parts' hooks call.
function(project_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PROFILED" "" "SOURCES;USES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_USES} ${arg_LIBRARIES})
  project_settings(${name})
  if(arg_PROFILED)
    project_profiled_link(${name})
  else()
    project_unprofiled_link(${name})
  endif()
endfunction()

# Stops configure if a library or program of the project's own folders
# (not GoogleTest's, which a cross build compiles) was made without the
# project's settings.
function(project_check_targets directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_property(type TARGET ${target} PROPERTY TYPE)
    get_property(made TARGET ${target} PROPERTY project_made)
    if(type MATCHES "LIBRARY|EXECUTABLE" AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT made)
      message(FATAL_ERROR "${target} (${directory}) was made without project_library or "
        "project_executable, so it misses the project's settings")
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
