#!/usr/bin/env bash
# run-fuzzer.sh <fuzzer> <seconds> <work-dir> <seed-corpus-dir>
# Runs one libFuzzer target for a bounded time on a copy of its seed corpus.
set -euo pipefail
fuzzer=$1 seconds=$2 work=$3 seeds=$4
rm -rf "$work"; mkdir -p "$work/corpus"
if [ -d "$seeds" ]; then cp -r "$seeds/." "$work/corpus/"; fi
cd "$work"
# A fixed seed: the suite runs the same inputs each time, so a run passes or fails for the code, not the
# draw; a longer search is a run of the fuzzer by hand without it.
exec "$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus
