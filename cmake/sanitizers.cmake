# Sanitizers for every target, as the sanitize and fuzz presets ask, named
# as -fsanitize= lists them: "address,undefined" (ON means that), and for
# the fuzz preset also "fuzzer-no-link", libFuzzer's coverage, which the
# fuzz target then links with the fuzzer itself. The first report ends
# the program, and the tests with it. Links take the same flags: under
# link-time optimization the link generates code, and a program links the
# sanitizers' run-time.
set(CALENDAR_SANITIZE "" CACHE STRING
  "Build everything with these sanitizers (-fsanitize=...), e.g. address,undefined")
if(CALENDAR_SANITIZE)
  set(project_sanitizers ${CALENDAR_SANITIZE})
  if(project_sanitizers STREQUAL "ON")
    set(project_sanitizers address,undefined)
  endif()
  set(sanitizer_flags -fsanitize=${project_sanitizers} -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${sanitizer_flags})
  add_link_options(${sanitizer_flags})
endif()
