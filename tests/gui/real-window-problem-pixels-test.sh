#!/usr/bin/env bash
# View > Show Problem Pixels in the real window, by its keys (Alt+V, Return):
# the NaN square in the middle of the preview turns magenta, and back to the
# picture when it is turned off. While it is shown, a click on a marked pixel
# traces it and a click on a clean one does not. Screenshots are kept with KEEP_SHOTS=DIR.
# Usage: real-window-problem-pixels-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  mkdir -p "$work/root/scripts"
  printf 'if math.abs(nx - 0.5) < 0.2 and math.abs(ny - 0.5) < 0.2 then return 0 / 0, 0, 0 end\nreturn 0, 0, 255\n' \
    > "$work/root/scripts/nan.txt"
  session_run
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/
  echo "the problem pixels were shown and hidden"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
rm -f "$MAP"
TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" scripts/nan.txt >>"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - nan.txt\$" 2>/dev/null | head -n 1 || true)
[ -n "$wid" ] || fail "no window titled with the script's name"
wait_for '[ -f "$MAP" ] && grep -q "^preview " "$MAP"' 100 || fail "no widget map"

locate preview
centre() { convert "$WORK/shot.png" -crop 1x1+$((x + w / 2))+$((y + h / 2)) -format '%[hex:p{0,0}]' info:; }
# Waits until the preview's centre shows $1; $2 names the moment.
expect_centre() {
  for _ in $(seq 1 40); do
    import -window root "$WORK/shot.png"
    [ "$(centre)" == "$1" ] && return 0
    sleep 0.25
  done
  fail "$2: the preview's centre is $(centre), not $1"
}
expect_centre 000000 "the script's image"
press alt+v
sleep 0.8
xdotool key Return
expect_centre FF00FF "View > Show Problem Pixels turned on"
cp "$WORK/shot.png" "$WORK/problems-shown.png"

has() { grep -q "^$1 " "$MAP"; }
colour_at() { convert "$WORK/shot.png" -crop "1x1+$1+$2" -format '%[hex:p{0,0}]' info:; }
# A clean (blue) pixel right of the square, on the centre's row.
cy=$((y + h / 2))
cx=""
for dx in $(seq 4 4 $((w / 2 - 2))); do
  if [ "$(colour_at $((x + w / 2 + dx)) "$cy")" == 0000FF ]; then cx=$((x + w / 2 + dx)); break; fi
done
[ -n "$cx" ] || fail "no clean pixel beside the square to click"
click_at "$cx" "$cy"
sleep 1
has tracePane && fail "a click on a clean pixel opened a trace"
click_at $((x + w / 2)) "$cy"
wait_for 'has tracePane && has traceState.done' 100 || fail "a click on a marked pixel traced nothing: $(grep '^trace' "$MAP" | tr '\n' ' ')"
import -window root "$WORK/problem-traced.png"
press Escape
wait_for '! has tracePane' 50 || fail "Escape did not close the trace"

press alt+v
sleep 0.8
xdotool key Return
expect_centre 000000 "View > Show Problem Pixels turned off"
quit_program ""
