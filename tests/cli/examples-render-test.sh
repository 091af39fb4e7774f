#!/usr/bin/env bash
# Every example script that ships (Samples/, docs/examples/, as File >
# Examples lists them) renders without a script error, and the parameter
# examples also with other values of their parameters. docs/examples/
# band-error.txt shows an error on purpose: it must report one.
# Usage: examples-render-test.sh RENDERER SOURCE_DIR
set -euo pipefail
renderer="$1"
source_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The scripts that make the sample files write them relative to the working
# folder: they write into a copy.
cp -r "$source_dir/Samples" "$work/Samples"
mkdir "$work/out"
cd "$work"

failed=0
count=0
render() {  # NAME EXPECTED_STATUS SIZE ARGS...
  local name="$1" expected="$2" size="$3"
  shift 3
  local status=0
  "$renderer" --width "$size" --height "$size" --time-limit 120 "$@" >"out/$name.log" 2>&1 || status=$?
  count=$((count + 1))
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: $name exited $status, not $expected:"
    cat "out/$name.log"
    failed=1
  fi
}

for script in "$source_dir"/Samples/*.txt "$source_dir"/docs/examples/*.txt; do
  # A table beside the scripts is data, not a script.
  grep -qv '^[-0-9eE.+[:space:]]*$' "$script" || continue
  name="$(basename "$(dirname "$script")")-$(basename "$script" .txt)"
  expected=0 size=64
  # Its error is at pixel (128, 100).
  [ "$(basename "$script")" = band-error.txt ] && expected=1 size=256
  render "$name" "$expected" "$size" -o "out/$name.png" "$script"
done

samples="$source_dir/Samples"
render color-blue 0 64 --set tint=#3080ff --set radius=0.45 --set stars=false -o out/c.png "$samples/ExampleParamColor.txt"
render point-corner 0 64 --set light=1,0 --set warmth=1 -o out/p.png "$samples/ExampleParamPoint.txt"
for pattern in waves rings checks spiral; do
  render "choice-$pattern" 0 64 --set pattern=$pattern --set colours=mono -o "out/$pattern.png" "$samples/ExampleParamChoice.txt"
done
# The choices really change the picture.
cmp -s out/waves.png out/spiral.png && { echo "FAIL: the pattern choice changes nothing"; failed=1; }

[ "$failed" -eq 0 ] || exit 1
[ "$count" -ge 20 ] || { echo "FAIL: only $count renders; were the examples found?"; exit 1; }
echo "$count example renders as expected"
