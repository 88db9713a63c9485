# What the release (packaging/release.cmake) and each target's package
# build (cmake/package_build.cmake, packaging/) share: the release's date,
# the names of the packages, and the tools that making them
# needs, each missing one named with its Debian package before anything
# is built.
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

# project_release_epoch(<variable>): the release's date, in seconds: the
# environment's SOURCE_DATE_EPOCH where it is set (the release passes its
# own to each package build, and a copy of the sources without their
# history is built so), else the commit's date, which git tells. Where git
# is missing, it is noted with the other missing programs (after
# project_gather_missing()), and the date is 0 until configure stops.
function(project_release_epoch variable)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${variable} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  project_require_program(git)
  project_is_missing(missing git)
  if(missing)
    set(${variable} 0 PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${program_git} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE git_status
    OUTPUT_VARIABLE epoch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT git_status EQUAL 0)
    message(FATAL_ERROR "A release is dated by its commit: build it from a git checkout, "
      "or set SOURCE_DATE_EPOCH")
  endif()
  set(${variable} ${epoch} PARENT_SCOPE)
endfunction()

# project_linux_packages(<prefix> <GNU type> <processor>): for a Linux
# target, sets <prefix>_architecture (Debian's name for it, as
# dpkg-architecture maps the compiler's GNU type), <prefix>_deb and
# <prefix>_tarball (the names of its package files; the tarball is named
# by the processor, as `uname -m` says it there).
function(project_linux_packages prefix gnu_type processor)
  project_require_program(dpkg-architecture)
  project_is_missing(missing dpkg-architecture)
  if(missing)
    return()
  endif()
  execute_process(COMMAND dpkg-architecture -t ${gnu_type} -q DEB_HOST_ARCH
    OUTPUT_VARIABLE ARCH ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${prefix}_architecture ${ARCH} PARENT_SCOPE)
  set(${prefix}_deb calendar-ko_${PROJECT_VERSION}-1_${ARCH}.deb PARENT_SCOPE)
  set(${prefix}_tarball calendar-${PROJECT_VERSION}-linux-${processor}.tar.gz PARENT_SCOPE)
endfunction()

# The Windows zip's name, without its .zip.
set(project_windows_zip calendar-${PROJECT_VERSION}-windows-x86_64)
# The record of what built a release's packages.
set(project_build_record calendar-${PROJECT_VERSION}-build-record.txt)

# project_require_package_tools(): stops configure, naming the Debian
# package to install, where a tool that packing for Linux needs is
# missing: fakeroot (every archive's owner is root), gzip (the manual
# pages), dpkg-shlibdeps (the .deb's Depends, without which there is no
# .deb), dpkg-architecture (Debian's names for the targets) and
# dpkg-query (the packages that the build record names).
function(project_require_package_tools)
  foreach(tool fakeroot gzip dpkg-shlibdeps dpkg-architecture dpkg-query)
    project_require_program(${tool})
  endforeach()
endfunction()
