#!/usr/bin/env bash
# File > Export Animation… as a user reaches it: in a real window under a
# private X server, set max to 3 on the sequence panel, open the File menu
# with Alt+F, go down to "Export Animation…" with the arrow keys, type a
# path into the save dialog and press Return. The GIF written must be the
# very file the headless renderer writes for the same range.
# Usage: real-window-export-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
program="$1"
renderer="$2"
source_dir="$3"
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/root" "$work/expected" "$work/out"
cp -r "$source_dir/Samples" "$source_dir/Resource" "$work/root/"

cat > "$work/steps.sh" <<'STEPS'
set -u
cd "$ROOT"
"$PROGRAM" >"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
[ -n "$wid" ] || { echo "window never appeared"; kill $app; exit 1; }
sleep 1.5
# The window sits at (0, 0): no window manager runs here. Ribbon tool 6028
# shows the sequence panel; then the max field.
xdotool mousemove 236 70 click 1
sleep 0.8
xdotool mousemove 200 109 click --repeat 3 1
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
dialog=""
for _ in $(seq 1 100); do
  dialog=$(xdotool search --onlyvisible --name "^Export Animation\$" 2>/dev/null | head -n 1 || true)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { echo "no \"Export Animation\" dialog"; import -window root "$WORK/nodialog.png"; kill $app; exit 1; }
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 15 "$OUT/clip.gif"
sleep 0.2
xdotool key Return
for _ in $(seq 1 300); do
  [ -f "$OUT/clip.gif" ] && break
  sleep 0.1
done
sleep 0.5
import -window root "$WORK/shot.png"
kill -0 $app 2>/dev/null || { echo "the program ended before the test did"; cat "$WORK/app.log"; exit 1; }
kill $app
status=0
wait $app 2>/dev/null || status=$?
[ $status -eq 143 ] || [ $status -eq 0 ] || { echo "the program ended with status $status"; cat "$WORK/app.log"; exit 1; }
STEPS
WORK="$work" ROOT="$work/root" OUT="$work/out" PROGRAM="$program" "$here/with-xvfb.sh" bash "$work/steps.sh"
. "$here/gtk-criticals.sh"
check_gtk_criticals "$work/app.log"

[ -f "$work/out/clip.gif" ] || { echo "no clip.gif was written"; exit 1; }
found=$(ls -A "$work/out" | tr '\n' ' ')
[ "$found" == "clip.gif " ] || { echo "files written: '$found'"; exit 1; }
(cd "$work/root" && "$renderer" Samples/Default.txt --max 3 --animation "$work/expected/clip.gif")
cmp "$work/out/clip.gif" "$work/expected/clip.gif" || { echo "the window's GIF differs from the renderer's"; exit 1; }
echo "real window export test passed"
