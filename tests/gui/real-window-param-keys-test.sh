#!/usr/bin/env bash
# The Parameters panel from the keyboard and through its dialogs, with real
# keys and clicks in a real window under a private X server:
# - from a click into the first value field, Shift+Tab reaches its slider;
#   Right, Shift+Right (coarse), Left and Ctrl+Right (fine) step it; Tab
#   then reaches every widget of the panel in order; a drop-down reached so
#   takes Down, and Ctrl+Z there takes its value back;
# - the colour swatch opens the colour chooser: Cancel leaves the colour,
#   a colour chosen with Select changes it and the image;
# - a `live = false` slider dragged renders nothing while the button is
#   down and once on release (the program's live-render log,
#   TINTLATHE_LIVE_STATS).
# The values are read from the file Ctrl+S keeps beside the script.
# Usage: real-window-param-keys-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  cat > "$work/root/knobs.txt" <<'SCRIPT'
--@param { "radius", 0.25, min = 0, max = 1, step = 0.01, digits = 3 }
--@param { "tint", type = "color", default = {255, 160, 60} }
--@param { "flip", false }
--@param { "mode", type = "choice", values = {"waves", "rings"} }
--@param { "centre", type = "point", default = {0.5, 0.5} }
--@param { "slow", 0.5, min = 0, max = 1, step = 0.01, live = false }
local dx, dy = nx - P.centre[1], ny - P.centre[2]
local v = (dx * dx + dy * dy < P.radius * P.radius) and 1 or 0
return P.tint[1] * v, P.tint[2] * v, P.slow * 255
SCRIPT
  printf '{"presets": {"Wide": {"radius": 0.45}}}\n' > "$work/root/knobs.txt.params.json"
  session_run
  echo "the parameters panel works from the keyboard, its colour chooser and on release"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
STATS="$WORK/live.txt"
rm -f "$MAP"
TINTLATHE_LIVE_STATS="$STATS" TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" knobs.txt >>"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - knobs.txt" 2>/dev/null | head -n 1 || true)
[ -n "$wid" ] || fail "the window never appeared"
wait_for '[ -f "$MAP" ] && grep -q "^param.slow.slider " "$MAP"' 150 || fail "no parameters panel"
xdotool windowfocus --sync "$wid"
sleep 0.5

focus() { sed -n 's/^focus //p' "$MAP"; }
# The value NAME had when Ctrl+S last kept them (empty: its default).
value_of() {  # NAME
  python3 - "$1" <<'PY'
import json, sys
value = json.load(open("knobs.txt.params.json")).get("last", {}).get(sys.argv[1])
print("" if value is None else ",".join(map(str, value)) if isinstance(value, list) else value)
PY
}
keep() {
  press ctrl+s
  sleep 0.6
}
is_value() {  # NAME WANT
  keep
  local got
  got=$(value_of "$1")
  [ "$got" == "$2" ] || fail "$1 is '$got', not '$2'"
}
# A checksum of the preview's picture as it is on the screen.
preview_sum() {
  local x y w h
  locate preview
  import -window root -crop "$((w - 10))x$((h - 10))+$x+$y" rgb:- | md5sum | cut -d" " -f1
}
started() { sed -n 's/^shown .* started \([0-9]*\) .*/\1/p' "$STATS" | tail -n 1; }
shown_lines() { grep -c '^shown' "$STATS" || true; }

# Keys on the slider, reached from its field as a user would.
locate param.radius.field
click_at $((x + w / 2)) $((y + h / 2))
xdotool key shift+Tab
wait_for '[ "$(focus)" == "param.radius.slider" ]' 20 || fail "Shift+Tab from the field reached $(focus)"
before=$(preview_sum)
xdotool key Right shift+Right Left ctrl+Right
sleep 0.3
is_value radius 0.351
wait_for '[ "$(preview_sum)" != "$before" ]' 30 || fail "stepping the slider did not change the image"

# Tab through the whole panel.
expect=(param.radius.field param.tint.swatch param.tint.field param.flip.check param.mode.choice param.centre.x
        param.centre.y param.slow.slider param.slow.field paramResetAll paramRandomize paramPreset
        paramSavePreset paramDeletePreset)
for want in "${expect[@]}"; do
  xdotool key Tab
  sleep 0.25
  case "$want" in
    param.mode.choice)
      wait_for '[ "$(focus)" == "$want" ]' 10 || fail "Tab reached $(focus), not $want"
      # The drop-down takes Down, and Ctrl+Z there takes it back.
      xdotool key Down
      sleep 0.3
      is_value mode rings
      xdotool key ctrl+z
      sleep 0.3
      is_value mode ""
      ;;
    paramPreset)
      wait_for '[ "$(focus)" == "$want" ]' 10 || fail "Tab reached $(focus), not $want"
      # Applying the preset brings every other value back to its default.
      xdotool key Down
      sleep 0.3
      is_value radius 0.45
      ;;
    *) wait_for '[ "$(focus)" == "$want" ]' 10 || fail "Tab reached $(focus), not $want" ;;
  esac
done

# The colour chooser: Cancel, then black and Select.
chooser() {  # sets dx, dy: the dialog's corner
  local x y w h geometry
  locate param.tint.swatch
  dialog=$(click_until_window $((x + w / 2)) $((y + h / 2)) "^Pick a Color$")
  [ -n "$dialog" ] || fail "the swatch opened no colour chooser"
  sleep 0.5
  geometry=$(xdotool getwindowgeometry --shell "$dialog")
  dx=$(sed -n 's/^X=//p' <<<"$geometry")
  dy=$(sed -n 's/^Y=//p' <<<"$geometry")
}
before=$(preview_sum)
chooser
import -window root "$WORK/chooser.png"
xdotool mousemove $((dx + 347)) $((dy + 276)) click 1   # Cancel
wait_for '[ -z "$(visible "^Pick a Color$")" ]' 30 || fail "Cancel left the colour chooser open"
is_value tint ""
chooser
xdotool mousemove $((dx + 451)) $((dy + 163)) click 1   # the palette's black
sleep 0.3
xdotool mousemove $((dx + 438)) $((dy + 276)) click 1   # Select
wait_for '[ -z "$(visible "^Pick a Color$")" ]' 30 || fail "Select left the colour chooser open"
is_value tint "0,0,0"
wait_for '[ "$(preview_sum)" != "$before" ]' 30 || fail "the chosen colour did not change the image"

# A slider that renders on release only.
sleep 0.5
renders=$(started)
lines=$(shown_lines)
before=$(preview_sum)
locate param.slow.slider
sy=$((y + h / 2))
sx=$((x + w / 2))
xdotool mousemove "$sx" "$sy" mousedown 1
for i in $(seq 1 10); do
  xdotool mousemove $((sx - i * 5)) "$sy"
  sleep 0.05
done
sleep 0.5
[ "$(started)" == "$renders" ] && [ "$(shown_lines)" == "$lines" ] || fail "a live = false slider rendered during the drag"
[ "$(preview_sum)" == "$before" ] || fail "the image changed during a live = false drag"
xdotool mouseup 1
wait_for '[ "$(shown_lines)" -gt "$lines" ]' 50 || fail "no render after the release"
sleep 0.5
[ "$(started)" == $((renders + 1)) ] || fail "the release started $(($(started) - renders)) renders, not one"
[ "$(preview_sum)" != "$before" ] || fail "the release did not change the image"
quit_program ""
