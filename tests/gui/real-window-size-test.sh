#!/usr/bin/env bash
# A size typed as a user types it, in a real window under a private X server:
# with the link on, click into the width field, type 300 and, without Enter
# or Tab, click the ribbon's generate tool; then "Save Image", answering the
# file dialog by typing a name. The saved image must be 300 x 300: the typed
# width counted and the linked height followed before the generation.
# Usage: real-window-size-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program="$1"
source_dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root"
cp -r "$source_dir/Samples" "$source_dir/Resource" "$work/root/"

cat > "$work/steps.sh" <<'STEPS'
set -u
cd "$ROOT"
"$PROGRAM" >"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
[ -n "$wid" ] || { echo "window never appeared"; kill $app; exit 1; }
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
dialog=""
for _ in 1 2 3; do   # a click during the generation may be lost
  xdotool mousemove 863 600 click 1
  dialog=$(timeout 5 xdotool search --sync --onlyvisible --name "^Save Image File$" | head -n 1)
  [ -n "$dialog" ] && break
done
[ -n "$dialog" ] || { echo "no save dialog"; kill $app; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "typed-size.png"
sleep 0.5
xdotool key Return
for i in $(seq 1 100); do
  [ -s typed-size.png ] && break
  # GTK may take the first Return before the typed name has settled.
  [ "$i" -eq 40 ] && xdotool windowfocus --sync "$dialog" key Return 2>/dev/null
  sleep 0.1
done
sleep 0.5   # the save thread may still be writing
import -window root "$WORK/shot.png"
# The program must still be running: a crash before this point fails.
kill -0 $app 2>/dev/null || { echo "the program ended before the test did"; cat "$WORK/app.log"; exit 1; }
kill $app
status=0
wait $app 2>/dev/null || status=$?
# 143 is the TERM sent above.
[ $status -eq 143 ] || [ $status -eq 0 ] || { echo "the program ended with status $status"; cat "$WORK/app.log"; exit 1; }
STEPS
WORK="$work" ROOT="$work/root" PROGRAM="$program" "$here/with-xvfb.sh" bash "$work/steps.sh"
. "$here/gtk-criticals.sh"
check_gtk_criticals "$work/app.log"

saved="$work/root/typed-size.png"
[ -s "$saved" ] || { echo "no image was saved"; cat "$work/app.log"; exit 1; }
size=$(identify -format "%wx%h" "$saved")
echo "saved image: $size"
[ "$size" == "300x300" ] || { echo "expected 300x300: the typed width or its linked height was not taken over"; exit 1; }
echo "real window size test passed"
