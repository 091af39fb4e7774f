#!/usr/bin/env bash
# The slider drag benchmark, one short drag on a light script: it must still
# run and print its figures (their values are not judged here).
# Usage: live-drag-bench-smoke.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
out=$(BENCH_ITER=2 "$1/bench/live_drag_bench.sh" "$2" 1 2>&1) || { echo "$out"; exit 1; }
echo "$out"
for figure in "one 512 x 512 live render takes [0-9]+ ms" "renders started [0-9]+, cancelled [0-9]+" \
              "last motion to its image -?[0-9]+ ms" "[0-9.]+ per second" "median of 1 drags"; do
  grep -Eq "$figure" <<<"$out" || { echo "no figure matching '$figure'"; exit 1; }
done
