#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs both installed
# programs against the golden files.
# Usage: install_test.sh <cmake> <build folder> <golden folder>
set -euo pipefail
cmake_command=$1 build=$2 golden=$3
prefix=$(mktemp -d "${TMPDIR:-/tmp}/calendar-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

"$cmake_command" --install "$build" --prefix "$prefix" >/dev/null
for file in bin/calendar bin/fixedcal share/man/man1/calendar.1 share/man/man1/fixedcal.1; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done

# Run from the prefix, where the profiled calendar leaves its gmon.out.
cd "$prefix"
timeout 20 bin/calendar < "$golden/july-2018.in" | cmp - "$golden/july-2018.out"
timeout 20 bin/fixedcal < /dev/null | cmp - "$golden/fixedcal.out"

# The manual pages render without warnings where man is installed.
if command -v man >/dev/null; then
  for page in share/man/man1/*.1; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
  done
fi
echo "installed and ran both programs from $prefix"
