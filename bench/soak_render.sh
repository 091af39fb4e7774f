#!/usr/bin/env bash
# Soak run of the headless renderer: a long sequence in which every frame
# reads its own base images and its own table, with more distinct base images
# than the image cache has slots (128). Checks that every frame is written
# with the right pixels and that peak memory stays within what the cache may
# hold; prints frames per second and the memory figures.
#
# Usage, from the repository root: bench/soak_render.sh [RENDERER]
#   RENDERER           default build/tintlathe-render
#   SOAK_FRAMES        frames to render (default 1000; at least 128)
#   SOAK_SIZE          width and height of the frames and base images (default 256)
#   SOAK_CHECK_MEMORY  0 skips the memory bound (sanitizer builds hold freed memory)
#   SOAK_MALLOC        "default" measures with the allocator's own settings (see below)
set -euo pipefail

renderer="${1:-build/tintlathe-render}"
frames="${SOAK_FRAMES:-1000}"
size="${SOAK_SIZE:-256}"
check_memory="${SOAK_CHECK_MEMORY:-1}"
slots=128

fail()
{
  echo "soak_render: FAILED: $*" >&2
  exit 1
}

[ -x "$renderer" ] || fail "no renderer at $renderer"
[ -x /usr/bin/time ] || fail "/usr/bin/time (GNU time) is needed for the peak memory"
command -v identify >/dev/null || fail "ImageMagick's identify is needed to check the frames"
# Frame k reads base images k and k + 1: frames + 1 distinct files.
[ "$frames" -ge "$slots" ] || fail "SOAK_FRAMES must be at least $slots, so that the files outnumber the cache's slots"
last=$((frames - 1))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/base" "$work/table" "$work/out" "$work/one"

# Base image k: red and green vary over the image and with k, so no two files
# are alike (green carries k / 256); blue is the table value of frame k.
cat > "$work/base.lua" <<'LUA'
local k = seqIndex
return (x * 3 + y * 5 + k * 7) % 256, (x * 5 + y * 11 + math.floor(k / 256) * 41) % 256, (k * 29 + 3) % 256
LUA

# Frame k: red and green of base image k (slot A) and the table value of
# table k as blue, so frame k must equal base image k pixel for pixel. Slot B
# is base image k + 1: its red is checked against what that file holds, and
# any difference shows in blue.
cat > "$work/soak.lua" <<'LUA'
local r, g = C.GetRGB(0, x, y, 0)
local nextRed = C.GetRGB(1, x, y, 0)
local want = (x * 3 + y * 5 + (seqIndex + 1) * 7) % 256
return r, g, C.GetTableValue(0.5) + nextRed - want
LUA

echo "soak_render: $frames frames of ${size}x${size}, $((frames + 1)) base images, $frames tables"

"$renderer" "$work/base.lua" --sequence --min 0 --max $((frames + 1)) --width "$size" --height "$size" \
  --image-a None --image-b None --table None -o "$work/base/base0000.png" \
  || fail "making the base images"
awk -v n="$frames" -v dir="$work/table" 'BEGIN {
  for (k = 0; k < n; k++) {
    file = sprintf("%s/table%04d.txt", dir, k)
    t = (k * 29 + 3) % 256
    printf "0 %d\n1 %d\n", t, t > file
    close(file)
  }
}'

# The base images are made by the program under test, so check two pixels of
# each against the formula before trusting them as the reference.
probe='%[fx:int(255*p{0,0}.r+0.5)] %[fx:int(255*p{0,0}.g+0.5)] %[fx:int(255*p{0,0}.b+0.5)]'
probe="$probe %[fx:int(255*p{$((size - 1)),$((size - 1))}.r+0.5)] %[fx:int(255*p{$((size - 1)),$((size - 1))}.g+0.5)]\n"
base_files=()
for k in $(seq 0 "$frames"); do base_files+=("$work/base/$(printf 'base%04d.png' "$k")"); done
identify -format "$probe" "${base_files[@]}" > "$work/base-probes.txt"
awk -v n="$frames" -v m="$((size - 1))" 'BEGIN {
  for (k = 0; k <= n; k++)
    printf "%d %d %d %d %d\n", (k * 7) % 256, (int(k / 256) * 41) % 256, (k * 29 + 3) % 256,
           (m * 8 + k * 7) % 256, (m * 16 + int(k / 256) * 41) % 256
}' > "$work/base-expected.txt"
cmp -s "$work/base-probes.txt" "$work/base-expected.txt" || fail "the base images are not what the formula says"
identify -format '%#\n' "${base_files[@]}" > "$work/base-signatures.txt"
[ "$(sort -u "$work/base-signatures.txt" | wc -l)" -eq $((frames + 1)) ] || fail "two base images are alike"

# glibc keeps freed heap blocks resident, and once one image-sized block has
# been freed it serves the next ones from the heap: the holes left between
# the cache's 128 long-lived images then count as resident though nobody
# holds them, a few images' worth that differs from run to run. Giving
# image-sized blocks mappings of their own makes the peak count live memory.
if [ "${SOAK_MALLOC:-}" != "default" ]; then
  export MALLOC_MMAP_THRESHOLD_=65536
fi

render()
{
  local max="$1" output="$2" timing="$3"
  /usr/bin/time -v -o "$timing" "$renderer" "$work/soak.lua" --sequence --min 0 --max "$max" \
    --width "$size" --height "$size" --image-a "$work/base/base0000.png" --image-b "$work/base/base0001.png" \
    --table "$work/table/table0000.txt" -o "$output"
}

peak_kb()
{
  sed -n 's/.*Maximum resident set size (kbytes): *//p' "$1"
}

render 1 "$work/one/out0000.png" "$work/time-one.txt" 2> "$work/errors-one.txt" \
  || fail "the one-frame run: $(cat "$work/errors-one.txt")"
baseline_kb=$(peak_kb "$work/time-one.txt")

start=$(date +%s%N)
render "$frames" "$work/out/out0000.png" "$work/time-soak.txt" 2> "$work/errors.txt" \
  || fail "the renderer stopped: $(cat "$work/errors.txt")"
end=$(date +%s%N)
peak_soak_kb=$(peak_kb "$work/time-soak.txt")
[ ! -s "$work/errors.txt" ] || fail "the renderer complained: $(head -n 5 "$work/errors.txt")"

# Every frame, nothing else (no temporary file left behind), and each frame
# equal in every pixel to its base image.
(cd "$work/out" && ls) | LC_ALL=C sort > "$work/written.txt"
out_files=()
for k in $(seq 0 "$last"); do out_files+=("$(printf 'out%04d.png' "$k")"); done
printf '%s\n' "${out_files[@]}" | LC_ALL=C sort > "$work/wanted.txt"
if ! cmp -s "$work/written.txt" "$work/wanted.txt"; then
  missing=$(LC_ALL=C comm -13 "$work/written.txt" "$work/wanted.txt" | wc -l)
  extra=$(LC_ALL=C comm -23 "$work/written.txt" "$work/wanted.txt" | wc -l)
  fail "$missing frames missing (first: $(LC_ALL=C comm -13 "$work/written.txt" "$work/wanted.txt" | head -n 1)), $extra unexpected files"
fi
(cd "$work/out" && identify -format '%#\n' "${out_files[@]}") > "$work/out-signatures.txt"
head -n "$frames" "$work/base-signatures.txt" > "$work/want-signatures.txt"
wrong=$(paste -d ' ' "$work/out-signatures.txt" "$work/want-signatures.txt" | awk '$1 != $2 { print NR - 1 }')
if [ -n "$wrong" ]; then
  fail "$(echo "$wrong" | wc -l) frames differ from their base image, first at index $(echo "$wrong" | head -n 1)"
fi

image_kb=$((size * size * 3 / 1024))
cache_kb=$((slots * size * size * 3 / 1024))
bound_kb=$((baseline_kb + cache_kb + image_kb))
elapsed_ms=$(((end - start) / 1000000))
echo "frames written and correct: $frames of $frames"
echo "time: $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s," \
     "$(awk -v f="$frames" -v ms="$elapsed_ms" 'BEGIN { printf "%.1f", f * 1000 / ms }') frames/s"
echo "peak RSS: $peak_soak_kb KiB (one frame: $baseline_kb KiB)"
echo "bound: $bound_kb KiB = one frame $baseline_kb + cache $slots x $((size * size * 3)) B ($cache_kb KiB)" \
     "+ output image $image_kb KiB${MALLOC_MMAP_THRESHOLD_:+ (image-sized blocks mapped apart)}"
if [ "$check_memory" = "0" ]; then
  echo "memory bound not checked (SOAK_CHECK_MEMORY=0)"
elif [ "$peak_soak_kb" -gt "$bound_kb" ]; then
  fail "peak RSS $peak_soak_kb KiB exceeds the bound $bound_kb KiB by $((peak_soak_kb - bound_kb)) KiB"
else
  echo "peak within the bound ($((bound_kb - peak_soak_kb)) KiB to spare)"
fi
echo "soak_render: passed"
