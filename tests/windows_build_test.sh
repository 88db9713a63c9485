#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows with MinGW-w64 and runs them
# under wine, in a wine prefix of its own: the bytes of every golden session
# as Windows writes them (each newline as CR LF), the native build's bytes
# on edge inputs, Ctrl-Z in the input, a full disk and a closed pipe, a
# session at a console (on a pseudo-terminal, which wine shows as one), the
# profile that the cross gprof reads, and the year-loop checks for every
# kernel this processor runs, as MinGW compiles them. Exits 77 (skipped),
# saying why, where the cross compiler or wine is missing.
# Usage: windows_build_test.sh <cmake> <source folder> <golden folder> <native calendar>
set -euo pipefail
source "$(dirname "$0")/support/cross_build.sh"
cmake_command=$1 source=$2 golden=$3 native=$4
for tool in x86_64-w64-mingw32-g++ wine; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (Debian: g++-mingw-w64-x86-64, wine): skipped"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-windows-XXXXXX")
# A wine prefix of its own, without wine's .NET and HTML engines, which the
# programs do not use and which wine would otherwise offer to install.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

build="$work/build"
cross_build "$cmake_command" "$source" "$build" "$source/cmake/x86_64-w64-mingw32.cmake"
# The linker's warnings too, which CMake does not make errors.
if grep -i "warning" "$build.log"; then
  exit 1
fi
calendar="$build/calendar/calendar.exe"
fixedcal="$build/fixedcal/fixedcal.exe"

# They need nothing but the system's own DLLs.
for program in "$calendar" "$fixedcal"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }' | sort | xargs)
  [ "$dlls" = "KERNEL32.dll msvcrt.dll" ] || { echo "$program needs: $dlls"; exit 1; }
done

wine wineboot --init >"$work/wineboot.log" 2>&1
cd "$work"  # where the profiled calendar leaves its gmon.out
win() {
  timeout 60 wine "$@"
}
# The bytes that Windows' text streams write for these: CR before each LF.
crlf() {
  sed -z 's/\n/\r\n/g' "$@"
}
fail() {
  echo "$*"
  exit 1
}

# Every golden session, its input with LF and with CR LF line ends, and
# fixedcal.
for input in "$golden"/*.in; do
  crlf "${input%.in}.out" > expected
  win "$calendar" < "$input" | cmp - expected
  crlf "$input" | win "$calendar" | cmp - expected
done
crlf "$golden/fixedcal.out" > expected
win "$fixedcal" < /dev/null | cmp - expected

# The same bytes as the native build (each LF as CR LF) and status 0 on:
# years at both 32-bit ends, months 0 and 13, a dropped line, a lone year 0
# that waits for its month, Ctrl-Z inside the input (the end, in a number
# or before one) and an input that ends mid-query.
sessions=(
  $'-2147483648 12\n2147483647 12\n-1 2\n2018 0\n2018 13\n2018 x 7\n2000 2\n0 0\n'
  $'0\n\n 7\n2018 7\n'
  $'2018 7\n2016 1\x1a0\n0 0\n'
  $'2018 7\n\x1a2016 10\n0 0\n'
  $'2018 7\n2024'
)
# What native calendar reads: the same input up to its Ctrl-Z.
for session in "${sessions[@]}"; do
  printf '%s' "${session%%$'\x1a'*}" | timeout 60 "$native" | crlf > expected
  status=0
  printf '%s' "$session" | win "$calendar" > got || status=$?
  [ "$status" = 0 ] || fail "status $status for: $session"
  cmp got expected || fail "for: $session"
done
rm -f gmon.out

# A full disk ends the program at once, even with input that never ends:
# status 1 and the system's reason, on one line.
status=0
yes "2018 7" | win "$calendar" > /dev/full 2> errors || status=$?
[ "$status" = 1 ] || fail "status $status on a full disk"
message=$(cat errors)
[[ "$message" == "calendar: write error: "?*$'\r' ]] && [ "$(wc -l < errors)" = 1 ] ||
  fail "on a full disk: $message"
# A reader that goes away ends it silently, with the status a POSIX shell
# gives a program that SIGPIPE ended.
{
  status=0
  yes "2018 7" | win "$calendar" 2> errors || status=$?
  echo "$status" > status
} | head -c 1000 > /dev/null
[ "$(cat status)" = 141 ] && [ ! -s errors ] ||
  fail "a closed pipe: status $(cat status), $(cat errors)"

# At a console: the prompt shows, in Korean, before the program waits, and
# each answer before the next wait. wine shows a program's console on the
# terminal it runs on, here a pseudo-terminal that script(1) makes, drawn
# with escape sequences and converted from the console's code page to the
# terminal's UTF-8: what shows is compared without the sequences or spaces.
shown() {
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' screen | tr -d ' \r\n'
}
shows() {
  local text
  text=$(printf '%s' "$1" | iconv -f CP949 -t UTF-8 | tr -d ' \n')
  for _ in $(seq 1 300); do
    case "$(shown)" in *"$text"*) return 0 ;; esac
    sleep 0.1
  done
  echo "the console did not show: $(printf '%s' "$1" | iconv -f CP949 -t UTF-8)"
  echo "it showed: $(shown)"
  return 1
}
prompt=$'\xb3\xe2, \xbf\xf9\xc0\xbb \xc0\xd4\xb7\xc2\xc7\xcf\xbc\xbc\xbf\xe4(\xc1\xbe\xb7\xe1\xb4\xc2 0) : '
mkfifo keys
LC_ALL=C.UTF-8 script -q -e -c "$(printf '%q ' wine "$calendar")" /dev/null < keys > screen &
console=$!
exec 3> keys
shows "$prompt"
printf '2018 7\r' >&3
shows $'2018\xb3\xe2 7\xbf\xf9'
shows "28293031$prompt"
printf '0 0\r' >&3
exec 3>&-
status=0
wait "$console" || status=$?
[ "$status" = 0 ] || fail "status $status at the console"
rm -f gmon.out

# The profile: the cross gprof names the year loop, called once per query.
# It reads each count as 64 bits where MinGW-w64's run-time writes 32 and
# 4 bytes of its own: the calls are the low 32 bits.
queries=20
for ((i = 0; i < queries; ++i)); do echo "$((300000000 + i)) 7"; done > profiled.in
echo "0 0" >> profiled.in
win "$calendar" < profiled.in > /dev/null
[ -f gmon.out ] || fail "no gmon.out"
top=$(x86_64-w64-mingw32-gprof -b -p "$calendar" gmon.out | awk '$4 ~ /^[0-9]+$/ { print $4, $7; exit }')
calls=${top%% *} name=${top#* }
[[ "$name" == whole_years_days_* ]] && ((calls % 4294967296 == queries)) ||
  fail "the profile's top entry: $top"

win "$build/tests/year_loops/year_loop_check.exe" 1
echo "Windows build under wine: the same bytes as the golden files and the native build (CR LF), at a console too; failures, the profile and the year loops as expected"
