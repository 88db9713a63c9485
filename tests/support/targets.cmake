# The targets, one list: each toolchain file of cmake/ (a Linux one, which
# includes debian-cross.cmake, or Windows') is a target, and its facts
# there (the processor, Debian's triplet, qemu-user's name) are what every
# other list must follow:
#   - CMakePresets.json: a configure preset that names the file, and a
#     workflow preset of the same name;
#   - packaging/release.cmake: its release_target line;
#   - .ci/packages: its compiler, and for Linux qemu-user's and
#     qemu-user-static's emulators;
#   - README.md's table of the release: for Linux its .deb (Debian's name
#     for the architecture, as dpkg-architecture maps the triplet) and its
#     tarball (the processor); no other row, and no two names alike.
#   cmake -D SOURCE=<source folder> -P targets.cmake
# prints each target, or what a list lacks or holds beyond the targets,
# and fails then.
cmake_minimum_required(VERSION 3.25)
set(problems "")
macro(problem text)
  list(APPEND problems "${text}")
endmacro()

file(READ ${SOURCE}/CMakePresets.json presets)
file(READ ${SOURCE}/packaging/release.cmake release)
file(STRINGS ${SOURCE}/.ci/packages packages REGEX "^[^#]")
file(READ ${SOURCE}/README.md readme)
string(REGEX MATCH "## Installing a release.*- \\*\\*The Debian" release_section "${readme}")
string(REGEX MATCHALL "calendar(-ko_|-)<version>[^`]*" readme_names "${release_section}")

# The configure presets that name a toolchain file, and the workflows.
set(preset_files "")
set(preset_names "")
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  string(JSON toolchain ERROR_VARIABLE none GET "${presets}" configurePresets ${i} toolchainFile)
  if(NOT none)
    string(REPLACE "\${sourceDir}/cmake/" "" toolchain "${toolchain}")
    list(APPEND preset_files ${toolchain})
    list(APPEND preset_names ${name})
  endif()
endforeach()
set(workflows "")
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" workflowPresets ${i} name)
  list(APPEND workflows ${name})
endforeach()

# packaged <program>: whether a line of .ci/packages names it.
function(packaged result program)
  foreach(line IN LISTS packages)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(POP_FRONT fields)
    if(program IN_LIST fields)
      set(${result} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${result} OFF PARENT_SCOPE)
endfunction()

set(expected_names calendar-ko_<version>-1_amd64.deb calendar-<version>-linux-x86_64.tar.gz)
file(GLOB toolchains RELATIVE ${SOURCE}/cmake ${SOURCE}/cmake/*.cmake)
foreach(file IN LISTS toolchains)
  file(READ ${SOURCE}/cmake/${file} text)
  set(linux OFF)
  if(text MATCHES "include\\(\\\${CMAKE_CURRENT_LIST_DIR}/debian-cross\\.cmake\\)")
    set(linux ON)
  elseif(NOT text MATCHES "set\\(CMAKE_SYSTEM_NAME Windows\\)")
    continue()
  endif()
  list(FIND preset_files ${file} at)
  if(at EQUAL -1)
    problem("${file}: no configure preset names it")
    continue()
  endif()
  list(GET preset_names ${at} preset)
  if(NOT preset IN_LIST workflows)
    problem("${file}: no workflow preset ${preset}")
  endif()
  if(NOT release MATCHES "\nrelease_target\\(${preset} TOOLCHAIN ${file}\\)\n")
    problem("${file}: no release_target(${preset} TOOLCHAIN ${file}) in packaging/release.cmake")
  endif()
  if(NOT linux)
    string(REGEX MATCH "set\\(CMAKE_CXX_COMPILER ([^)]*)\\)" _ "${text}")
    packaged(found "${CMAKE_MATCH_1}")
    if(NOT found)
      problem("${file}: no line of .ci/packages names its compiler, ${CMAKE_MATCH_1}")
    endif()
    message(STATUS "${preset}: ${file}")
    continue()
  endif()
  string(REGEX MATCH "set\\(CMAKE_SYSTEM_PROCESSOR ([^)]*)\\)" _ "${text}")
  set(processor ${CMAKE_MATCH_1})
  string(REGEX MATCH "set\\(cross_triplet ([^)]*)\\)" _ "${text}")
  set(triplet ${CMAKE_MATCH_1})
  string(REGEX MATCH "set\\(qemu_target ([^)]*)\\)" _ "${text}")
  set(qemu ${CMAKE_MATCH_1})
  foreach(program ${triplet}-g++ qemu-${qemu} qemu-${qemu}-static)
    packaged(found ${program})
    if(NOT found)
      problem("${file}: no line of .ci/packages names ${program}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-architecture -t ${triplet} -q DEB_HOST_ARCH
    OUTPUT_VARIABLE architecture ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    problem("${file}: dpkg-architecture knows no ${triplet}")
  endif()
  list(APPEND expected_names calendar-ko_<version>-1_${architecture}.deb
    calendar-<version>-linux-${processor}.tar.gz)
  message(STATUS "${preset}: ${file}, Debian's ${architecture}, the tarball's ${processor}, "
    "qemu-${qemu}")
endforeach()

# The README's table, against the targets': none missing, none more, none
# twice.
list(FILTER readme_names EXCLUDE REGEX "-windows-|-build-record")
foreach(name IN LISTS expected_names)
  if(NOT name IN_LIST readme_names)
    problem("README.md: its table of the release lacks ${name}")
  endif()
endforeach()
foreach(name IN LISTS readme_names)
  if(NOT name IN_LIST expected_names)
    problem("README.md: its table of the release names ${name}, which no target makes")
  endif()
endforeach()
set(distinct ${expected_names})
list(REMOVE_DUPLICATES distinct)
list(LENGTH distinct distinct_count)
list(LENGTH expected_names all_count)
if(NOT distinct_count EQUAL all_count)
  problem("two targets' files have one name: ${expected_names}")
endif()

if(problems)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "The targets' lists differ:\n  ${listed}")
endif()
message(STATUS "Each target is in every list")
