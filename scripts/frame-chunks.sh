#!/usr/bin/env bash
# Prints the --frames chunks FIRST:END that cover MIN..MAX-1, SIZE indices
# each (the last one may be shorter), one per line, for GNU parallel or a job
# array to hand out.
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
