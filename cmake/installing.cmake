# What `cmake --install` puts where: both programs in bin/, their manual
# pages in share/man/man1/, the licence with the documentation. Each rule
# names its component (programs, manual, licence), from which the release
# packages take what each needs (packaging/).
#
# PROGRAM_PREFIX and PROGRAM_SUFFIX rename both programs and their pages,
# as configure's --program-prefix and --program-suffix do: a distribution
# that already ships a program called calendar (Debian does, at
# /usr/bin/calendar) can install this one beside it under another name.
set(PROGRAM_PREFIX "" CACHE STRING "Put before the installed programs' and manual pages' names")
set(PROGRAM_SUFFIX "" CACHE STRING "Put after the installed programs' and manual pages' names")
set(calendar_name "${PROGRAM_PREFIX}calendar${PROGRAM_SUFFIX}")
set(fixedcal_name "${PROGRAM_PREFIX}fixedcal${PROGRAM_SUFFIX}")
# Debian's packages carry their manual pages gzipped (by gzip -n, which
# keeps no name or time in the file).
option(CALENDAR_GZIP_MANUALS "Install the manual pages gzipped" OFF)
if(CALENDAR_GZIP_MANUALS)
  find_program(CALENDAR_GZIP gzip REQUIRED)
endif()

# Builds target (calendar or fixedcal) under its installed name, and
# installs it with its manual page, <target>.1.in in the current folder,
# whose @calendar_name@ and @fixedcal_name@ (and @page_title@, the name in
# capitals) become the installed names. A Linux package build makes its
# static twin as well (cmake/package_build.cmake).
function(project_install_program target)
  set(name ${${target}_name})
  set_property(TARGET ${target} PROPERTY OUTPUT_NAME ${name})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  if(CALENDAR_PACKAGE AND NOT WIN32)
    project_static_twin(${target})
  endif()
  string(TOUPPER "${name}" page_title)
  configure_file(${target}.1.in ${name}.1 @ONLY)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  if(CALENDAR_GZIP_MANUALS)
    add_custom_command(OUTPUT ${page}.gz COMMAND ${CALENDAR_GZIP} -9 -n -k -f ${page}
      DEPENDS ${page} VERBATIM)
    add_custom_target(${target}_manual ALL DEPENDS ${page}.gz)
    set(page ${page}.gz)
  endif()
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
endfunction()

if(WIN32)
  # For a Windows user's editor, with CR LF line ends and a name it knows.
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT licence)
else()
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT licence)
endif()
