#!/usr/bin/env bash
# Time and peak memory of exporting an animation with the renderer: the same
# frames as an animated GIF, an MP4, a WebM and, for comparison, a numbered
# PNG sequence. Best of RUNS wall times; peak resident memory of the renderer
# and its children: the larger of the renderer's and ffmpeg's (GNU time).
#
# Usage, from the repository root: bench/animation_export.sh [RENDERER]
#   FRAMES  frames (default 48)   SIZE  width and height (default 256)
#   RUNS    runs per case (default 3)
set -euo pipefail

renderer="${1:-build/tintlathe-render}"
frames="${FRAMES:-48}"
size="${SIZE:-256}"
runs="${RUNS:-3}"
[ -x "$renderer" ] || { echo "no renderer at $renderer" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time (GNU time) is needed" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Far more than 256 colours per frame, moving with nt: the palette and the
# dithering have real work to do.
cat > "$work/script.txt" <<'LUA'
local a = math.atan2(ny - 0.5, nx - 0.5) + 2 * math.pi * nt
local r = math.sqrt((nx - 0.5) ^ 2 + (ny - 0.5) ^ 2)
return 128 + 127 * math.cos(a), 128 + 127 * math.cos(a - 2.094 + r * 6), 255 * r
LUA
common=(--min 0 --max "$frames" --width "$size" --height "$size" --image-a None --image-b None --table None)

# The renderer's peak, and the largest child's (ffmpeg), in MiB.
measure()
{
  local best="" peak=0 child=0
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"; mkdir "$work/out"
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$work/time.txt" "$renderer" "$work/script.txt" "${common[@]}" "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    local seconds
    seconds=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best=$seconds; fi
    local kib
    kib=$(tail -n1 "$work/time.txt")
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  local bytes
  bytes=$(du -sb "$work/out" | cut -f1)
  printf '%-22s %6.2f s  %5d MiB peak  %8d KiB\n' "$label" "$best" $((peak / 1024)) $((bytes / 1024))
}

echo "$frames frames of ${size}x$size, best of $runs:"
label="PNG sequence" measure --sequence -o "$work/out/f0000.png"
label="animated GIF" measure --animation "$work/out/a.gif"
label="MP4 (H.264)" measure --animation "$work/out/a.mp4"
label="WebM (VP9)" measure --animation "$work/out/a.webm"
