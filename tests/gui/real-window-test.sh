#!/usr/bin/env bash
# Starts the built program in a real window under a private X server from a
# copy of the repository's Samples and Resource, checks that the preview shows
# the generated image, quits with Ctrl+Q and checks the settings file written
# next to the executable.
# Usage: real-window-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program="$1"
source_dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/root"
cp "$program" "$work/bin/tintlathe"
cp -r "$source_dir/Samples" "$source_dir/Resource" "$work/root/"

cat > "$work/steps.sh" <<'STEPS'
set -u
cd "$ROOT"
"$BIN" >"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
[ -n "$wid" ] || { echo "window never appeared"; kill $app; exit 1; }
# The first image is generated once the event loop runs; on a busy machine
# that takes a while.
for _ in $(seq 1 40); do
  sleep 0.5
  import -window root "$WORK/shot.png"
  colours=$(convert "$WORK/shot.png" -crop 500x400+400+150 +repage -unique-colors -format "%w" info:)
  [ "$colours" -gt 200 ] && break
done
xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "program did not quit"; kill $app; exit 1; fi
status=0
wait $app || status=$?
[ $status -eq 0 ] || { echo "the program ended with status $status after Ctrl+Q"; cat "$WORK/app.log"; exit 1; }
STEPS
WORK="$work" ROOT="$work/root" BIN="$work/bin/tintlathe" "$here/with-xvfb.sh" bash "$work/steps.sh"
. "$here/gtk-criticals.sh"
check_gtk_criticals "$work/app.log"

# The preview area (right of the 320-pixel left pane, below the ribbon) must
# show many colours, not a flat background.
colours=$(convert "$work/shot.png" -crop 500x400+400+150 +repage -unique-colors -format "%w" info:)
echo "distinct colours in the preview: $colours"
[ "$colours" -gt 200 ] || { echo "the preview shows no generated image"; exit 1; }

expected=$'-BeginConfItemclsFrameMain\nLastOpenedScript=None\nLastOpendOutput=None\nLastOpendBaseImage=None\nLastOpendTable=None\n-EndConfItem'
[ -f "$work/bin/TintlatheConfigure.txt" ] || { echo "no settings file next to the executable"; exit 1; }
[ "$(cat "$work/bin/TintlatheConfigure.txt")" == "$expected" ] || { echo "settings file differs:"; cat "$work/bin/TintlatheConfigure.txt"; exit 1; }
[ -z "$(tail -c 1 "$work/bin/TintlatheConfigure.txt")" ] || { echo "settings file must end with a line feed"; exit 1; }
echo "real window test passed"
