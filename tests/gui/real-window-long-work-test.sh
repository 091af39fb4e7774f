#!/usr/bin/env bash
# The window during long work, driven as a user drives it: the built program
# in a real window under a private X server, real key presses and clicks
# (xdotool), and another X client (xmessage) to hold the focus.
#
# Usage: real-window-long-work-test.sh PROGRAM SOURCE_DIR MODE
#   escape     Escape pressed in another program leaves a running sequence
#              alone; Escape in Tintlathe stops it
#   dialog     a modal dialog pauses a sequence, and the Escape that closes
#              it does not stop the run
#   progress   a long generation shows its progress and repaints a part of
#              the window that another window uncovered
#   overwrite  an emptied output field starts nothing; frames that would
#              overwrite files are asked about once, and Cancel changes nothing
set -euo pipefail

. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  rm -f "$work/root/Samples"/output*.png
  # Each generation logs its index, and pixel (0, 0) takes DELAY seconds of
  # its thread's time (the other pixels are quick), so a frame lasts about
  # that long on any machine.
  cat > "$work/root/Samples/Default.txt" <<'SCRIPT'
if x == 0 and y == 0 then
  local f = io.open("generations.log", "a")
  f:write(seqIndex, "\n")
  f:close()
  local delay = tonumber(io.open("delay.txt"):read("*l"))
  local t0 = os.clock()
  while os.clock() - t0 < delay do end
end
return nx * 255, ny * 255, seqIndex * 20
SCRIPT
  echo 0.1 > "$work/root/delay.txt"
  session_run "$3"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
mode="$1"
LOG="$ROOT/generations.log"

count() { if [ -f "$LOG" ]; then wc -l < "$LOG"; else echo 0; fi; }
frames() { ls Samples/ 2>/dev/null | grep -c "^$1" || true; }
# A key held as a hand holds it, in whatever window has the focus.
tap() {
  xdotool keydown "$1"
  sleep 0.25
  xdotool keyup "$1"
}
# The pointer over the preview, the focus in the main window.
focus_main() {
  local x y w h
  locate preview
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

launch_program
wait_for '[ "$(count)" -ge 1 ]' 100 || fail "no first image"
sleep 0.5

# Types $2 over the text of the field named $1 in the widget map.
set_field() {
  local x y w h
  locate "$1"
  click_at $((x + w / 2)) $((y + h / 2))
  sleep 0.05
  xdotool key ctrl+a BackSpace
  [ -z "$2" ] || xdotool type --delay 30 "$2"
  sleep 0.2
}
# Ribbon tool 6029 starts and stops a sequence.
start_stop() {
  click_tool 6029
}

case "$mode" in
escape)
  echo 0.6 > delay.txt
  focus_main
  show_sequence_panel
  set_field maxText 8
  set_field outputText "Samples/a%04d.png"
  start_stop
  wait_for '[ "$(frames a0)" -ge 1 ]' 100 || fail "the sequence did not start"
  # Over the middle of the preview, with the pointer in it.
  locate preview
  xmessage -geometry 300x100+$((x + w / 2 - 150))+$((y + h / 2 - 50)) "another program" &
  other=$!
  owid=$(find_window "^xmessage$" 10)
  [ -n "$owid" ] || fail "xmessage did not appear"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  xdotool windowfocus --sync "$owid"
  [ "$(xdotool getwindowfocus)" == "$owid" ] || fail "xmessage did not take the focus"
  for _ in 1 2 3; do
    tap Escape
    sleep 0.4
  done
  wait_for '[ "$(frames a0)" -ge 8 ]' 300 || fail "Escape in another program stopped the sequence at $(frames a0) frames"
  kill "$other"
  other=""
  sleep 1
  # Now Escape in Tintlathe itself, during a second run.
  set_field outputText "Samples/b%04d.png"
  start_stop
  wait_for '[ "$(frames b0)" -ge 1 ]' 100 || fail "the second sequence did not start"
  focus_main
  tap Escape
  sleep 2
  stopped=$(frames b0)
  [ "$stopped" -lt 8 ] || fail "Escape in Tintlathe did not stop the sequence"
  sleep 2
  [ "$(frames b0)" == "$stopped" ] || fail "frames were still written after Escape"
  ;;
dialog)
  echo 0.4 > delay.txt
  focus_main
  show_sequence_panel
  set_field maxText 6
  start_stop
  wait_for '[ "$(frames output)" -ge 1 ]' 100 || fail "the sequence did not start"
  locate saveImage
  dialog=$(click_until_window $((x + w / 2)) $((y + h / 2)) "^Save Image File$")   # a click during a frame waits for the frame
  [ -n "$dialog" ] || fail "the Save Image dialog did not open"
  sleep 0.5
  during=$(count)
  sleep 3
  [ "$(count)" == "$during" ] || fail "frames were rendered behind the dialog ($during, then $(count))"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  tap Escape
  wait_for '[ -z "$(visible "^Save Image File$")" ]' || fail "Escape did not close the dialog"
  wait_for '[ "$(frames output)" -ge 6 ]' 200 || fail "the Escape that closed the dialog stopped the sequence at $(frames output)"
  ;;
progress)
  focus_main
  sleep 0.5
  import -window root before.png
  echo 4 > delay.txt
  xdotool key F5
  wait_for '[ "$(count)" -ge 2 ]' 50 || fail "F5 did not start a generation"
  sleep 1
  # Another window over the preview and the message box, from the middle of
  # the one to the middle of the other, then gone again.
  locate messageBox
  mx=$x my=$y mw=$w mh=$h
  locate preview
  left=$((mx + mw / 2)) top=$((y + h / 2 - 40))
  xmessage -geometry $((x + w / 2 - left))x$((my + mh - 18 - top))+$left+$top "another program" &
  other=$!
  timeout 10 xdotool search --sync --onlyvisible --name "^xmessage$" >/dev/null || fail "xmessage did not appear"
  sleep 0.5
  kill "$other"
  other=""
  sleep 0.8
  import -window root during.png
  # The preview's middle, half of it under where the other window was, is
  # painted again.
  differing=$(compare -metric AE -crop $((w / 2))x$((h / 2))+$((x + w / 4))+$((y + h / 4)) before.png during.png null: 2>&1 || true)
  [ "$differing" == "0" ] || fail "the preview was not repainted during the generation ($differing pixels differ)"
  # The message box shows the progress: dark text on its white.
  dark=$(convert during.png -crop $((mw - 4))x60+$((mx + 2))+$((my + 3)) -threshold 50% -negate -format "%[fx:mean*w*h]" info:)
  [ "${dark%.*}" -gt 30 ] || fail "no progress text in the message box"
  cp during.png "$WORK/progress.png"
  [ -n "${LONG_WORK_SHOT:-}" ] && cp during.png "$LONG_WORK_SHOT"
  ;;
overwrite)
  echo 0.1 > delay.txt
  focus_main
  show_sequence_panel
  set_field maxText 3
  # An emptied output field: nothing is written, not even to the last name.
  set_field outputText ""
  before=$(count)
  start_stop
  sleep 2
  [ "$(ls Samples | grep -c '\.png$')" == "$(ls "$PWD/Samples" | grep -c '\.png$')" ] || true
  [ "$(frames output)" == "0" ] || fail "an empty output field wrote frames"
  [ "$(count)" == "$before" ] || fail "an empty output field started a sequence"
  # One frame of the run exists: asked once; Cancel writes nothing.
  set_field outputText "Samples/ow%04d.png"
  echo keep > Samples/ow0001.png
  start_stop
  question=$(find_window "^Overwrite existing files\?$" 10)
  [ -n "$question" ] || fail "no question before overwriting"
  xdotool windowfocus --sync "$question" 2>/dev/null || true
  tap Escape
  wait_for '[ -z "$(visible "^Overwrite existing files")" ]' || fail "Escape did not close the question"
  sleep 1.5
  [ "$(cat Samples/ow0001.png)" == "keep" ] || fail "Cancel overwrote the file"
  [ "$(frames ow)" == "1" ] || fail "Cancel still wrote frames"
  [ "$(count)" == "$before" ] || fail "Cancel still started the sequence"
  # Again, and agree: all three frames are written.
  start_stop
  question=$(find_window "^Overwrite existing files\?$" 10)
  [ -n "$question" ] || fail "no question the second time"
  xdotool windowfocus --sync "$question" 2>/dev/null || true
  xdotool key shift+Tab
  sleep 0.2
  xdotool key Return
  wait_for '[ "$(frames ow)" -ge 3 ]' 100 || fail "Overwrite did not run the sequence"
  sleep 1
  [ "$(head -c 4 Samples/ow0001.png | tail -c 3)" == "PNG" ] || fail "ow0001.png was not overwritten"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac

focus_main
xdotool key ctrl+q
wait_for '! kill -0 "$app" 2>/dev/null' 50 || { xdotool key Escape; sleep 1; kill "$app" 2>/dev/null || true; }
echo "long work test ($mode) passed"
