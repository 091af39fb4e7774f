#!/usr/bin/env bash
# Resume in the sequence panel, clicked as a user does in a real window
# under a private X server, after a run that was stopped part way: frame 0
# is missing, frame 1 holds a whole image of the right size (another frame's,
# so keeping it shows), frame 2 was cut off in its write, frames 3 and 4 were
# never made. After the click frames 0, 2, 3 and 4 match the headless
# renderer's pixel for pixel, and frame 1 is the very file that was there.
# Usage: real-window-resume-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  renderer="$2"
  session_prepare "$1" "$3"
  mkdir -p "$work/expected"
  out="$work/root/Samples"
  rm -f "$out"/output*.png
  (cd "$work/root" && "$renderer" Samples/Default.txt --sequence --max 5 -o "$work/expected/output0000.png")
  cp "$work/expected/output0004.png" "$out/output0001.png"
  kept_sum=$(md5sum < "$out/output0001.png")
  head -c "$(( $(stat -c %s "$work/expected/output0002.png") / 2 ))" "$work/expected/output0002.png" > "$out/output0002.png"
  session_run

  found=$(cd "$out" && ls output*.png 2>/dev/null | tr '\n' ' ')
  [ "$found" == "output0000.png output0001.png output0002.png output0003.png output0004.png " ] ||
    { echo "frames there: '$found'"; exit 1; }
  [ "$(md5sum < "$out/output0001.png")" == "$kept_sum" ] || { echo "the complete frame 1 was written over"; exit 1; }
  for i in 0000 0002 0003 0004; do
    differing=$(compare -metric AE "$out/output$i.png" "$work/expected/output$i.png" null: 2>&1 || true)
    [ "$differing" == "0" ] || { echo "frame $i differs from the renderer in $differing pixels"; exit 1; }
  done
  echo "real window resume test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
launch_program
sleep 1.5
show_sequence_panel
locate maxText
xdotool mousemove $((x + 12)) $((y + h / 2)) click --repeat 3 1
xdotool type --delay 50 "5"
sleep 0.3
locate resumeButton
click_at $((x + w / 2)) $((y + h / 2))
wait_for '[ -f Samples/output0004.png ] && [ -f Samples/output0000.png ]' 300 || true
sleep 1.5   # the last save and the closing generation
import -window root "$WORK/shot.png"
stop_program
