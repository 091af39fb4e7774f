#!/usr/bin/env bash
# Starts the built program in a real window under a private X server from a
# copy of the repository's Samples and Resource, checks that the preview shows
# the generated image, quits with Ctrl+Q and checks the settings file written
# next to the executable.
# Before quitting it sets Edit > Render Threads… by keyboard, which the
# settings file then keeps.
# Usage: real-window-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  session_run

  # The preview area (right of the 320-pixel left pane, below the ribbon) must
  # show many colours, not a flat background.
  colours=$(convert "$work/shot.png" -crop 500x400+400+150 +repage -unique-colors -format "%w" info:)
  echo "distinct colours in the preview: $colours"
  [ "$colours" -gt 200 ] || { echo "the preview shows no generated image"; exit 1; }

  expected=$'-BeginConfItemclsFrameMain\nLastOpenedScript=None\nLastOpendOutput=None\nLastOpendBaseImage=None\nLastOpendTable=None\nRenderThreads=6\n-EndConfItem'
  [ -f "$work/bin/TintlatheConfigure.txt" ] || { echo "no settings file next to the executable"; exit 1; }
  [ "$(cat "$work/bin/TintlatheConfigure.txt")" == "$expected" ] || { echo "settings file differs:"; cat "$work/bin/TintlatheConfigure.txt"; exit 1; }
  [ -z "$(tail -c 1 "$work/bin/TintlatheConfigure.txt")" ] || { echo "settings file must end with a line feed"; exit 1; }
  echo "real window test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
launch_program
# The first image is generated once the event loop runs; on a busy machine
# that takes a while.
for _ in $(seq 1 40); do
  sleep 0.5
  import -window root "$WORK/shot.png"
  colours=$(convert "$WORK/shot.png" -crop 500x400+400+150 +repage -unique-colors -format "%w" info:)
  [ "$colours" -gt 200 ] && break
done
# Edit, then the item's mnemonic; the dialog's number is selected, so the
# typed one replaces it.
press alt+e
sleep 0.5
xdotool key t
threads=$(find_window "Render Threads" 20)
[ -n "$threads" ] || fail "Edit > Render Threads… showed no dialog"
xdotool windowfocus --sync "$threads" 2>/dev/null || true
xdotool key ctrl+a type 6
confirm_dialog "Render Threads" || fail "the Render Threads dialog did not close"
quit_program ""
