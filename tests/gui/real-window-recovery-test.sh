#!/usr/bin/env bash
# The script survives the program: the built program in a real window under a
# private X server, driven with real key presses and clicks (xdotool).
#
# Usage: real-window-recovery-test.sh PROGRAM SOURCE_DIR MODE
#   kill   type into the editor, wait, kill -9; the next start offers the
#          text, and Return restores it as unsaved changes
#   stuck  a script stuck inside string.find; Escape, then the window says
#          the cancel has not taken effect; quitting from there keeps the
#          script, and the next start offers it
set -euo pipefail

. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  printf 'return nx * 255, ny * 255, 0\n' > "$work/root/Samples/Default.txt"
  shift 2
  session_run "$@"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
mode="$1"
DATA="$XDG_DATA_HOME/tintlathe"

copies() { ls "$DATA"/recovery-*.txt 2>/dev/null || true; }

# Clicks below the editor's text (the caret goes to the end).
click_editor() {
  local x y w h
  locate editor
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool mousemove $((x + w / 2)) $((y + h - 8)) click 1
  sleep 0.3
}

# Waits for the dialog titled $1 and gives it the keys $2...
answer_dialog() {
  local pattern="^$1\$" dialog
  wait_for '[ -n "$(visible "$pattern")" ]' 300 || fail "no window \"$1\""
  dialog=$(visible "$pattern")
  sleep 0.3
  import -window root "$WORK/dialog-$mode.png" 2>/dev/null || true
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  shift
  xdotool key "$@"
}

case "$mode" in
kill)
  launch_program
  click_editor
  xdotool type --delay 20 "local typed = 'before the crash'"
  # Written a few seconds after typing stops.
  wait_for 'grep -q "before the crash" "$DATA/recovery-$app.txt" 2>/dev/null' 80 \
    || fail "no recovery copy with the typed text: $(copies)"
  head -n 2 "$DATA/recovery-$app.txt" | grep -qx "Tintlathe recovery copy" || fail "the copy has no header"
  kill -9 "$app"
  wait "$app" 2>/dev/null || true
  ;;
stuck)
  launch_program
  click_editor
  xdotool key ctrl+a
  xdotool type --delay 10 'local s = string.rep("a", 20000) local p = s:find(".-.-b") return 0, 0, 0'
  sleep 0.3
  xdotool key F5
  sleep 1
  # Escape as the window polls it.
  xdotool keydown Escape
  sleep 0.3
  xdotool keyup Escape
  started=$(date +%s.%N)
  answer_dialog "Script not responding" alt+q
  # Reported, not checked: four workers spinning in the stuck call share
  # the cores with the window, so on a busy machine the question is late.
  echo "the question came after $(echo "$(date +%s.%N) - $started" | bc) s"
  wait_for '! kill -0 "$app" 2>/dev/null' 50 || fail "the program did not quit from the question"
  wait "$app" 2>/dev/null || true
  grep -q 's:find(".-.-b")' "$DATA/recovery-$app.txt" 2>/dev/null || fail "the copy does not hold the script: $(copies)"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac

# The next start offers the text; Return restores it, unsaved and not run.
old_copy=$(copies)
launch_program
answer_dialog "Restore unsaved script" Return
wait_for '[ -z "$(visible "^Restore unsaved script$")" ]' 50 || fail "the question stayed open"
wait_for 'xdotool getwindowname "$wid" | grep -q "^\*"' 50 || fail "the restored text is not marked unsaved: $(xdotool getwindowname "$wid")"
[ ! -f "$old_copy" ] || fail "the old copy was left behind"
# The restored text is unsaved, so this program keeps it in its own copy.
wait_for '[ -f "$DATA/recovery-$app.txt" ]' 50 || fail "the restored text has no copy of its own: $(copies)"
case "$mode" in
kill) grep -q "local typed = 'before the crash'" "$DATA/recovery-$app.txt" || fail "the editor lacks the typed line" ;;
stuck) grep -q 's:find(".-.-b")' "$DATA/recovery-$app.txt" || fail "the editor lacks the stuck script" ;;
esac
# Quit, discarding the changes: a clean end leaves no copy.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key ctrl+q
answer_dialog "Unsaved changes" alt+n
wait_for '! kill -0 "$app" 2>/dev/null' 100 || fail "the program did not quit"
[ -z "$(copies)" ] || fail "a copy is left after a clean quit: $(copies)"
echo "recovery test ($mode) passed"
