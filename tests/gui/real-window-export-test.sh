#!/usr/bin/env bash
# File > Export Animation… as a user reaches it: in a real window under a
# private X server, set max on the sequence panel, open the File menu with
# Alt+F, go down to "Export Animation…" with the arrow keys, type a path into
# the save dialog and press Return.
# Usage: real-window-export-test.sh PROGRAM RENDERER SOURCE_DIR [MODE]
#   (none)        max 3: the GIF written must be the very file the headless
#                 renderer writes for the same range
#   cancel-render a long export: the window is painted again and shows its
#                 progress while frames render; Escape then stops it
#   cancel-write  the same, Escape once every frame is rendered and the file
#                 is being written
# After Escape no file is left (nor a temporary beside it) and the program
# still generates on F5.
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

mode=${4:-}
if ! inside_session; then
  renderer="$2"
  session_prepare "$1" "$3"
  mkdir -p "$work/expected" "$work/out"
  if [ -n "$mode" ]; then
    # Each frame logs itself, so the test knows which stage the export is in
    # whatever the machine's speed.
    cat > "$work/root/Samples/Default.txt" <<'SCRIPT'
if x == 0 and y == 0 then
  local f = io.open("frames.log", "a")
  f:write(seqIndex, "\n")
  f:close()
end
return (x * 7 + seqIndex * 5) % 256, (y * 3 + x) % 256, (x * y + seqIndex) % 256
SCRIPT
  fi
  session_run "$mode"

  found=$(ls -A "$work/out" | tr '\n' ' ')
  if [ -n "$mode" ]; then
    [ -z "$found" ] || { echo "Escape left files behind: '$found'"; exit 1; }
    echo "real window export test ($mode) passed"
    exit 0
  fi
  [ -f "$work/out/clip.gif" ] || { echo "no clip.gif was written"; exit 1; }
  [ "$found" == "clip.gif " ] || { echo "files written: '$found'"; exit 1; }
  (cd "$work/root" && "$renderer" Samples/Default.txt --max 3 --animation "$work/expected/clip.gif")
  cmp "$work/out/clip.gif" "$work/expected/clip.gif" || { echo "the window's GIF differs from the renderer's"; exit 1; }
  echo "real window export test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
mode=${1:-}
LOG="$ROOT/frames.log"
frames() { if [ -f "$LOG" ]; then wc -l < "$LOG"; else echo 0; fi; }
shoot() {  # shoot CONTROL NAME: that control's part of the screen
  local x y w h
  locate "$1"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$WORK/$2.png"
}
differs() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true)" != "0" ]; }
# Types into a field after a triple click selects what it holds.
type_field() {
  local x y w h
  locate "$1"
  xdotool mousemove $((x + 12)) $((y + h / 2)) click --repeat 3 1
  xdotool type --delay 50 "$2"
  sleep 0.3
}

launch_program
sleep 1.5
show_sequence_panel
total=3
if [ -n "$mode" ]; then
  # Long enough that both stages take a while: 400 frames of 512 x 512.
  total=400
  type_field heightSpin 512
  xdotool key Tab
fi
type_field maxText "$total"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
if [ -n "$mode" ]; then
  wait_for '[ "$(frames)" -ge 1 ]' 100 || fail "no first image"
  sleep 0.5
  rm -f "$LOG"
fi
shoot messageBox quiet
shoot tool6028 ribbon
xdotool key alt+f
sleep 0.8
import -window root "$WORK/menu.png"
# New Script, Open Script, Open Recent, Examples, Save Script, Save Script As, Export Animation…
xdotool key Down Down Down Down Down Down
sleep 0.3
xdotool key Return
wait_for '[ -n "$(visible "^Export Animation\$")" ]' 100 || fail "no \"Export Animation\" dialog"
dialog=$(visible "^Export Animation\$")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 15 "$WORK/out/clip.gif"
sleep 0.2
confirm_dialog "^Export Animation\$" || fail "the dialog \"Export Animation\" stayed open"

if [ -z "$mode" ]; then
  wait_for '[ -f "$WORK/out/clip.gif" ]' 300 || true
  sleep 0.5
  import -window root "$WORK/shot.png"
  stop_program
  exit 0
fi

# While the frames render the window is painted again (the dialog's ghost
# gone from the ribbon) and shows its progress, which moves on.
wait_for '[ "$(frames)" -ge 2 ]' 300 || fail "the export rendered no frames"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove 100 400
wait_for 'shoot tool6028 ribbonNow && ! differs ribbon ribbonNow' 50 ||
  fail "the ribbon was not painted again after the dialog ($(frames) frames rendered)"
wait_for 'shoot messageBox progress1 && differs quiet progress1' 50 || fail "no progress shown while frames render"
import -window root "$WORK/rendering.png"
wait_for 'shoot messageBox progress2 && differs progress1 progress2' 50 || fail "the progress shown does not move on"

if [ "$mode" == cancel-write ]; then
  wait_for '[ "$(frames)" -ge "$total" ]' 600 || fail "the frames never all rendered ($(frames) of $total)"
  # Writing: its own progress, still painted.
  wait_for 'shoot messageBox writing && differs progress2 writing' 30 || fail "no progress shown while the file is written"
  import -window root "$WORK/writing.png"
fi
# Held a moment, as a finger does: the key is looked at, not queued.
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
sleep 0.5
rendered=$(frames)
if [ "$mode" == cancel-render ]; then
  [ "$rendered" -lt "$total" ] || fail "Escape while rendering did not stop the export"
  sleep 1
  [ "$(frames)" == "$rendered" ] || fail "frames still render after Escape"
fi
wait_for 'shoot messageBox cancelled && differs writing cancelled 2>/dev/null || differs progress2 cancelled' 50 || true
import -window root "$WORK/cancelled.png"
sleep 1
[ -z "$(ls -A "$WORK/out")" ] || fail "Escape left $(ls -A "$WORK/out")"
# Still usable: F5 generates.
n=$(frames)
press F5
wait_for '[ "$(frames)" -gt "$n" ]' 100 || fail "F5 after the cancelled export did not generate"
stop_program
