# The release (cmake --workflow --preset release), included by the
# top-level file in place of the programs: every target's packages, each
# made by a package build of its own (CALENDAR_PACKAGE, packaging/) in
# this build's <target>/ folder, with the same sources, date and settings,
# and gathered in packages/; then their tests. README.md ("Installing a
# release") lists the files.
#
# Before anything is built, configure checks what each target's build and
# packing need (its compiler, the packing tools), and stops where any is
# missing, naming them all, each with its Debian package.
enable_testing()
include(${PROJECT_SOURCE_DIR}/cmake/release.cmake)
project_gather_missing()
project_release_epoch(release_epoch)
set(CALENDAR_RELEASE_EPOCH ${release_epoch} CACHE INTERNAL "The release's date, in seconds")
set(release_packages ${PROJECT_BINARY_DIR}/packages)
project_require_package_tools()
find_program(CALENDAR_FAKEROOT fakeroot)

set(test_timeout 900)
set(release_test bash ${PROJECT_SOURCE_DIR}/tests/release_test.sh)
set(golden ${PROJECT_SOURCE_DIR}/tests/golden)
set(release_files "")
set(release_debs "")
set(release_compilers "")
set(release_names "")

# release_toolchain(<file>): reads the toolchain file as a cross build
# does (which checks that its compiler is installed), and sets in the
# caller target_system, target_processor, target_compiler, target_qemu
# (qemu-user's name for the processor, on Linux) and target_emulator
# (what runs the target's dynamically linked programs here, with the
# cross toolchain's libraries).
function(release_toolchain file)
  include(${file})
  set(target_system ${CMAKE_SYSTEM_NAME} PARENT_SCOPE)
  set(target_processor ${CMAKE_SYSTEM_PROCESSOR} PARENT_SCOPE)
  set(target_compiler ${CMAKE_CXX_COMPILER} PARENT_SCOPE)
  set(target_qemu "${qemu_target}" PARENT_SCOPE)
  set(target_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}" PARENT_SCOPE)
endfunction()

# release_target(<name> [TOOLCHAIN <file in cmake/>]): the packages of a
# target (this machine's, or the toolchain's), made in <name>/ and put in
# packages/ by cpack under fakeroot, with umask 022; and their tests.
function(release_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TOOLCHAIN" "")
  set(build ${PROJECT_BINARY_DIR}/${name})
  set(configure -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    -DCALENDAR_PACKAGE=ON -DCALENDAR_PACKAGES_FOLDER=${release_packages}
    -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    -DCMAKE_EXPORT_COMPILE_COMMANDS=${CMAKE_EXPORT_COMPILE_COMMANDS})
  if(arg_TOOLCHAIN)
    set(toolchain ${PROJECT_SOURCE_DIR}/cmake/${arg_TOOLCHAIN})
    release_toolchain(${toolchain})
    list(APPEND configure --toolchain ${toolchain})
    # Without its compiler, the target is only named among what is
    # missing, and configure stops once every target is checked.
    project_is_missing(missing ${target_compiler})
    if(missing)
      return()
    endif()
  else()
    set(target_system ${CMAKE_HOST_SYSTEM_NAME})
    set(target_processor ${CMAKE_HOST_SYSTEM_PROCESSOR})
    set(target_compiler ${CMAKE_CXX_COMPILER})
    set(target_qemu "")
    set(target_emulator "")
    list(APPEND configure -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
  endif()

  project_is_missing(missing dpkg-architecture)
  if(missing)
    return()
  endif()
  if(target_system STREQUAL "Windows")
    set(zip ${project_windows_zip}.zip)
    set(files ${zip})
    project_tool_test(release/zip NEEDS unzip wine
      COMMAND ${release_test} zip ${release_packages} ${zip} ${golden})
  else()
    execute_process(COMMAND ${target_compiler} -dumpmachine OUTPUT_VARIABLE gnu_type
      OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    project_linux_packages(this ${gnu_type} ${target_processor})
    set(files ${this_deb} ${this_tarball})
    list(APPEND release_debs ${this_deb})
    # Foreign programs run under qemu-user: the .deb's, dynamically
    # linked, as the cross build's tests run them, with the cross
    # toolchain's libraries; the tarball's in a root of their own, with
    # the static emulator.
    set(static_emulator "")
    set(needs "")
    if(target_qemu)
      set(static_emulator qemu-${target_qemu}-static)
      list(GET target_emulator 0 needs)
    endif()
    project_tool_test(release/deb/${this_architecture} NEEDS dpkg-deb man ${needs}
      COMMAND ${release_test} deb ${release_packages} ${this_deb} ${golden} ${target_emulator})
    project_tool_test(release/tarball/${target_processor} NEEDS readelf file man ${static_emulator}
      COMMAND ${release_test} tarball ${release_packages} ${PROJECT_SOURCE_DIR}/README.md ${this_tarball} ${golden}
        ${static_emulator})
  endif()
  list(APPEND release_files ${files})
  set(release_files ${release_files} PARENT_SCOPE)
  set(release_files_of_${name} ${files} PARENT_SCOPE)
  set(release_debs ${release_debs} PARENT_SCOPE)
  list(APPEND release_names ${name})
  set(release_names ${release_names} PARENT_SCOPE)
  list(APPEND release_compilers ${target_compiler})
  set(release_compilers ${release_compilers} PARENT_SCOPE)

  # Each target's build runs its own make (the build's job server is not
  # passed through cmake --build).
  add_custom_target(packages_${name} ALL
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
      ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${build} ${configure}
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
      ${CMAKE_COMMAND} --build ${build} --parallel 2
    COMMAND ${CALENDAR_FAKEROOT} -- sh -c "umask 022 && exec \"$@\"" cpack
      ${CMAKE_COMMAND} -E env TZ=UTC SOURCE_DATE_EPOCH=${release_epoch}
      ${CMAKE_CPACK_COMMAND} --config ${build}/CPackConfig.cmake
    VERBATIM)
endfunction()

release_target(native)
release_target(aarch64 TOOLCHAIN aarch64-linux-gnu.cmake)
release_target(armhf TOOLCHAIN arm-linux-gnueabihf.cmake)
release_target(i686 TOOLCHAIN i686-linux-gnu.cmake)
release_target(s390x TOOLCHAIN s390x-linux-gnu.cmake)
release_target(armel TOOLCHAIN arm-linux-gnueabi.cmake)
release_target(mips64el TOOLCHAIN mips64el-linux-gnuabi64.cmake)
release_target(mipsel TOOLCHAIN mipsel-linux-gnu.cmake)
release_target(ppc64el TOOLCHAIN powerpc64le-linux-gnu.cmake)
release_target(riscv64 TOOLCHAIN riscv64-linux-gnu.cmake)
release_target(windows TOOLCHAIN x86_64-w64-mingw32.cmake)
project_stop_if_missing("The release")

# The record of what built the release (packaging/build_record.sh): the
# Debian packages, with their versions, of every target's toolchain and of
# the packing tools, beside the packages with its sum.
set(record ${project_build_record})
list(APPEND release_files ${record})
add_custom_target(build_record ALL
  COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/build_record.sh ${release_packages}/${record}
    ${CMAKE_COMMAND} ${release_compilers}
  VERBATIM)

# The tests of the release as a whole: every file there, each with its
# sum; lintian's word on every .deb; and a second release, built by
# another user elsewhere, compared byte for byte.
project_tool_test(release/files NEEDS sha256sum
  COMMAND ${release_test} files ${release_packages} ${PROJECT_SOURCE_DIR}/README.md ${release_files})
project_tool_test(release/readme_files COMMAND ${release_test} readme_files ${release_packages}
  ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_VERSION} ${release_files})
project_tool_test(release/record NEEDS dpkg-query
  COMMAND ${release_test} record ${release_packages} ${record} ${release_compilers})
project_tool_test(release/lintian NEEDS lintian
  COMMAND ${release_test} lintian ${release_packages} ${release_debs})
# The second build makes again the packages of this machine's target, of
# Windows' and of one foreign Linux target, which the release's date (the
# commit's) chooses, so that commit after commit each is taken: the other
# foreign targets' packages come by the same steps, and every target's
# again would take as long as the release's build.
set(CALENDAR_REBUILT_TARGETS "" CACHE STRING
  "The targets whose packages release/reproducible builds again (native, aarch64, ..., windows), or all; by default three")
set(rebuilt ${CALENDAR_REBUILT_TARGETS})
if(rebuilt STREQUAL "all")
  set(rebuilt ${release_names})
elseif(NOT rebuilt)
  set(foreign ${release_names})
  list(REMOVE_ITEM foreign native windows)
  list(LENGTH foreign count)
  set(chosen "")
  if(count)
    math(EXPR turn "${release_epoch} % ${count}")
    list(GET foreign ${turn} chosen)
  endif()
  set(rebuilt native ${chosen} windows)
endif()
set(rebuilt_files "")
set(rebuilt_targets "")
foreach(name IN LISTS rebuilt)
  list(APPEND rebuilt_files ${release_files_of_${name}})
  list(APPEND rebuilt_targets packages_${name})
endforeach()
list(JOIN rebuilt_targets " " rebuilt_targets)
project_tool_test(release/reproducible NEEDS diffoscope setpriv
  COMMAND ${release_test} reproducible ${release_packages} ${PROJECT_SOURCE_DIR}
    "${rebuilt_targets} build_record" ${rebuilt_files} ${project_build_record})
project_say_skipping("The release")
get_property(release_tests DIRECTORY PROPERTY TESTS)
set_tests_properties(${release_tests} PROPERTIES LABELS release)
# Each skipped test notes itself and why in one log, which CTest empties
# before the tests and reads after them, saying which were skipped: the
# last lines of the release's run (CTest's pre- and post-test commands).
set(skip_log ${PROJECT_BINARY_DIR}/Testing/skipped.log)
foreach(test IN LISTS release_tests)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    CALENDAR_SKIP_LOG=${skip_log} CALENDAR_TEST_NAME=${test})
endforeach()
list(LENGTH release_tests release_test_count)
string(CONFIGURE [=[
set(CTEST_CUSTOM_PRE_TEST "\"@CMAKE_COMMAND@\" -E rm -f \"@skip_log@\"")
set(CTEST_CUSTOM_POST_TEST "bash \"@PROJECT_SOURCE_DIR@/tests/release_test.sh\" summary \"@release_packages@\" @release_test_count@ \"@skip_log@\"")
]=] custom @ONLY)
file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake "${custom}")
