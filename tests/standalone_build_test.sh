#!/usr/bin/env bash
# Configures and builds the project in a throwaway folder as a machine
# without GoogleTest and Google Benchmark would: the configure must say what
# is missing, both programs must build, and calendar must answer.
# Usage: standalone_build_test.sh <cmake> <C++ compiler> <source folder> <golden folder>
set -euo pipefail
cmake_command=$1 compiler=$2 source=$3 golden=$4
build=$(mktemp -d "${TMPDIR:-/tmp}/calendar-standalone-XXXXXX")
trap 'rm -rf "$build"' EXIT

if ! "$cmake_command" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  exit 1
fi
for package in libgtest-dev libbenchmark-dev; do
  grep -q "$package" "$build/configure.log" || { echo "configure does not name $package"; exit 1; }
done

"$cmake_command" --build "$build" --parallel 2 >/dev/null
for program in calendar/calendar fixedcal/fixedcal; do
  [ -x "$build/$program" ] || { echo "not built: $program"; exit 1; }
done
for part in tests/unit_tests tests/program_tests bench; do
  [ ! -e "$build/$part" ] || { echo "configured without its package: $part"; exit 1; }
done

# Run in the build folder, where the profiled calendar leaves its gmon.out.
cd "$build"
timeout 20 calendar/calendar < "$golden/july-2018.in" | cmp - "$golden/july-2018.out"
timeout 20 fixedcal/fixedcal < /dev/null | cmp - "$golden/fixedcal.out"
echo "built and ran both programs without the test libraries in $build"
