#!/usr/bin/env bash
# Prints the --frames chunks FIRST:END that cover MIN..MAX-1, SIZE indices
# each (the last one may be shorter), one per line, for GNU parallel or a job
# array to hand out. (tintlathe-render --task K/N splits into N chunks
# instead.) Over ssh without a shared folder, each host keeps its frames;
# rsync -a HOST:out/ out/ gathers them, and tintlathe-render --missing
# lists any that did not come back whole.
# Installed as /usr/share/tintlathe/scripts/frame-chunks.sh.
# Usage: frame-chunks.sh MIN MAX SIZE
set -euo pipefail
if [[ $# -ne 3 || ! "$1" =~ ^-?[0-9]+$ || ! "$2" =~ ^-?[0-9]+$ || ! "$3" =~ ^[0-9]+$ || "$3" -eq 0 ]]; then
  echo "usage: $0 MIN MAX SIZE  (SIZE a positive whole number)" >&2
  exit 2
fi
min=$1 max=$2 size=$3
for ((first = min; first < max; first += size)); do
  end=$((first + size))
  ((end > max)) && end=$max
  echo "$first:$end"
done
