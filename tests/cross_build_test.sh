#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Arm (aarch64), runs them under
# qemu-aarch64, and compares their bytes with the golden files and with the
# native build's on edge inputs: the other architecture takes the lanes
# loop (in NEON's byte lanes), and none of the x86-64 kernels. The year-loop
# checks run there too, on every 7th aligned chunk (all of them would take
# a minute under emulation). Exits 77 (skipped), saying why, where the
# cross compiler or qemu is missing.
# Usage: cross_build_test.sh <cmake> <source folder> <golden folder> <native calendar>
set -euo pipefail
source "$(dirname "$0")/support/cross_build.sh"
cmake_command=$1 source=$2 golden=$3 native=$4
for tool in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (Debian: g++-aarch64-linux-gnu, qemu-user): skipped"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-aarch64-XXXXXX")
trap 'rm -rf "$work"' EXIT

build="$work/build"
cross_build "$cmake_command" "$source" "$build" "$source/cmake/aarch64-linux-gnu.cmake"
arm() {
  timeout 120 qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"
}
cd "$work"  # where the profiled calendar leaves its gmon.out

for input in "$golden"/*.in; do
  arm "$build/calendar/calendar" < "$input" | cmp - "${input%.in}.out"
done
arm "$build/fixedcal/fixedcal" < /dev/null | cmp - "$golden/fixedcal.out"

# Negative years, the largest and smallest years, months outside the year,
# a dropped line, and an input that ends mid-query.
printf '%s\n' "-1 2" "-400 3" "-2147483648 12" "2147483647 12" "2018 0" "2018 13" \
  "2018 x 7" "2000 2" "5879611 8" "2024" > edges
timeout 60 "$native" < edges > native.out
arm "$build/calendar/calendar" < edges > arm.out
cmp native.out arm.out

arm "$build/tests/year_loops/year_loop_check" 7
echo "aarch64 build under qemu: the same bytes as the golden files and the native build"
