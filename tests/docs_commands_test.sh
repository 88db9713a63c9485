#!/usr/bin/env bash
# Every ctest command that the docs show selects some test, as the file
# writes it (what a reader copies): each code span, or line of fenced
# code, of the given Markdown files that runs "ctest --preset", from
# "ctest" to its end, run in the source folder with -N added, must list at
# least one test. The presets' build folders must be configured.
#   docs_commands_test.sh <ctest> <source folder> <Markdown file>...
#   docs_commands_test.sh <ctest> <source folder> refuses <stand-in Markdown file>
# refuses passes where the check fails on the stand-in, with status 1 and
# the command that selects nothing named.
set -uo pipefail
source "$(dirname "$0")/support/check.sh"
ctest_command=$1 source=$2
shift 2

# commands_of <file>: its ctest commands, one a line.
commands_of() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { if (match($0, /ctest --preset.*/)) print substr($0, RSTART, RLENGTH); next }
    {
      line = $0
      while (match(line, /`[^`]*`/)) {
        span = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, RSTART + RLENGTH)
        if (match(span, /ctest --preset.*/)) print substr(span, RSTART, RLENGTH)
      }
    }' "$1"
}

# selects <file>...: 0 where each command of each file selects a test,
# else 1, naming those that select none.
selects() {
  local doc command listed count status=0 checked=0
  for doc in "$@"; do
    while read -r command; do
      checked=$((checked + 1))
      # As a shell splits what the reader pastes.
      listed=$(cd "$source" && eval "set -- ${command#ctest }" && "$ctest_command" "$@" -N 2>&1)
      count=$(sed -n 's/^Total Tests: //p' <<< "$listed")
      if [ "${count:-0}" -eq 0 ]; then
        echo "$doc: \`$command\` selects no test: $(tail -n 1 <<< "$listed")"
        status=1
      fi
    done < <(commands_of "$doc")
  done
  [ "$checked" -gt 0 ] || { echo "no ctest command in $*"; return 1; }
  [ "$status" -ne 0 ] || echo "each of the $checked ctest commands of $* selects some test"
  return "$status"
}

if [ "${1:-}" = refuses ]; then
  output=$(selects "$2")
  status=$?
  printf '%s\n' "$output"
  [ "$status" -eq 1 ] && grep -q "selects no test" <<< "$output" ||
    fail "the check did not refuse the stand-in (status $status)"
  echo "the check refuses a command that selects no test"
else
  selects "$@"
fi
