# Run by cpack once it has packed (CPACK_POST_BUILD_SCRIPTS), before the
# sums: a .deb is an ar archive of three members (debian-binary,
# control.tar.gz, data.tar.gz), each with a mode that cpack takes from its
# own temporary files, and so from the builder's umask. Each is set to
# rw-r--r--, as dpkg-deb writes them, in place: the mode is a field of
# 8 characters, 40 bytes into each member's 60-byte header.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ "${package}" bytes HEX)
  string(LENGTH "${bytes}" hex_length)
  math(EXPR size "${hex_length} / 2")
  set(header 8)  # past "!<arch>\n"
  while(header LESS size)
    math(EXPR size_field "2 * (${header} + 48)")
    string(SUBSTRING "${bytes}" ${size_field} 20 size_hex)
    # The member's size, in decimal digits padded with spaces.
    string(REGEX REPLACE "(..)" "\\1;" size_digits "${size_hex}")
    set(member_size 0)
    foreach(digit IN LISTS size_digits)
      if(digit MATCHES "^3[0-9]$")
        string(SUBSTRING "${digit}" 1 1 value)
        math(EXPR member_size "${member_size} * 10 + ${value}")
      endif()
    endforeach()
    math(EXPR mode_at "${header} + 40")
    execute_process(COMMAND sh -c "printf '100644  ' | dd of='${package}' bs=1 seek=${mode_at} conv=notrunc status=none"
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
