#!/usr/bin/env bash
# A build as a packager configures it, once, in a throwaway folder, and what
# it must give: one behaviour a run, in a work folder that the first fills
# for the others. The one configure holds all that differs from a
# developer's: no build type; the packager's own flags (CXXFLAGS, with an
# optimization level and a fortify level of its own); a machine without
# GoogleTest and Google Benchmark; a compiler that compiles -pg but
# refuses to link it (as one whose C library has no gprof run-time); and
# the programs renamed, as a distribution that already has a calendar
# installs them.
#   <work> build <cmake> <generator> <C++ compiler> <source folder>
#     configures, builds (every command line in the log) and installs it
#     into <work>/prefixed
#   <work> notices <GoogleTest's Debian package> <Google Benchmark's>
#     configure names both packages, and says once that calendar is built
#     without profiling; the tests and the benchmark are left out
#   <work> flags <cmake>
#     the build type is Release; the packager's optimization and fortify
#     levels win over the project's; the programs' sources are compiled
#     -fPIE and the programs linked -pie, and without -pg
#   <work> install <golden folder>
#     the programs and pages are installed under the new names alone; the
#     programs answer, calendar leaves no profile, and each names itself
#     by its new name when its output cannot be written
#   <work> hardening_check <a call of calendar's is fortified: 1 or 0>
#     hardening-check on the renamed calendar, which has no profiling: its
#     start file would otherwise call the stack protector's run-time
#     whether or not calendar's own code is protected
set -euo pipefail
source "$(dirname "$0")/support/check.sh"
source "$(dirname "$0")/support/installed.sh"
work=$1 behaviour=$2
shift 2
build="$work/build"
prefixed="$work/prefixed"
calendar=kcalendar-949 fixedcal=kfixedcal-949
# The packager's flags: levels of their own, which must be the ones used.
packager_flags="-O1 -D_FORTIFY_SOURCE=2"

build() {
  local cmake_command=$1 generator=$2 compiler=$3 source=$4
  rm -rf "$work"
  mkdir -p "$work"
  # The real compiler, but for a link with -pg.
  cat > "$work/c++" <<WRAPPER
#!/bin/sh
linking=yes
for argument in "\$@"; do
  case "\$argument" in -c | -S | -E) linking=no ;; esac
done
for argument in "\$@"; do
  if [ "\$argument" = -pg ] && [ \$linking = yes ]; then
    echo "c++: error: cannot find gcrt1.o for -pg" >&2
    exit 1
  fi
done
exec '${compiler//\'/\'\\\'\'}' "\$@"
WRAPPER
  chmod +x "$work/c++"
  if ! CXXFLAGS="$packager_flags" "$cmake_command" -S "$source" -B "$build" -G "$generator" \
    -DCMAKE_CXX_COMPILER="$work/c++" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DPROGRAM_PREFIX=k -DPROGRAM_SUFFIX=-949 >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    fail "configure failed"
  fi
  if ! "$cmake_command" --build "$build" --parallel 2 --verbose >"$work/build.log" 2>&1; then
    tail -n 50 "$work/build.log"
    fail "the build failed"
  fi
  "$cmake_command" --install "$build" --prefix "$prefixed" >/dev/null
  echo "configured, built and installed as a packager would in $work"
}

notices() {
  local gtest_package=$1 benchmark_package=$2
  for package in "$gtest_package" "$benchmark_package"; do
    grep -q "$package" "$work/configure.log" || fail "configure does not name $package"
  done
  local message="calendar is built without gprof profiling"
  [ "$(grep -c "$message" "$work/configure.log")" = 1 ] ||
    fail "configure does not say once: $message"
  for part in tests/unit_tests tests/program_tests bench; do
    [ ! -e "$build/$part" ] || fail "configured without its package: $part"
  done
  echo "configure named $gtest_package and $benchmark_package, and said: $message"
}

flags() {
  local cmake_command=$1
  grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
    fail "the default build type is not Release: $(grep '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt")"
  lines=$(program_compile_lines "$cmake_command" "$build")
  while read -r line; do
    level=$(grep -o -- ' -O[^ ]*' <<< "$line" | tail -n 1 || true)
    [ "$level" = " -O1" ] || fail "the packager's -O1 is not the last -O: $line"
    fortify=$(grep -o -- '-D_FORTIFY_SOURCE=[0-9]*' <<< "$line" | tail -n 1 || true)
    [ "$fortify" = -D_FORTIFY_SOURCE=2 ] || fail "the packager's fortify level lost: $line"
    grep -q -- ' -fPIE' <<< "$line" || fail "not compiled -fPIE: $line"
  done <<< "$lines"
  for program in "$calendar" "$fixedcal"; do
    link=$(grep -E -- "-o ([^ ]*/)?$program( |$)" "$work/build.log" || true)
    [ -n "$link" ] || fail "no link line of $program in the build's log"
    grep -q -- ' -pie' <<< "$link" || fail "$program is not linked -pie: $link"
    ! grep -q -- ' -pg' <<< "$link" || fail "$program is linked -pg: $link"
  done
  echo "Release by default; the packager's -O1 and fortify level 2 win; -fPIE, -pie, no -pg"
}

install() {
  local golden=$1
  check_installed "$prefixed" "$calendar" "$fixedcal" "$golden"
  [ ! -e "$prefixed/bin/calendar" ] && [ ! -e "$prefixed/share/man/man1/calendar.1" ] ||
    fail "installed under the plain names too"
  [ ! -e "$prefixed/gmon.out" ] || fail "calendar wrote a profile: built with -pg after all"
  for program in "$calendar" "$fixedcal"; do
    status=0
    printf '2018 7\n0 0\n' | "$prefixed/bin/$program" > /dev/full 2> "$work/errors" || status=$?
    [ "$status" = 1 ] || fail "$program into a full disk: status $status"
    grep -q "^$program: write error: " "$work/errors" ||
      fail "$program does not name itself: $(cat "$work/errors")"
  done
  echo "installed as $calendar and $fixedcal alone; they answer, and name themselves"
}

hardening_check() {
  local fortified=$1
  check_hardened "$prefixed/bin/$calendar" "$fortified"
}

"$behaviour" "$@"
