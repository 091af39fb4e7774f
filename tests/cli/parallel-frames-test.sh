#!/usr/bin/env bash
# The GNU parallel recipe of the README, run locally with two jobs over
# uneven chunks: every frame must equal the one-process --sequence run byte
# for byte (nt comes from the whole range, not the chunk).
# Usage: parallel-frames-test.sh RENDERER SOURCE_DIR
set -euo pipefail
renderer="$1"
source_dir="$2"
command -v parallel >/dev/null || { echo "GNU parallel is missing (scripts/install-deps.sh installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > anim.txt <<'SCRIPT'
return nx * 255, ny * 255 * nt, (seqIndex * 37) % 256
SCRIPT
mkdir whole chunks
"$renderer" anim.txt --width 32 --height 24 --min 3 --max 14 --sequence -o whole/frame0000.png
bash "$source_dir/scripts/frame-chunks.sh" 3 14 4 \
  | parallel -j2 --halt now,fail=1 "$renderer" anim.txt --width 32 --height 24 --min 3 --max 14 --frames {} \
      -o chunks/frame0000.png
for i in $(seq 3 13); do
  name=$(printf "frame%04d.png" "$i")
  cmp "whole/$name" "chunks/$name" || { echo "$name differs from the single run"; exit 1; }
done
# Exactly the sequence: nothing before min, nothing at max.
[ "$(ls chunks | wc -l)" -eq 11 ] || { echo "chunks wrote $(ls chunks | wc -l) files, not 11"; ls chunks; exit 1; }
# The frames really differ along the sequence (else the check proves little).
! cmp -s whole/frame0003.png whole/frame0013.png || { echo "frames do not change with the index"; exit 1; }
echo "parallel recipe matches the single run"
