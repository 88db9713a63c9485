#!/usr/bin/env bash
# The commands that the docs show, as each file writes them (what a reader
# copies; support/doc_commands.sh finds them), one behaviour a run:
#   <ctest> <source folder> <Markdown file>...
#     every ctest command selects some test: each code span, or line of
#     fenced code, that runs "ctest --preset", from "ctest" to its end,
#     run in the source folder with -N added, lists at least one; the
#     presets' build folders must be configured
#   <ctest> <source folder> refuses <stand-in Markdown file>
#     that check fails on the stand-in, with status 1, naming the command
#     that selects nothing
#   <ctest> <source folder> ways <Markdown file>...
#     every command has a way it is run (or a reason it is not), and each
#     is listed with it
#   <ctest> <source folder> run <build folder> <golden folder> <Markdown file>...
#     each command whose way is "here" runs, as written, by sh, in a
#     folder that holds the source folder's files and the build as
#     build/default, fed a golden session, once calendar has run there
#     (as after the README's example): status 0, and some output
#   <ctest> <source folder> workflows <Markdown file>
#     each workflow preset has its row in the file's table of workflows
#     (whose first cell shows "cmake --workflow --preset <name>", and may
#     name others like it in code spans)
#   <ctest> <source folder> refuses_ways|refuses_run|refuses_workflows ... <stand-in Markdown file>
#     those checks fail on the stand-in, with status 1, naming its command
#     without a way, and its command that fails
set -uo pipefail
source "$(dirname "$0")/support/check.sh"
source "$(dirname "$0")/support/doc_commands.sh"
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

# ways <file>...: 0 where each command of the files has a way, else 1,
# naming those without one.
ways() {
  local where command way status=0 count=0
  while IFS=$'\t' read -r where command; do
    way=$(doc_command_way "$command")
    count=$((count + 1))
    if [ -z "$way" ]; then
      echo "$where \`$command\` has no way it is run (tests/support/doc_commands.sh)"
      status=1
    else
      echo "$where ${way%%:*}: $command"
    fi
  done < <(doc_commands "$@")
  [ "$count" -gt 0 ] || { echo "no command in $*"; return 1; }
  [ "$status" -ne 0 ] || echo "each of the $count commands of the docs has a way it is run"
  return "$status"
}

# run <build folder> <golden folder> <file>...: 0 where each command of
# way "here" ends with status 0 and writes something, else 1, naming it.
run() {
  local build=$1 golden=$2 command status=0 count=0 ran
  shift 2
  work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-docs-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  local entry
  for entry in "$source"/* "$source"/.[!.]*; do
    [ -e "$entry" ] && [ "$(basename "$entry")" != build ] || continue
    ln -s "$entry" "$work/$(basename "$entry")"
  done
  mkdir "$work/build"
  ln -s "$build" "$work/build/default"
  (cd "$work" && timeout 60 build/default/calendar/calendar < "$golden/july-2018.in" > /dev/null) ||
    { echo "calendar did not run in $work"; return 1; }
  while read -r command; do
    count=$((count + 1))
    ran=0
    (cd "$work" && timeout 300 sh -c "$command") < "$golden/july-2018.in" > "$work/.out" 2> "$work/.err" ||
      ran=$?
    if [ "$ran" != 0 ] || [ ! -s "$work/.out" ]; then
      echo "\`$command\`: status $ran, $(stat -c %s "$work/.out") bytes out: $(tail -n 5 "$work/.err")"
      status=1
    else
      echo "\`$command\`: status 0, $(stat -c %s "$work/.out") bytes out"
    fi
  done < <(doc_commands_of_way here "$@")
  [ "$count" -gt 0 ] || { echo "no command to run here in $*"; return 1; }
  [ "$status" -ne 0 ] || echo "each of the $count commands to run here ran"
  return "$status"
}

# workflows <file>: 0 where each workflow preset has its row in the file,
# else 1, naming those without.
workflows() {
  local documented name names missing=() cmake_command=cmake
  [[ "$ctest_command" != */* ]] || cmake_command=$(dirname "$ctest_command")/cmake
  documented=$(grep '^| `cmake --workflow --preset ' "$1" | cut -d '|' -f 2 | grep -o '`[^`]*`' |
    tr -d '`' | sed 's/^cmake --workflow --preset //')
  names=$(cd "$source" && "$cmake_command" --workflow --list-presets | sed -n 's/^ *"\([^"]*\)".*$/\1/p')
  [ -n "$names" ] || { echo "cmake lists no workflow preset in $source"; return 1; }
  while read -r name; do
    grep -q -x -F -- "$name" <<< "$documented" || missing+=("$name")
  done <<< "$names"
  if ((${#missing[@]})); then
    echo "workflow presets without their row in $1: ${missing[*]}"
    return 1
  fi
  echo "each workflow preset has its row in $1"
}

case ${1:-} in
  ways) shift; ways "$@"; exit ;;
  workflows) shift; workflows "$@"; exit ;;
  run) shift; run "$@"; exit ;;
  refuses_ways|refuses_run|refuses_workflows)
    check=${1#refuses_}
    shift
    output=$("$check" "$@")
    status=$?
    printf '%s\n' "$output"
    case $check in
      ways) expected="has no way it is run" ;;
      run) expected=": status [1-9][0-9]*, " ;;
      workflows) expected="workflow presets without their row in .*: .*default" ;;
    esac
    [ "$status" -eq 1 ] && grep -q -- "$expected" <<< "$output" ||
      fail "the check did not refuse the stand-in (status $status)"
    echo "the check refuses the stand-in's command"
    exit 0 ;;
esac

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
