#!/usr/bin/env bash
# A size typed as a user types it, in a real window under a private X server:
# with the link on, click into the width field, type 300 and, without Enter
# or Tab, click the ribbon's generate tool; then "Save Image", answering the
# file dialog by typing a name. The saved image must be 300 x 300: the typed
# width counted and the linked height followed before the generation.
# Usage: real-window-size-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  session_run

  saved="$work/root/typed-size.png"
  [ -s "$saved" ] || fail "no image was saved"
  size=$(identify -format "%wx%h" "$saved")
  echo "saved image: $size"
  [ "$size" == "300x300" ] || { echo "expected 300x300: the typed width or its linked height was not taken over"; exit 1; }
  echo "real window size test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
launch_program
sleep 1.5
xdotool windowfocus --sync "$wid"
# The window sits at (0, 0) without a window manager: the width field's
# digits at (160, 110), the generate tool at (187, 70), "Save Image" at
# (863, 600).
xdotool mousemove 160 110 click --repeat 3 1
xdotool type --delay 50 "300"
sleep 0.3
xdotool mousemove 187 70 click 1
sleep 1.5
dialog=$(click_until_window 863 600 "^Save Image File$")   # a click during the generation may be lost
[ -n "$dialog" ] || fail "no save dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "typed-size.png"
sleep 0.5
xdotool key Return
for i in $(seq 1 100); do
  [ -s typed-size.png ] && break
  # GTK may take the first Return before the typed name has settled.
  if [ "$i" -eq 40 ]; then xdotool windowfocus --sync "$dialog" key Return 2>/dev/null || true; fi
  sleep 0.1
done
sleep 0.5   # the save thread may still be writing
import -window root "$WORK/shot.png"
stop_program
