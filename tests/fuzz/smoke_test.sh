#!/usr/bin/env bash
# A short run of calendar_fuzz from the inputs that the tests hold (which
# write_seeds writes) and the kept corpus: sessions from a fixed seed, so every run tries the same inputs, as many as CALENDAR_FUZZ_SMOKE_RUNS
# (2,000,000) or as fit in CALENDAR_FUZZ_SMOKE_SECONDS (240), which keeps a
# busy machine's run within its test's time. Any difference from the model,
# crash, leak or timeout fails it, with the input shown; it says how far it
# got, and what the run adds to the corpus is thrown away.
# Usage: smoke_test.sh <calendar_fuzz> <corpus folder> <write_seeds> <golden folder>
set -euo pipefail
fuzz=$1 corpus=$2 write_seeds=$3 golden=$4
runs=${CALENDAR_FUZZ_SMOKE_RUNS:-2000000}
seconds=${CALENDAR_FUZZ_SMOKE_SECONDS:-240}
work=$(mktemp -d "${TMPDIR:-/tmp}/calendar-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
"$write_seeds" "$work/seeds" "$golden"
if ! "$fuzz" -runs="$runs" -max_total_time="$seconds" -seed=1 -timeout=10 \
  -artifact_prefix="$work/" "$work/new" "$work/seeds" "$corpus" > "$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
# libFuzzer's last word: "Done <runs> runs in <seconds> second(s)".
done_line=$(grep '^Done ' "$work/log" || true)
[ -n "$done_line" ] || { cat "$work/log"; echo "no run count in libFuzzer's log"; exit 1; }
echo "$done_line (at most $runs runs or $seconds s)"
