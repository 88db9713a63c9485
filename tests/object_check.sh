#!/usr/bin/env bash
# The check of an object that a flag on its file builds for a newer
# processor: it must define nothing but its entry point, since any other
# definition it makes visible (an inline function left out of line, which
# is weak) the linker may keep for the callers built for older ones.
#   object_check.sh <nm> entry_alone <entry> <object>...
#   object_check.sh <nm> refuses <entry> <stand-in object>
# entry_alone passes where each object defines <entry>, and no other
# symbol outside itself; refuses passes where entry_alone fails on the
# stand-in, with status 1 and the symbol it should not define named.
set -uo pipefail
nm=$1 mode=$2 entry=$3
shift 3

# entry_alone <object>...: 0 where each defines the entry alone, else 1,
# naming what it defines besides.
entry_alone() {
  local object defined status=0
  (($#)) || { echo "no object to check"; return 1; }
  for object in "$@"; do
    defined=$("$nm" --defined-only --extern-only --format=posix "$object" | awk '{ print $1 }') ||
      { echo "$nm could not read $object"; return 1; }
    if [ "$defined" != "$entry" ]; then
      echo "$object defines, where it should define $entry alone:"
      sed 's/^/  /' <<< "$defined"
      status=1
    fi
  done
  [ "$status" -ne 0 ] || echo "each object defines $entry alone: $*"
  return "$status"
}

case $mode in
  entry_alone) entry_alone "$@" ;;
  refuses)
    output=$(entry_alone "$@")
    status=$?
    printf '%s\n' "$output"
    if [ "$status" -ne 1 ] || ! grep -q "^  _Z12leap_days_ofi$" <<< "$output"; then
      echo "the check did not refuse the stand-in (status $status, its copy not named)"
      exit 1
    fi
    echo "the check refuses the stand-in, naming its copy of an inline function"
    ;;
  *) echo "no mode $mode"; exit 2 ;;
esac
