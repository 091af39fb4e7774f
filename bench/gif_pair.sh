#!/usr/bin/env bash
# Two builds of bench/gif_bench side by side: runs them in alternating
# pairs and prints, per case, the median encode time of each, their file
# sizes, frames with their own table and worst frame error, plus the peak
# resident memory of each (GNU time, largest over the runs; the whole bench,
# so it includes decoding every frame back for the error).
# Usage, from the repository root:
#   bench/gif_pair.sh BEFORE_BENCH AFTER_BENCH [FRAMES [SIZE [PAIRS]]]
# (defaults 100 frames of 512 x 512, 5 pairs). BEFORE_BENCH is gif_bench.cpp
# built against the other tree's tintlathe_imageio.
set -euo pipefail

before="$1"; after="$2"; frames="${3:-100}"; size="${4:-512}"; pairs="${5:-5}"
for b in "$before" "$after"; do [ -x "$b" ] || { echo "no benchmark at $b" >&2; exit 1; }; done
[ -x /usr/bin/time ] || { echo "/usr/bin/time (GNU time) is needed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for i in $(seq "$pairs"); do
  for side in before after; do
    bench="$before"; [ "$side" = after ] && bench="$after"
    /usr/bin/time -f '%M' -o "$work/$side.$i.kib" "$bench" "$frames" "$size" "$work" > "$work/$side.$i.txt"
  done
done

echo "$frames frames of ${size}x$size, medians of $pairs alternating pairs:"
for side in before after; do
  peak=$(cat "$work/$side".*.kib | sort -n | tail -1)
  echo "$side (peak resident $((peak / 1024)) MiB):"
  # Lines: NAME... encode S s  file K KiB  own tables N  worst frame RMSE R
  grep -h ' encode ' "$work/$side".1.txt | sed 's/ *encode.*//' | while read -r name; do
    times=$(grep -h "^$name  *encode" "$work/$side".*.txt | sed 's/.* encode *\([0-9.]*\) s.*/\1/' | sort -g)
    count=$(echo "$times" | wc -l)
    median=$(echo "$times" | sed -n "$(((count + 1) / 2))p")
    rest=$(grep -h "^$name  *encode" "$work/$side".1.txt | sed 's/.* s  file/file/')
    printf '  %-18s encode %6.3f s (median)  %s\n' "$name" "$median" "$rest"
  done
done
