#!/usr/bin/env bash
# The pixel trace as a user reaches it, with real clicks and keys in a real
# window under a private X server:
# - a right click on the picture, then a click on "Trace Pixel (x, y)": the
#   pane opens for the very pixel under the pointer (its colours name it),
#   its first step selected and that step's line marked in the editor;
#   "First problem" selects the step that made a NaN;
# - a click on the step, then Up, Down, Left, Alt+Right and Right step
#   through it, each moving the editor's mark; Escape closes the pane;
# - F8 with the pointer over the picture traces that pixel; F8 with the
#   pointer elsewhere traces the last pixel clicked;
# - a script that never ends: the trace runs until Escape stops it, and a
#   second Escape closes the pane.
# Usage: real-window-trace-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  # Red and green are the pixel's x and y; one line per step, the third
  # making a NaN (blue counts it as 0).
  cat > "$work/root/Samples/Default.txt" <<'SCRIPT'
local r = x % 256
local g = y % 256
local b = 0 / 0
return r, g, b
SCRIPT
  session_run
  echo "the pixel trace works with real clicks and keys"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
# The image pixel shown at screen point ($1, $2), as "x y".
pixel_at() {
  import -window root "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2/p'
}
has() { grep -q "^$1 " "$MAP"; }
# Waits for the map to name step $1 selected and line $2 marked.
expect_step() {
  wait_for "has traceStep.$1 && has traceLine.$2" 50 ||
    fail "$3: not step $1 on line $2: $(grep '^trace\(Step\|Line\)' "$MAP" | tr '\n' ' ')"
}
# Waits for the pane to show the finished trace of pixel ($1, $2).
expect_trace_of() {
  wait_for "has tracePixel.$1.$2 && has traceState.done" 100 ||
    fail "$3: no finished trace of pixel ($1, $2): $(grep '^trace' "$MAP" | tr '\n' ' ')"
}

launch_program
xdotool windowfocus --sync "$wid"
locate preview
px=$x
py=$y
pw=$w
ph=$h
ax=$((px + pw / 2 - 37))
ay=$((py + ph / 2 + 21))
wait_for '[ -n "$(pixel_at "$ax" "$ay")" ] && [ "$(pixel_at "$ax" "$ay")" != "0 0" ]' 100 || fail "no image"
read -r ex ey <<<"$(pixel_at "$ax" "$ay")"

# The right click's menu, and its one item just below and right of the pointer.
xdotool mousemove "$ax" "$ay"
sleep 0.3
xdotool click 3
sleep 0.8
import -window root "$WORK/context-menu.png"
click_at $((ax + 40)) $((ay + 12))
expect_trace_of "$ex" "$ey" "the right-click menu"
expect_step 0 1 "the trace just shown"
import -window root "$WORK/pane.png"
locate traceFirstProblem
click_at $((x + w / 2)) $((y + h / 2))
expect_step 2 3 "First problem"

# Stepping with the keys, from the steps list.
locate traceStep.2
click_at $((x + w / 2)) $((y + h / 2))
wait_for 'grep -q "^focus traceSteps$" "$MAP"' 50 || fail "a click on a step did not focus the list"
xdotool key Up
expect_step 1 2 "Up"
xdotool key Down
expect_step 2 3 "Down"
xdotool key Left
expect_step 1 2 "Left"
xdotool key alt+Right
expect_step 2 3 "Alt+Right"
xdotool key Right
expect_step 3 4 "Right"
xdotool key Escape
wait_for '! has tracePane && ! grep -q "^traceLine" "$MAP"' 50 || fail "Escape left the pane or its mark"
# The focus goes back to the script, not with the pane out of sight.
wait_for 'grep -q "^focus editor$" "$MAP"' 50 || fail "the focus went with the pane: $(grep '^focus' "$MAP")"

# F8 over the picture: the pixel under the pointer.
bx=$((ax + 53))
by=$((ay - 30))
read -r fx fy <<<"$(pixel_at "$bx" "$by")"
xdotool mousemove "$bx" "$by"
sleep 0.3
press F8
expect_trace_of "$fx" "$fy" "F8 over the picture"
press Escape
wait_for '! has tracePane' 50 || fail "Escape did not close the pane"

# F8 away from the picture: the last pixel clicked (here the one above).
click_at "$ax" "$ay"
locate editor
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.3
press F8
expect_trace_of "$ex" "$ey" "F8 away from the picture"
press Escape
wait_for '! has tracePane' 50 || fail "Escape did not close the pane"

# A script that never ends: the trace runs until Escape stops it.
locate editor
click_at $((x + w / 2)) $((y + h / 2))
press ctrl+a
xdotool type --delay 20 "local n = 0
while true do n = n + 1 end"
xdotool mousemove "$ax" "$ay"
sleep 0.3
press F8
wait_for 'has traceState.running' 50 || fail "the runaway trace did not start"
sleep 0.5
has traceState.running || fail "the runaway trace ended by itself"
press Escape
wait_for 'has traceState.cancelled' 100 || fail "Escape did not stop the trace: $(grep '^trace' "$MAP" | tr '\n' ' ')"
import -window root "$WORK/stopped.png"
press Escape
wait_for '! has tracePane' 50 || fail "the second Escape did not close the pane"
stop_program
