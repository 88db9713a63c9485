# The hardening that distributions give their packages, for the shipped
# programs: checked buffer functions (_FORTIFY_SOURCE), stack protector
# and stack-clash protection, control-flow protection, read-only
# relocations bound at start-up, and a position-independent executable.
# Each is used where the toolchain takes it, as probed here with warnings
# as errors (a flag that a target does not support is often only warned
# about), and only where the packager's own flags (CXXFLAGS, LDFLAGS) say
# nothing of its kind: theirs win.
option(CALENDAR_HARDENING "Build the programs with the hardening flags of distribution packages" ON)

include(CheckCXXSourceCompiles)
include(CheckPIESupported)
include(CMakePushCheckState)

set(project_hardening_compile "")
set(project_hardening_link "")
set(project_hardening_pie OFF)
# Whether calendar has a call that _FORTIFY_SOURCE checks, for the install
# test: see below.
set(project_fortify_checks_calendar OFF)

# Whether the toolchain compiles and links source with these flags (on the
# compile and link lines), compile-only options and link options, without a
# warning, linked as the programs are (with link-time optimization and
# --as-needed where they are: a run-time library that only the optimized
# code calls would otherwise be left out); the answer goes in result.
function(project_probe result flags compile_only_options link_options source)
  set(lto "")
  if(project_ipo_supported)
    set(lto -flto)
  endif()
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "-Werror ${lto} ${flags}")
  # Passed as "definitions", which reach the compile line alone.
  separate_arguments(CMAKE_REQUIRED_DEFINITIONS UNIX_COMMAND "${compile_only_options}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${lto} ${link_options})
  if(project_links_as_needed)
    list(APPEND CMAKE_REQUIRED_LINK_OPTIONS "LINKER:--as-needed")
  endif()
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("${source}" ${result})
  cmake_pop_check_state()
endfunction()

# A program with what the flags act on: local arrays (the stack protector's
# canary, and its run-time support, which some targets lack) and a frame
# larger than a page (stack-clash probes).
set(project_plain_program "#include <cstring>
int main(int argc, char** argv)
{
    char small[16];
    char large[1 << 16];
    std::strncpy(small, argv[0], sizeof small);
    std::memset(large, argc, sizeof large);
    return small[argc & 15] + large[(argc << 12) & 0xffff];
}")
# Adds to the compile flags the first of the candidates that the toolchain
# takes, unless the packager's compile flags match pattern (theirs are of
# its kind). The probe links without the flag, as the programs' link does:
# the run-time support must come with the libraries that every program
# links (the C library's), not in a library of its own that the programs
# would need beside them (MinGW's stack protector is in libssp-0.dll).
macro(project_harden_with_first pattern)
  if(NOT packager_compile_flags MATCHES "${pattern}")
    foreach(flag ${ARGN})
      string(MAKE_C_IDENTIFIER "project_flag${flag}" probe)
      project_probe(${probe} "" "${flag}" "" "${project_plain_program}")
      if(${probe})
        list(APPEND project_hardening_compile ${flag})
        break()
      endif()
    endforeach()
  endif()
endmacro()

# Adds "-z option" to the link, where the linker takes it, unless the
# packager's link flags match pattern.
macro(project_link_hardened_with pattern option)
  if(NOT packager_link_flags MATCHES "${pattern}")
    project_probe(project_link_${option} "" "" "LINKER:-z,${option}" "${project_plain_program}")
    if(project_link_${option})
      list(APPEND project_hardening_link "LINKER:-z,${option}")
    endif()
  endif()
endmacro()

string(JOIN " " packager_compile_flags ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE})
string(JOIN " " packager_link_flags ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_RELEASE})

if(CALENDAR_HARDENING)
  # Level 3 where the C library has it, else 2: the level that the library
  # takes is the one its headers report. It needs optimization, so a Debug
  # build goes without.
  if(NOT packager_compile_flags MATCHES "_FORTIFY_SOURCE")
    foreach(level 3 2)
      project_probe(project_fortify_${level} "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level}" "" ""
        "#include <cstdio>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < ${level}
#error
#endif
int main() { return 0; }")
      if(project_fortify_${level})
        list(APPEND project_hardening_compile
          "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${level}>")
        break()
      endif()
    endforeach()
    # Of calendar's calls, glibc checks only the formatted print of its
    # messages, and that only for a compiler with __builtin_va_arg_pack
    # (clang 14 has none): elsewhere the build is fortified, but has no
    # checked call for hardening-check to find.
    if(project_fortify_3 OR project_fortify_2)
      project_probe(project_va_arg_pack "" "" "" "int sum(int count, ...);
extern inline __attribute__((always_inline, gnu_inline)) int forward(int count, ...)
{
    return sum(count, __builtin_va_arg_pack());
}
int main() { return 0; }")
      set(project_fortify_checks_calendar ${project_va_arg_pack})
    endif()
  endif()

  # Control-flow protection is -fcf-protection on x86 and
  # -mbranch-protection on Arm: the first that the target takes.
  project_harden_with_first("stack-protector" -fstack-protector-strong)
  project_harden_with_first("stack-clash-protection" -fstack-clash-protection)
  project_harden_with_first("cf-protection|branch-protection"
    -fcf-protection -mbranch-protection=standard)

  # Relocations made read-only after start-up, and bound then (not lazily):
  # "-z norelro" and "-z lazy" are the packager's word on them too.
  project_link_hardened_with("relro" relro)
  project_link_hardened_with("(^|[ ,])(now|lazy)($|[ ,])" now)

  if(NOT "${packager_compile_flags} ${packager_link_flags}" MATCHES "pie|PIE|pic|PIC")
    check_pie_supported(OUTPUT_VARIABLE project_pie_error LANGUAGES CXX)
    set(project_hardening_pie ${CMAKE_CXX_LINK_PIE_SUPPORTED})
  endif()
endif()

function(project_harden target)
  target_compile_options(${target} PRIVATE ${project_hardening_compile})
  target_link_options(${target} PRIVATE ${project_hardening_link})
  if(project_hardening_pie)
    get_property(type TARGET ${target} PROPERTY TYPE)
    if(type MATCHES "STATIC_LIBRARY|OBJECT_LIBRARY")
      # Compiled as the programs that link it are: code for an executable
      # that may load anywhere, which costs less than a shared library's.
      target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    else()
      set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
endfunction()
