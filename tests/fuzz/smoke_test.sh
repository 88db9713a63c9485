#!/usr/bin/env bash
# A short run of calendar_fuzz from the kept corpus: a fixed number of
# sessions from a fixed seed, so every run tries the same inputs. Any
# difference from the model, crash, leak or timeout fails it, with the
# input shown; what the run adds to the corpus is thrown away.
# Usage: smoke_test.sh <calendar_fuzz> <corpus folder>
set -euo pipefail
fuzz=$1 corpus=$2
runs=${CALENDAR_FUZZ_SMOKE_RUNS:-2000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
if ! "$fuzz" -runs="$runs" -seed=1 -timeout=10 -artifact_prefix="$work/" \
  "$work/new" "$corpus" > "$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
tail -n 3 "$work/log"
