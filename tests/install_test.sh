#!/usr/bin/env bash
# Installs the build into a temporary prefix (through DESTDIR, as a package
# build does) and runs both installed programs against the golden files;
# then configures and builds a throwaway copy with PROGRAM_PREFIX and
# PROGRAM_SUFFIX, and without profiling, whose programs and manual pages
# must install under the names they give, and name themselves so. Where
# the build is hardened, calendar's compile lines must carry the highest
# fortify level that the compiler and C library offer, and -fcf-protection
# where the compiler takes it, whose marks must then start calendar's main;
# and where hardening-check (Debian: devscripts) is installed, both
# installed calendars must have each protection that this system can give
# a program. It says what it could not check.
# Unless the build is sanitized, the installed programs must need the C
# library alone: the C++ library and its kin would cost a third more
# memory at start-up.
# Usage: install_test.sh <cmake> <C++ compiler> <source folder> <build folder> <golden folder>
#   <hardened: 1 or 0> <a call of calendar's is fortified: 1 or 0> <sanitized: yes or no>
set -euo pipefail
cmake_command=$1 compiler=$2 source=$3 build=$4 golden=$5 hardened=$6 fortified=$7 sanitized=$8
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

# check_install <root> <calendar's name> <fixedcal's name>: the files are
# there, the programs answer, the pages name the programs as installed and
# render without warnings.
check_install() {
  local root=$1 calendar=$2 fixedcal=$3
  for file in "bin/$calendar" "bin/$fixedcal" "share/man/man1/$calendar.1" \
    "share/man/man1/$fixedcal.1" share/doc/calendar/LICENSE; do
    [ -f "$root/$file" ] || { echo "not installed: $file"; exit 1; }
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
      { echo "$page.1 does not name $page"; exit 1; }
  done
  grep -q "^\.BR $fixedcal (1)," "$root/share/man/man1/$calendar.1" &&
    grep -q "^\.BR $calendar (1)," "$root/share/man/man1/$fixedcal.1" ||
    { echo "the pages do not refer to each other as installed"; exit 1; }
  if command -v man >/dev/null; then
    for page in "$root"/share/man/man1/*.1; do
      warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
      [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
    done
  fi
}

DESTDIR="$work/root" "$cmake_command" --install "$build" --prefix /usr >/dev/null
check_install "$work/root/usr" calendar fixedcal
if [ "$sanitized" = no ]; then
  for program in calendar fixedcal; do
    needed=$(readelf -d "$work/root/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
    [[ "$needed" == libc.so.* ]] || { echo "$program needs: $needed"; exit 1; }
  done
fi

# Without profiling, whose start file would supply the stack protector's
# run-time call whether or not calendar's own code has any.
renamed="$work/renamed"
if ! "$cmake_command" -S "$source" -B "$renamed" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER="$compiler" -DBUILD_TESTING=OFF -DCALENDAR_PROFILING=OFF \
  -DPROGRAM_PREFIX=k -DPROGRAM_SUFFIX=-949 >"$work/configure.log" 2>&1 ||
  ! "$cmake_command" --build "$renamed" --parallel 2 >"$work/build.log" 2>&1; then
  cat "$work/configure.log" "$work/build.log" 2>/dev/null
  exit 1
fi
"$cmake_command" --install "$renamed" --prefix "$work/prefixed" >/dev/null
check_install "$work/prefixed" kcalendar-949 kfixedcal-949
[ ! -e "$work/prefixed/bin/calendar" ] && [ ! -e "$work/prefixed/share/man/man1/calendar.1" ] ||
  { echo "installed under the plain names too"; exit 1; }
echo "installed and ran both programs, under their own names and with a prefix and suffix"

if [ "$hardened" = 0 ]; then
  echo "hardening not checked: this build is not hardened"
  exit 0
fi

# The compiler's own answers, asked here apart from the build's probes:
# the highest fortify level that its C library gives ("none" where it has
# none), and whether it takes -fcf-protection.
fortify_level=none
for level in 3 2; do
  if printf '#include <cstdio>\n#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < %s\n#error\n#endif\n' \
    "$level" | "$compiler" -x c++ -std=c++20 -O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE="$level" \
    -fsyntax-only - 2>/dev/null; then
    fortify_level=$level
    break
  fi
done
cf_protection=no
if "$compiler" -fcf-protection -Werror -x c++ -c -o /dev/null - <<< 'int main() {}' 2>/dev/null; then
  cf_protection=yes
fi

# Each of calendar's compile lines, as the build recorded them.
commands="$build/compile_commands.json"
if [ -f "$commands" ]; then
  lines=$(grep -o '"command": "[^"]*CMakeFiles/calendar\.dir/[^"]*"' "$commands" || true)
  [ -n "$lines" ] || { echo "no compile line of calendar's in $commands"; exit 1; }
  while read -r line; do
    level=$(grep -o -- '-D_FORTIFY_SOURCE=[0-9]*' <<< "$line" | tail -n 1)
    [ "$fortify_level" = none ] || [ "$level" = "-D_FORTIFY_SOURCE=$fortify_level" ] ||
      { echo "not at fortify level $fortify_level: $line"; exit 1; }
    [ "$cf_protection" = no ] || grep -q -- ' -fcf-protection' <<< "$line" ||
      { echo "no -fcf-protection: $line"; exit 1; }
  done <<< "$lines"
  echo "compile lines: fortify level $fortify_level, -fcf-protection: $cf_protection"
else
  echo "compile lines not checked: no $commands (CMAKE_EXPORT_COMPILE_COMMANDS is off)"
fi
if [ "$cf_protection" = yes ]; then
  first=$(objdump -d --disassemble=main "$work/root/usr/bin/calendar" | grep -A1 '<main>:' | tail -n 1)
  grep -q endbr64 <<< "$first" || { echo "main starts without endbr64: $first"; exit 1; }
fi

# Of hardening-check's lines, those not checked need what this system may
# not give: stack-clash probes appear only in a frame larger than a page,
# which calendar has none of; control-flow protection is marked only where
# the C library's start files carry it too (Debian 12's do not: hence the
# look at main above); and a checked call is there only where the compiler
# lets the C library check calendar's formatted print (see
# cmake/hardening.cmake).
if ! command -v hardening-check >/dev/null; then
  echo "hardening-check is not installed (Debian: devscripts): the installed programs' protections are not checked"
  exit 0
fi
lines=("Position Independent Executable" "Stack protected" "Read-only relocations"
  "Immediate binding")
[ "$fortified" = 0 ] || lines+=("Fortify Source functions")
for program in "$work/root/usr/bin/calendar" "$work/prefixed/bin/kcalendar-949"; do
  report=$(hardening-check "$program" || true)  # fails on any "no"
  for line in "${lines[@]}"; do
    grep -q "^ $line: yes" <<< "$report" || { echo "$report"; exit 1; }
  done
done
echo "hardening-check: ${lines[*]}: yes, profiled and not"
