# What `cmake --install` puts where: both programs in bin/, their manual
# pages in share/man/man1/, the licence with the documentation.
#
# PROGRAM_PREFIX and PROGRAM_SUFFIX rename both programs and their pages,
# as configure's --program-prefix and --program-suffix do: a distribution
# that already ships a program called calendar (Debian does, at
# /usr/bin/calendar) can install this one beside it under another name.
set(PROGRAM_PREFIX "" CACHE STRING "Put before the installed programs' and manual pages' names")
set(PROGRAM_SUFFIX "" CACHE STRING "Put after the installed programs' and manual pages' names")
set(calendar_name "${PROGRAM_PREFIX}calendar${PROGRAM_SUFFIX}")
set(fixedcal_name "${PROGRAM_PREFIX}fixedcal${PROGRAM_SUFFIX}")

# Builds target (calendar or fixedcal) under its installed name, and
# installs it with its manual page, <target>.1.in in the current folder,
# whose @calendar_name@ and @fixedcal_name@ (and @page_title@, the name in
# capitals) become the installed names.
function(project_install_program target)
  set(name ${${target}_name})
  set_property(TARGET ${target} PROPERTY OUTPUT_NAME ${name})
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  string(TOUPPER "${name}" page_title)
  configure_file(${target}.1.in ${name}.1 @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
