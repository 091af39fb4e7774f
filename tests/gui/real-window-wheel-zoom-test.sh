#!/usr/bin/env bash
# The mouse wheel over the preview zooms about the pointer, in a real window
# under a private X server with real wheel clicks (xdotool buttons 4 and 5).
# The image's colours name their own pixel, so a screenshot tells which image
# pixel is under the pointer: it must stay the same (within a pixel) from
# 100% in to 400% and back, while the rest of the picture moves.
# Usage: real-window-wheel-zoom-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  # Red and green are x and y modulo 256, blue their multiples of 256.
  cat > "$work/root/Samples/Default.txt" <<'SCRIPT'
local bx, by = (x - x % 256) / 256, (y - y % 256) / 256
return x % 256, y % 256, bx * 16 + by
SCRIPT
  session_run
  echo "real window wheel zoom test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
# The image pixel shown at screen point ($1, $2), as "x y".
pixel_at() {
  import -window root "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    { read -r r g b; echo "$((r + 256 * (b / 16))) $((g + 256 * (b % 16)))"; }
}

launch_program
xdotool windowfocus --sync "$wid"
# A 1024 x 1024 image (the height follows the linked width): larger than the
# preview at 100%, so it scrolls both ways at every zoom tried here.
locate widthSpin
click_at $((x + 12)) $((y + h / 2))
xdotool key ctrl+a
xdotool type --delay 30 "1024"
xdotool key Tab
sleep 0.3
press F5
locate preview
px=$x
py=$y
# At 100% and scrolled to the top-left, the view shows image pixel (i, j) at
# (i, j) from its corner.
wait_for '[ "$(pixel_at $((px + 20)) $((py + 20)))" == "20 20" ]' 100 || fail "the 1024 x 1024 image never showed"

# The pointer a little off the middle; a corner point to see the zoom change.
ax=$((px + 230))
ay=$((py + 170))
cx=$((px + 20))
cy=$((py + 20))
xdotool mousemove "$ax" "$ay"
sleep 0.3
start=$(pixel_at "$ax" "$ay")
[ "$start" == "230 170" ] || fail "before the wheel the pointer is over $start"
for step in "4 200%" "4 400%" "5 200%" "5 100%"; do
  read -r button zoom <<<"$step"
  corner=$(pixel_at "$cx" "$cy")
  xdotool click "$button"
  wait_for '[ "$(pixel_at "$cx" "$cy")" != "$corner" ]' 50 || fail "wheel button $button did not zoom to $zoom"
  sleep 0.3
  read -r ix iy <<<"$(pixel_at "$ax" "$ay")"
  echo "at $zoom: image pixel ($ix, $iy) under the pointer, ($(pixel_at "$cx" "$cy" | tr ' ' ,)) at the corner"
  [ $((ix - 230)) -ge -1 ] && [ $((ix - 230)) -le 1 ] && [ $((iy - 170)) -ge -1 ] && [ $((iy - 170)) -le 1 ] ||
    fail "at $zoom the pointer is over image pixel ($ix, $iy), not (230, 170)"
done
stop_program
