#!/usr/bin/env bash
# File > Export Animation… as a user reaches it: in a real window under a
# private X server, set max to 3 on the sequence panel, open the File menu
# with Alt+F, go down to "Export Animation…" with the arrow keys, type a
# path into the save dialog and press Return. The GIF written must be the
# very file the headless renderer writes for the same range.
# Usage: real-window-export-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  renderer="$2"
  session_prepare "$1" "$3"
  mkdir -p "$work/expected" "$work/out"
  session_run

  [ -f "$work/out/clip.gif" ] || { echo "no clip.gif was written"; exit 1; }
  found=$(ls -A "$work/out" | tr '\n' ' ')
  [ "$found" == "clip.gif " ] || { echo "files written: '$found'"; exit 1; }
  (cd "$work/root" && "$renderer" Samples/Default.txt --max 3 --animation "$work/expected/clip.gif")
  cmp "$work/out/clip.gif" "$work/expected/clip.gif" || { echo "the window's GIF differs from the renderer's"; exit 1; }
  echo "real window export test passed"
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
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key alt+f
sleep 0.8
import -window root "$WORK/menu.png"
# New Script, Open Script, Save Script, Save Script As, Export Animation…
xdotool key Down Down Down Down
sleep 0.3
xdotool key Return
wait_for '[ -n "$(visible "^Export Animation\$")" ]' 100 || fail "no \"Export Animation\" dialog"
dialog=$(visible "^Export Animation\$")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 15 "$WORK/out/clip.gif"
sleep 0.2
xdotool key Return
wait_for '[ -f "$WORK/out/clip.gif" ]' 300 || true
sleep 0.5
import -window root "$WORK/shot.png"
stop_program
