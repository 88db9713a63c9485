# What the install tests' scripts share (sourced after check.sh): the
# installed tree's checks, for any names that the programs were installed
# under.

# check_installed <root> <calendar's name> <fixedcal's name> <golden folder>:
# the files are there, the programs answer as the golden files say, and
# the pages name the programs as installed, and each other.
check_installed() {
  local root=$1 calendar=$2 fixedcal=$3 golden=$4 upper
  for file in "bin/$calendar" "bin/$fixedcal" "share/man/man1/$calendar.1" \
    "share/man/man1/$fixedcal.1" share/doc/calendar/LICENSE; do
    [ -f "$root/$file" ] || fail "not installed: $file"
  done
  # Run from the root, where a profiled calendar leaves its gmon.out.
  (cd "$root" && timeout 20 "bin/$calendar" < "$golden/july-2018.in" > calendar.out)
  same_bytes "$root/calendar.out" "$golden/july-2018.out" "the installed $calendar"
  (cd "$root" && timeout 20 "bin/$fixedcal" < /dev/null > fixedcal.out)
  same_bytes "$root/fixedcal.out" "$golden/fixedcal.out" "the installed $fixedcal"
  for page in "$calendar" "$fixedcal"; do
    upper=$(tr '[:lower:]' '[:upper:]' <<< "$page")
    grep -q "^\.TH $upper 1 " "$root/share/man/man1/$page.1" &&
      grep -A1 '^\.SH NAME' "$root/share/man/man1/$page.1" | grep -q "^$page \\\\- " ||
      fail "$page.1 does not name $page"
  done
  grep -q "^\.BR $fixedcal (1)," "$root/share/man/man1/$calendar.1" &&
    grep -q "^\.BR $calendar (1)," "$root/share/man/man1/$fixedcal.1" ||
    fail "the pages do not refer to each other as installed"
}

# check_hardened <program> <a call of calendar's is fortified: 1 or 0>:
# hardening-check says yes to each protection that this system can give
# the program (see install_test.sh for the lines left out).
check_hardened() {
  local program=$1 fortified=$2 report
  local lines=("Position Independent Executable" "Stack protected" "Read-only relocations"
    "Immediate binding")
  [ "$fortified" = 0 ] || lines+=("Fortify Source functions")
  report=$(hardening-check "$program" || true)  # fails on any "no"
  for line in "${lines[@]}"; do
    grep -q "^ $line: yes" <<< "$report" || fail "$report"
  done
  echo "hardening-check: ${lines[*]}: yes"
}

# program_compile_lines <cmake> <build folder> [file]: the compile line of
# each of the programs' sources (arith, calendar, fixedcal) that the build
# recorded, or with "file" its source, one a line, read as JSON; fails
# where there is none, saying so on standard error (its output is the
# lines).
program_compile_lines() {
  local cmake_command=$1 build=$2 field=${3:-command} lines
  lines=$("$cmake_command" -D COMMANDS="$build/compile_commands.json" \
    -D FILES='/(arith|calendar|fixedcal)/[^/]*[.]cpp$' -D FIELD="$field" \
    -P "$(dirname "${BASH_SOURCE[0]}")/compile_lines.cmake") ||
    fail "cannot read $build/compile_commands.json" >&2
  [ -n "$lines" ] ||
    fail "no compile line of the programs' sources in $build/compile_commands.json" >&2
  printf '%s\n' "$lines"
}

# program_sources_once <cmake> <build folder>: fails where the build
# compiles one of the programs' sources more than once, naming it.
program_sources_once() {
  local twice
  twice=$(program_compile_lines "$1" "$2" file | sort | uniq -d)
  [ -z "$twice" ] || fail "sources compiled more than once: $(xargs <<< "$twice")"
}
