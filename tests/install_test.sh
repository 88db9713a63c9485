#!/usr/bin/env bash
# What `cmake --install` puts in place, and how the build made it: one
# behaviour a run, in a work folder that the first fills for the others.
#   <work> install <cmake> <build folder> <golden folder> <sanitized: yes or no>
#     installs the build through DESTDIR (as a package build does) into
#     <work>/root/usr: both programs answer as the golden files say, their
#     pages name them and each other, and, unless sanitized, each program
#     needs the C library alone (the C++ library and its kin would cost a
#     third more memory at start-up)
#   <work> readme_install <source folder> <golden folder>
#     the README's install command, as the README writes it, run in the
#     source folder with HOME in the work folder: the installed tree in
#     HOME is whole, and its programs answer
#   <work> manual_pages
#     man renders both installed pages without a warning
#   <work> compile_flags <cmake> <C++ compiler> <build folder> <hardened: 1 or 0>
#     each of the programs' sources compiled once, and every compile line of them
#     treats warnings as errors, as every preset asks; where hardened, it
#     carries the highest fortify level that the compiler and its C
#     library offer and -fcf-protection where the compiler takes it (whose
#     marks then start the installed calendar's main), each asked of the
#     compiler apart from the build's own probes: what hardening-check
#     cannot tell from the program (PIE it can: hardening_check)
#   <work> hardening_check <a call of calendar's is fortified: 1 or 0>
#     hardening-check (Debian: devscripts) finds each protection that this
#     system can give a program in the installed calendar
set -euo pipefail
source "$(dirname "$0")/support/check.sh"
source "$(dirname "$0")/support/installed.sh"
work=$1 behaviour=$2
shift 2
mkdir -p "$work"
root="$work/root/usr"

install() {
  local cmake_command=$1 build=$2 golden=$3 sanitized=$4
  rm -rf "$work/root"
  DESTDIR="$work/root" "$cmake_command" --install "$build" --prefix /usr >/dev/null
  check_installed "$root" calendar fixedcal "$golden"
  if [ "$sanitized" = no ]; then
    for program in calendar fixedcal; do
      needed=$(readelf -d "$root/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
      [[ "$needed" == libc.so.* ]] || fail "$program needs: $needed"
    done
  fi
  echo "installed both programs; they answer, and their pages name them"
}

readme_install() {
  local source=$1 golden=$2 command
  command=$(grep -o '`cmake --install [^`]*`' "$source/README.md" | head -n 1 | tr -d '`')
  [ -n "$command" ] || fail "the README shows no cmake --install command"
  rm -rf "$work/home"
  mkdir -p "$work/home"
  (cd "$source" && HOME="$work/home" sh -c "$command") > /dev/null ||
    fail "the README's \`$command\` failed"
  check_installed "$work/home/.local" calendar fixedcal "$golden"
  echo "the README's \`$command\` installs both programs, which answer, and their pages"
}

manual_pages() {
  for page in "$root"/share/man/man1/*.1; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
  echo "both pages render without a warning"
}

compile_flags() {
  local cmake_command=$1 compiler=$2 build=$3 hardened=$4
  local fortify_level=none cf_protection=no
  if [ "$hardened" = 1 ]; then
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
  fi

  program_sources_once "$cmake_command" "$build"
  # Each compile line of the programs' sources.
  lines=$(program_compile_lines "$cmake_command" "$build")
  while read -r line; do
    grep -q -- ' -Werror\( \|$\)' <<< "$line" || fail "warnings are not errors: $line"
    level=$(grep -o -- '-D_FORTIFY_SOURCE=[0-9]*' <<< "$line" | tail -n 1 || true)
    [ "$fortify_level" = none ] || [ "$level" = "-D_FORTIFY_SOURCE=$fortify_level" ] ||
      fail "not at fortify level $fortify_level: $line"
    [ "$cf_protection" = no ] || grep -q -- ' -fcf-protection' <<< "$line" ||
      fail "no -fcf-protection: $line"
  done <<< "$lines"
  if [ "$cf_protection" = yes ]; then
    first=$(objdump -d --disassemble=main "$root/bin/calendar" | grep -A1 '<main>:' | tail -n 1)
    grep -q endbr64 <<< "$first" || fail "main starts without endbr64: $first"
  fi
  echo "the programs' compile lines: warnings as errors; fortify level $fortify_level," \
    "-fcf-protection: $cf_protection"
}

# Of hardening-check's lines, those not checked need what this system may
# not give: stack-clash probes appear only in a frame larger than a page,
# which calendar has none of; control-flow protection is marked only where
# the C library's start files carry it too (Debian 12's do not: hence the
# look at main in compile_flags); and a checked call is there only where
# the compiler lets the C library check calendar's formatted print (see
# cmake/hardening.cmake).
hardening_check() {
  local fortified=$1
  check_hardened "$root/bin/calendar" "$fortified"
}

"$behaviour" "$@"
