#!/usr/bin/env bash
# Cross-builds both programs for another Linux architecture with Debian's
# cross compiler, runs them under qemu-user, and compares their bytes with
# the golden files and with the native build's on edge inputs: 64-bit Arm
# (aarch64), 32-bit x86 (i686) and Arm (armhf), and big-endian IBM Z
# (s390x) all take the lanes loop, in whatever vectors the target has, and
# none of the x86-64 versions. The year-loop checks run there too, on every
# stride-th aligned chunk (all of them would take minutes under
# emulation). Exits 77 (skipped), saying why, where the cross compiler or
# qemu is missing.
# Usage: cross_build_test.sh <cmake> <source folder> <golden folder> <native calendar>
#   <Debian triplet> <qemu-user target> <stride>
set -euo pipefail
source "$(dirname "$0")/support/cross_build.sh"
cmake_command=$1 source=$2 golden=$3 native=$4 triplet=$5 qemu=qemu-$6 stride=$7
for tool in "$triplet-g++" "$qemu"; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (Debian: g++-$triplet, qemu-user): skipped"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-$triplet-XXXXXX")
trap 'rm -rf "$work"' EXIT

build="$work/build"
cross_build "$cmake_command" "$source" "$build" "$source/cmake/$triplet.cmake"
emulated() {
  timeout 240 "$qemu" -L "/usr/$triplet" "$@"
}
cd "$work"  # where the profiled calendar leaves its gmon.out

for input in "$golden"/*.in; do
  emulated "$build/calendar/calendar" < "$input" | cmp - "${input%.in}.out"
done
emulated "$build/fixedcal/fixedcal" < /dev/null | cmp - "$golden/fixedcal.out"

# Negative years, the smallest year, months outside the year, either side
# of the 32-bit day count, a dropped line, and an input that ends
# mid-query. The largest year's 2^31 years would take minutes where the
# target has no vectors (the year-loop checks cover the ranges that end
# there).
printf '%s\n' "-1 2" "-400 3" "-2147483648 12" "2018 0" "2018 13" "2018 x 7" "2000 2" \
  "5879611 7" "5879611 8" "123456789 3" "2024" > edges
timeout 60 "$native" < edges > native.out
emulated "$build/calendar/calendar" < edges > emulated.out
cmp native.out emulated.out

emulated "$build/tests/year_loops/year_loop_check" "$stride"
echo "$triplet build under $qemu: the same bytes as the golden files and the native build"
