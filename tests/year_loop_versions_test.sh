#!/usr/bin/env bash
# calendar's year loop has a kernel for each level of x86-64 processor, and
# each query picks the one the processor runs; this machine would only ever
# run its widest. Here calendar runs on two processors more: valgrind's,
# which has AVX2 but not AVX-512 (the AVX2 kernel), and qemu's "qemu64",
# which has neither (the SSE2 kernel). Each must write the same bytes as
# calendar does natively. Exits 77 (skipped) for a sanitized build, which
# neither tool can run, or when neither tool is installed.
# Usage: year_loop_versions_test.sh <calendar> <sanitized: yes or no>
set -euo pipefail
calendar=$1 sanitized=$2
if [ "$sanitized" = yes ]; then
  echo "sanitized build: skipped"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-versions-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"  # where the profiled calendar leaves its gmon.out

# Leap and common years, centuries, negative years, both sides of the 32-bit
# day count, ranges that end in every part of a kernel's vectors and turns,
# and the largest year.
for year in 1 2 4 17 33 65 100 129 257 400 513 1900 2000 2018 2024 9999 123456 \
  5879611 -1 -400; do
  for month in 1 2 3 12; do
    echo "$year $month"
  done
done > queries
printf '%s\n' "2147483647 12" "0 0" >> queries

# The profiled calendar's timer ticks are slow to arrive under valgrind and
# qemu, and one may land after the profiler has stopped and put back the
# signal's old action: make that action "ignore" rather than "terminate".
trap '' PROF

timeout 60 "$calendar" < queries > native
ran=()
if command -v valgrind >/dev/null; then
  timeout 300 valgrind -q --error-exitcode=2 "$calendar" < queries > avx2
  cmp native avx2
  ran+=("AVX2 (valgrind)")
fi
if command -v qemu-x86_64 >/dev/null; then
  timeout 300 qemu-x86_64 -cpu qemu64 "$calendar" < queries > sse2
  cmp native sse2
  ran+=("SSE2 (qemu64)")
fi
if ((${#ran[@]} == 0)); then
  echo "neither valgrind nor qemu-x86_64 is installed: skipped"
  exit 77
fi
echo "same bytes from the versions for: ${ran[*]}"
