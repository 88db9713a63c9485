#!/usr/bin/env bash
# What `cmake --install` puts in place, and how hardened it is: one
# behaviour a run, in a work folder that the first two fill for the others.
#   install <work> <cmake> <build folder> <golden folder> <sanitized: yes or no>
#     installs the build through DESTDIR (as a package build does) into
#     <work>/root/usr: both programs answer as the golden files say, their
#     pages name them, and, unless sanitized, each needs the C library
#     alone (the C++ library and its kin would cost a third more memory at
#     start-up)
#   renamed <work> <cmake> <C++ compiler> <source folder> <golden folder>
#     configures and builds a throwaway copy with PROGRAM_PREFIX and
#     PROGRAM_SUFFIX, and without profiling, and installs it into
#     <work>/prefixed: the programs and pages take the names they give
#   flags <work> <C++ compiler> <build folder>
#     the compile lines of the programs' sources carry the highest fortify
#     level that the compiler and its C library offer, and -fcf-protection
#     where the compiler takes it, whose marks then start the installed
#     calendar's main (asked of the compiler apart from the build's probes)
#   hardening_check <work> <a call of calendar's is fortified: 1 or 0>
#     hardening-check (Debian: devscripts) finds each protection that this
#     system can give a program in both installed calendars, profiled and
#     not
set -euo pipefail
behaviour=$1 work=$2
shift 2
mkdir -p "$work"

fail() {
  echo "$*"
  exit 1
}

# check_install <root> <calendar's name> <fixedcal's name> <golden folder>:
# the files are there, the programs answer, the pages name the programs as
# installed and render without warnings.
check_install() {
  local root=$1 calendar=$2 fixedcal=$3 golden=$4
  for file in "bin/$calendar" "bin/$fixedcal" "share/man/man1/$calendar.1" \
    "share/man/man1/$fixedcal.1" share/doc/calendar/LICENSE; do
    [ -f "$root/$file" ] || fail "not installed: $file"
  done
  # Run from the root, where the profiled calendar leaves its gmon.out.
  (
    cd "$root"
    timeout 20 "bin/$calendar" < "$golden/july-2018.in" | cmp - "$golden/july-2018.out"
    timeout 20 "bin/$fixedcal" < /dev/null | cmp - "$golden/fixedcal.out"
  )
  local upper
  for page in "$calendar" "$fixedcal"; do
    upper=$(tr '[:lower:]' '[:upper:]' <<< "$page")
    grep -q "^\.TH $upper 1 " "$root/share/man/man1/$page.1" &&
      grep -A1 '^\.SH NAME' "$root/share/man/man1/$page.1" | grep -q "^$page \\\\- " ||
      fail "$page.1 does not name $page"
  done
  grep -q "^\.BR $fixedcal (1)," "$root/share/man/man1/$calendar.1" &&
    grep -q "^\.BR $calendar (1)," "$root/share/man/man1/$fixedcal.1" ||
    fail "the pages do not refer to each other as installed"
  if command -v man >/dev/null; then
    for page in "$root"/share/man/man1/*.1; do
      warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "$page: $warnings"
    done
  else
    echo "man is not installed (Debian: man-db): the pages are not rendered"
  fi
}

install() {
  local cmake_command=$1 build=$2 golden=$3 sanitized=$4
  rm -rf "$work/root"
  DESTDIR="$work/root" "$cmake_command" --install "$build" --prefix /usr >/dev/null
  check_install "$work/root/usr" calendar fixedcal "$golden"
  if [ "$sanitized" = no ]; then
    for program in calendar fixedcal; do
      needed=$(readelf -d "$work/root/usr/bin/$program" |
        sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
      [[ "$needed" == libc.so.* ]] || fail "$program needs: $needed"
    done
  fi
  echo "installed both programs; they answer, and their pages name them"
}

# Without profiling, whose start file would supply the stack protector's
# run-time call whether or not calendar's own code has any.
renamed() {
  local cmake_command=$1 compiler=$2 source=$3 golden=$4
  local build="$work/renamed-build"
  rm -rf "$build" "$work/prefixed"
  if ! "$cmake_command" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$compiler" -DBUILD_TESTING=OFF -DCALENDAR_PROFILING=OFF \
    -DPROGRAM_PREFIX=k -DPROGRAM_SUFFIX=-949 >"$work/configure.log" 2>&1 ||
    ! "$cmake_command" --build "$build" --parallel 2 >"$work/build.log" 2>&1; then
    cat "$work/configure.log" "$work/build.log" 2>/dev/null
    exit 1
  fi
  "$cmake_command" --install "$build" --prefix "$work/prefixed" >/dev/null
  check_install "$work/prefixed" kcalendar-949 kfixedcal-949 "$golden"
  [ ! -e "$work/prefixed/bin/calendar" ] && [ ! -e "$work/prefixed/share/man/man1/calendar.1" ] ||
    fail "installed under the plain names too"
  echo "installed both programs with a prefix and a suffix, under those names alone"
}

flags() {
  local compiler=$1 build=$2
  local fortify_level=none cf_protection=no
  for level in 3 2; do
    if printf '#include <cstdio>\n#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < %s\n#error\n#endif\n' \
      "$level" | "$compiler" -x c++ -std=c++20 -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE="$level" \
      -fsyntax-only - 2>/dev/null; then
      fortify_level=$level
      break
    fi
  done
  if "$compiler" -fcf-protection -Werror -x c++ -c -o /dev/null - <<< 'int main() {}' 2>/dev/null; then
    cf_protection=yes
  fi

  # Each compile line of the programs' sources, in every flavour, as the
  # build recorded them.
  local commands="$build/compile_commands.json"
  if [ ! -f "$commands" ]; then
    echo "no $commands (CMAKE_EXPORT_COMPILE_COMMANDS is off): the compile lines are not checked"
    exit 77
  fi
  lines=$(grep -E -o '"command": "[^"]*/(arith|calendar|fixedcal)/[^"/]*\.cpp"' "$commands" || true)
  [ -n "$lines" ] || fail "no compile line of the programs' sources in $commands"
  while read -r line; do
    level=$(grep -o -- '-D_FORTIFY_SOURCE=[0-9]*' <<< "$line" | tail -n 1)
    [ "$fortify_level" = none ] || [ "$level" = "-D_FORTIFY_SOURCE=$fortify_level" ] ||
      fail "not at fortify level $fortify_level: $line"
    [ "$cf_protection" = no ] || grep -q -- ' -fcf-protection' <<< "$line" ||
      fail "no -fcf-protection: $line"
  done <<< "$lines"
  if [ "$cf_protection" = yes ]; then
    first=$(objdump -d --disassemble=main "$work/root/usr/bin/calendar" | grep -A1 '<main>:' |
      tail -n 1)
    grep -q endbr64 <<< "$first" || fail "main starts without endbr64: $first"
  fi
  echo "the programs' compile lines: fortify level $fortify_level, -fcf-protection: $cf_protection"
}

# Of hardening-check's lines, those not checked need what this system may
# not give: stack-clash probes appear only in a frame larger than a page,
# which calendar has none of; control-flow protection is marked only where
# the C library's start files carry it too (Debian 12's do not: hence the
# look at main in the flags test); and a checked call is there only where
# the compiler lets the C library check calendar's formatted print (see
# cmake/hardening.cmake).
hardening_check() {
  local fortified=$1
  local lines=("Position Independent Executable" "Stack protected" "Read-only relocations"
    "Immediate binding")
  [ "$fortified" = 0 ] || lines+=("Fortify Source functions")
  for program in "$work/root/usr/bin/calendar" "$work/prefixed/bin/kcalendar-949"; do
    report=$(hardening-check "$program" || true)  # fails on any "no"
    for line in "${lines[@]}"; do
      grep -q "^ $line: yes" <<< "$report" || fail "$report"
    done
  done
  echo "hardening-check: ${lines[*]}: yes, profiled and not"
}

"$behaviour" "$@"
