#!/usr/bin/env bash
# The test of a guard that must fire: the command must end with the given
# status, and its output (standard output and error together) hold a line
# that each pattern (an extended regular expression) matches, whatever
# ends the line (LF, or a Windows program's CR LF). A pattern over the
# output alone would pass a guard that says so and exits 0.
#   expect_failure.sh <status> <pattern>... -- <command>...
set -uo pipefail
expected=$1
shift
patterns=()
while (($#)) && [ "$1" != -- ]; do
  patterns+=("$1")
  shift
done
shift
output=$("$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" != "$expected" ]; then
  echo "expect_failure: status $status, where the guard must end with $expected"
  exit 1
fi
# Lines as the patterns see them: a Windows program's end in CR LF.
lines=${output//$'\r'/}
for pattern in "${patterns[@]}"; do
  if ! grep -q -E -- "$pattern" <<< "$lines"; then
    echo "expect_failure: no line matches: $pattern"
    exit 1
  fi
done
echo "expect_failure: status $status, and each pattern matched"
