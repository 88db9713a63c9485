# AddressSanitizer and UndefinedBehaviorSanitizer for every target, as the
# sanitize preset asks: the first report ends the program, and the tests
# with it. Links take the same flags: under link-time optimization the
# link generates code, and a program links the sanitizers' run-time.
option(CALENDAR_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(CALENDAR_SANITIZE)
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
endif()
