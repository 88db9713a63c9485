#!/usr/bin/env bash
# calendar's year loop has a version for each level of x86-64 processor,
# and calendar runs the widest one that the processor allows; this machine
# would only ever run its own. Here calendar runs on the processors that
# separate the choices: qemu's "qemu64" (SSE2 only) and "SandyBridge" (AVX
# but not AVX2) take the SSE2 version, qemu's "Haswell" and valgrind's
# (AVX2 but not AVX-512) the AVX2 version. Each must write the same bytes
# as calendar does natively, and where calendar is profiled, gprof must
# show that version, and no other, called once per query that sums years.
# The year-loop checks run on each processor too, for every version it
# allows (every 97th aligned chunk): an instruction that a processor lacks,
# anywhere in its versions' code or in what they share with the others,
# stops them. Exits 77 (skipped) for a sanitized build, which neither tool
# can run, or when neither tool is installed.
# Usage: year_loop_versions_test.sh <calendar> <year_loop_check> <sanitized: yes or no>
#   <profiled: yes or no>
set -euo pipefail
calendar=$1 checks=$2 sanitized=$3 profiled=$4
if [ "$sanitized" = yes ]; then
  echo "sanitized build: skipped"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-versions-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"  # where the profiled calendar leaves its gmon.out

# Leap and common years, centuries, negative years, both sides of the 32-bit
# day count, ranges that end in every part of a version's rows and turns,
# and the largest year.
for year in 1 2 4 17 33 65 100 129 257 400 513 1900 2000 2018 2024 9999 123456 \
  5879611 -1 -400; do
  for month in 1 2 3 12; do
    echo "$year $month"
  done
done > queries
printf '%s\n' "2147483647 12" "0 0" >> queries
# Every query of a year above 1 runs the year loop once.
loop_calls=$(awk '$1 > 1' queries | wc -l)

# The profiled calendar's timer ticks are slow to arrive under valgrind and
# qemu, and one may land after the profiler has stopped and put back the
# signal's old action: make that action "ignore" rather than "terminate".
trap '' PROF

# Whether the last run's profile shows the year loop version $1, and no other,
# called $loop_calls times.
ran_loop() {
  [ "$profiled" = yes ] || return 0
  local loops
  # The flat profile's calls (fourth field) and name, up to its "(".
  loops=$(gprof -b -p "$calendar" gmon.out |
    awk 'match($0, /whole_years_days_[a-z0-9]+/) { print $4, substr($0, RSTART, RLENGTH) }')
  rm -f gmon.out
  if [ "$loops" != "$loop_calls whole_years_days_$1" ]; then
    echo "expected whole_years_days_$1 called $loop_calls times; the profile shows: ${loops:-none}"
    return 1
  fi
}

timeout 60 "$calendar" < queries > native
rm -f gmon.out
ran=()
# run <label> <version> <command...>: runs calendar under the command and
# checks its bytes and its version, then the year-loop checks.
run() {
  local label=$1 version=$2
  shift 2
  timeout 300 "$@" "$calendar" < queries > "$label.out" 2> "$label.err" ||
    { cat "$label.err"; echo "$label: calendar failed"; return 1; }
  cmp native "$label.out"
  ran_loop "$version" || { echo "under $label"; return 1; }
  timeout 300 "$@" "$checks" 97 > "$label.checks" 2>&1 ||
    { cat "$label.checks"; echo "$label: the year-loop checks failed"; return 1; }
  ran+=("$label: $version; checks of $(sed -n 's/^year loops: //p' "$label.checks")")
}

if [ "$profiled" = yes ] && ! command -v gprof >/dev/null; then
  echo "gprof is not installed (Debian: binutils): the versions that ran are not checked"
  profiled=no
fi
if command -v valgrind >/dev/null; then
  run valgrind avx2 valgrind -q --error-exitcode=2
fi
if command -v qemu-x86_64 >/dev/null; then
  run qemu64 sse2 qemu-x86_64 -cpu qemu64
  run SandyBridge sse2 qemu-x86_64 -cpu SandyBridge
  run Haswell avx2 qemu-x86_64 -cpu Haswell
fi
if ((${#ran[@]} == 0)); then
  echo "neither valgrind nor qemu-x86_64 is installed: skipped"
  exit 77
fi
printf 'same bytes, the version that the processor should run, and exact checks, under %s\n' \
  "${ran[@]}"
