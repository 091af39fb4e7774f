#!/usr/bin/env bash
# The sequence as a user runs it: in a real window under a private X server,
# from a copy of the repository's Samples and Resource, show the sequence
# panel with its ribbon toggle, set max to 3, start the sequence, and check
# that output0000.png to output0002.png match the headless renderer's frames
# pixel for pixel.
# Usage: real-window-sequence-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  renderer="$2"
  session_prepare "$1" "$3"
  mkdir -p "$work/expected"
  rm -f "$work/root/Samples"/output*.png
  session_run

  (cd "$work/root" && "$renderer" Samples/Default.txt --sequence --max 3 -o "$work/expected/output0000.png")
  found=$(cd "$work/root/Samples" && ls output*.png 2>/dev/null | tr '\n' ' ')
  [ "$found" == "output0000.png output0001.png output0002.png " ] || { echo "frames written: '$found'"; exit 1; }
  for i in 0000 0001 0002; do
    differing=$(compare -metric AE "$work/root/Samples/output$i.png" "$work/expected/output$i.png" null: 2>&1 || true)
    [ "$differing" == "0" ] || { echo "frame $i differs from the renderer in $differing pixels"; exit 1; }
  done
  echo "real window sequence test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
launch_program
sleep 1.5
# The sequence panel, then its max field: a triple click selects what it
# holds.
show_sequence_panel
locate maxText
xdotool mousemove $((x + 12)) $((y + h / 2)) click --repeat 3 1
xdotool type --delay 50 "3"
sleep 0.3
# Ribbon tool 6029 starts the sequence.
click_tool 6029
wait_for '[ -f Samples/output0002.png ]' 300 || true
sleep 1   # the last save and the closing generation
import -window root "$WORK/shot.png"
stop_program
