#!/usr/bin/env bash
# The sequence as a user runs it: in a real window under a private X server,
# from a copy of the repository's Samples and Resource, show the sequence
# panel with its ribbon toggle, set max to 3, start the sequence, and check
# that output0000.png to output0002.png match the headless renderer's frames
# pixel for pixel.
# Usage: real-window-sequence-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
program="$1"
renderer="$2"
source_dir="$3"
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/expected"
cp -r "$source_dir/Samples" "$source_dir/Resource" "$work/root/"
rm -f "$work/root/Samples"/output*.png

cat > "$work/steps.sh" <<'STEPS'
set -u
cd "$ROOT"
"$PROGRAM" >"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
[ -n "$wid" ] || { echo "window never appeared"; kill $app; exit 1; }
sleep 1.5
# The window sits at (0, 0): no window manager runs here. Ribbon tool 6028
# (show the sequence panel), then the max field, then tool 6029 (start).
xdotool mousemove 236 70 click 1
sleep 0.8
xdotool mousemove 200 109 click --repeat 3 1
xdotool type --delay 50 "3"
sleep 0.3
xdotool mousemove 275 70 click 1
for _ in $(seq 1 300); do
  [ -f Samples/output0002.png ] && break
  sleep 0.1
done
sleep 1   # the last save and the closing generation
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

(cd "$work/root" && "$renderer" Samples/Default.txt --sequence --max 3 -o "$work/expected/output0000.png")
found=$(cd "$work/root/Samples" && ls output*.png 2>/dev/null | tr '\n' ' ')
[ "$found" == "output0000.png output0001.png output0002.png " ] || { echo "frames written: '$found'"; exit 1; }
for i in 0000 0001 0002; do
  differing=$(compare -metric AE "$work/root/Samples/output$i.png" "$work/expected/output$i.png" null: 2>&1 || true)
  [ "$differing" == "0" ] || { echo "frame $i differs from the renderer in $differing pixels"; exit 1; }
done
echo "real window sequence test passed"
