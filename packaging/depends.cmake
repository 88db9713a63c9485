# Run by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS), once the
# programs are staged: the .deb's Depends, as dpkg-shlibdeps works it out
# from the libraries that they link. For this machine's architecture
# dpkg-shlibdeps reads the symbols file of the C library that dpkg has
# installed (libc6 (>= the newest symbol version used)); for a cross
# build, those of the cross toolchain's libraries (Debian's packages
# libc6-<architecture>-cross, libgcc-s1-<architecture>-cross), found in
# their folder. Those have a shlibs file alone, which names the version
# that they were built at (libc6's 2.36, where a symbols file would name
# the newest symbol's) and the package either as that architecture's own
# (libc6:armhf) or as the cross toolchain's (libgcc-s1-armhf-cross): on a
# system of that architecture both are its own package (libc6,
# libgcc-s1), and are so named. cpack is stopped, rather than make a .deb
# without Depends, or with a cross toolchain's package in it.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES FALSE "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER staged INCLUDE REGEX "/bin/[^/]+$")
if(NOT staged)
  message(FATAL_ERROR "No program staged in ${CPACK_TEMPORARY_DIRECTORY}, for dpkg-shlibdeps")
endif()
set(library_folders "")
foreach(folder IN LISTS calendar_cross_libraries)
  list(APPEND library_folders -l${folder})
endforeach()
# dpkg-shlibdeps reads the source package's debian/control, which it
# needs to exist, from the folder it runs in.
set(shlibdeps_folder "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${shlibdeps_folder}")
file(WRITE "${shlibdeps_folder}/debian/control" "")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${calendar_debian_architecture}
    dpkg-shlibdeps -O ${library_folders} ${staged}
  WORKING_DIRECTORY "${shlibdeps_folder}" RESULT_VARIABLE status
  OUTPUT_VARIABLE substitution ERROR_VARIABLE warnings OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${substitution}")
string(REPLACE ":${calendar_debian_architecture}" "" depends "${depends}")
string(REGEX REPLACE "-${calendar_debian_architecture}-cross( |,|$)" "\\1" depends "${depends}")
if(NOT status EQUAL 0 OR NOT substitution MATCHES "^shlibs:Depends=." OR depends MATCHES "-cross|:")
  message(FATAL_ERROR "dpkg-shlibdeps gave no Depends for ${calendar_debian_architecture} "
    "(status ${status}): ${substitution}\n${warnings}")
endif()
message(STATUS "Depends: ${depends}, from dpkg-shlibdeps")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
