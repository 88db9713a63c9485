#!/usr/bin/env bash
# Configures and builds calendar in a throwaway folder with a compiler that
# refuses -pg, as clang on macOS does: configure must succeed and say in one
# line that calendar is built without profiling, and calendar must answer
# without leaving a profile behind.
# Usage: no_profiling_build_test.sh <cmake> <C++ compiler> <source folder> <golden folder>
set -euo pipefail
cmake_command=$1 compiler=$2 source=$3 golden=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-no-pg-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The real compiler, but for -pg.
cat > "$work/c++" <<WRAPPER
#!/bin/sh
for argument in "\$@"; do
  if [ "\$argument" = -pg ]; then
    echo "c++: error: the -pg option is not supported" >&2
    exit 1
  fi
done
exec '${compiler//\'/\'\\\'\'}' "\$@"
WRAPPER
chmod +x "$work/c++"

build="$work/build"
if ! "$cmake_command" -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER="$work/c++" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  exit 1
fi
message="calendar is built without gprof profiling"
if [ "$(grep -c "$message" "$work/configure.log")" -ne 1 ]; then
  cat "$work/configure.log"
  echo "configure does not say once: $message"
  exit 1
fi

"$cmake_command" --build "$build" --target calendar --parallel 2 >/dev/null
cd "$work"
timeout 20 "$build/calendar/calendar" < "$golden/july-2018.in" | cmp - "$golden/july-2018.out"
[ ! -e gmon.out ] || { echo "calendar wrote a profile: built with -pg after all"; exit 1; }
echo "configured, built and ran calendar without profiling"
