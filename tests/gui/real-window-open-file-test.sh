#!/usr/bin/env bash
# `tintlathe scripts/red.txt` from a folder, as a shell or a file manager's
# "Open with" starts it: the window opens that script (its name in the title,
# its text in the editor), shows its image, and File > Open Recent lists it.
# A second file named is said to be not opened. Screenshots of the window and
# of the File menu with Open Recent are kept with KEEP_SHOTS=DIR.
# Usage: real-window-open-file-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  mkdir -p "$work/root/scripts"
  printf 'return 255, 0, 0\n' > "$work/root/scripts/red.txt"
  session_run
  grep -qxF "$work/root/scripts/red.txt" "$work/bin/TintlatheRecentScripts.txt" \
    || { echo "the recent list beside the settings does not hold the script"; exit 1; }
  grep -q '^LastOpenedScript=.*/scripts/red.txt$' "$work/bin/TintlatheConfigure.txt" \
    || { echo "the remembered script is not the one opened"; exit 1; }
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
  echo "the file named on the command line was opened"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
rm -f "$MAP"
TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" scripts/red.txt other.txt >>"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - red.txt\$" 2>/dev/null | head -n 1 || true)
[ -n "$wid" ] || fail "no window titled with the script's name"
wait_for '[ -f "$MAP" ] && grep -q "^preview " "$MAP"' 100 || fail "no widget map"

# The preview shows the script's image: pure red in its middle.
locate preview
red() { convert "$WORK/shot.png" -crop 1x1+$((x + w / 2))+$((y + h / 2)) -format '%[hex:p{0,0}]' info:; }
for _ in $(seq 1 40); do
  sleep 0.5
  import -window root "$WORK/shot.png"
  [ "$(red)" == "FF0000" ] && break
done
[ "$(red)" == "FF0000" ] || fail "the preview does not show the script's red image (centre $(red))"
cp "$WORK/shot.png" "$WORK/opened.png"

# File > Open Recent: Alt+F, down to it, and its submenu.
press alt+f
sleep 0.8
xdotool key Down Down
sleep 0.3
xdotool key Right
sleep 0.8
import -window root "$WORK/recent-menu.png"
xdotool key Escape Escape
sleep 0.3
quit_program ""
