#!/usr/bin/env bash
# The question for a script that cancel cannot reach, in a real window under
# a private X server with real key presses (xdotool): it comes about 2 s
# after the Escape that cancelled, that Escape does not answer it, and it
# stays until the user answers.
#
# Usage: real-window-stuck-question-test.sh PROGRAM SOURCE_DIR MODE
#   execute  the script waits in os.execute("sleep 30")
#   gc       the script loops in a __gc metamethod, where no hook runs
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
case "$mode" in
execute) script='os.execute("sleep 30") return 0, 0, 0' ;;
gc) script='setmetatable({}, {__gc = function() while true do end end}) collectgarbage() return 0, 0, 0' ;;
*) fail "unknown mode $mode" ;;
esac

now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }

launch_program
locate editor
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove $((x + w / 2)) $((y + h - 8)) click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 10 "$script"
sleep 0.3
xdotool key F5
sleep 1
[ -z "$(visible '^Script not responding$')" ] || fail "the question came before any Escape"
# Escape held as a user presses it, while the window polls the key.
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
released=$(now)
wait_for '[ -n "$(visible "^Script not responding$")" ]' 150 || fail "no question 15 s after the Escape"
came=$(since "$released")
echo "the question came $came s after the Escape was let go"
# About 2 s; a question answered by the queued Escape comes again only 10 s
# later. The margin is for a loaded machine.
[ "$(echo "$came < 8" | bc)" -eq 1 ] || fail "the question came $came s after the Escape, not about 2 s"
dialog=$(visible '^Script not responding$')
sleep 3
[ "$(visible '^Script not responding$')" = "$dialog" ] || fail "the question went away without an answer"
import -window root "$WORK/question-$mode.png" 2>/dev/null || true
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
if [ "$mode" = execute ]; then
  # Escape pressed at the question still means "Keep waiting": it goes,
  # and comes again later.
  xdotool key Escape
  wait_for '[ -z "$(visible "^Script not responding$")" ]' 50 || fail "Escape did not answer the question"
  wait_for '[ -n "$(visible "^Script not responding$")" ]' 200 || fail "the question was not offered again"
  dialog=$(visible '^Script not responding$')
  sleep 0.5
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
fi
xdotool key alt+q
wait_for '! kill -0 "$app" 2>/dev/null' 50 || fail "the program did not quit from the question"
wait "$app" 2>/dev/null || true
app=""
grep -qF "$script" "$DATA/recovery-"*.txt 2>/dev/null || fail "the script was not kept"
echo "stuck question test ($mode) passed"
