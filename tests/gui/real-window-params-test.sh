#!/usr/bin/env bash
# The Parameters panel driven by hand in a real window under a private X
# server: a slider dragged changes the image and Ctrl+Z takes the whole drag
# back, a value typed into its field, the point's handle dragged on the
# preview, a double-click on a label and "Reset all", "Randomize" with a
# fixed seed giving the same image in a second session, and a preset saved
# from the panel and applied after the script renamed one parameter (was =)
# and dropped another. Every image saved with "Save Image" must be the
# renderer's, byte for byte, for the values the window kept beside the
# script (--set NAME=VALUE, or --preset).
# Usage: real-window-params-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

write_script() {  # FILE renamed?
  if [ "$2" == "renamed" ]; then
    cat > "$1" <<'SCRIPT'
--@param { "size", 0.25, min = 0, max = 1, step = 0.01, label = "Size", was = {"radius"} }
--@param { "centre", type = "point", default = {0.5, 0.5} }
local dx, dy = nx - P.centre[1], ny - P.centre[2]
local v = (dx * dx + dy * dy < P.size * P.size) and 1 or 0
return 255 * v, 160 * v, 60 + 100 * v
SCRIPT
  else
    cat > "$1" <<'SCRIPT'
--@param { "radius", 0.25, min = 0, max = 1, step = 0.01, label = "Radius" }
--@param { "centre", type = "point", default = {0.5, 0.5} }
--@param { "count", 8, type = "int", min = 1, max = 64 }
local dx, dy = nx - P.centre[1], ny - P.centre[2]
local v = (dx * dx + dy * dy < P.radius * P.radius) and 1 or 0
return 255 * v, 160 * v, 60 + 100 * v + P.count
SCRIPT
  fi
}

if ! inside_session; then
  renderer="$2"
  session_prepare "$1" "$3"
  write_script "$work/root/shader.txt" original
  session_run
  cd "$work/root"

  # The --set items for a saved image: the values the file kept for it.
  sets() {  # JSON-FILE
    python3 - "$1" <<'PY'
import json, sys
for name, value in json.load(open(sys.argv[1]))["last"].items():
    if isinstance(value, list):
        value = ",".join(repr(v) if isinstance(v, float) else str(v) for v in value)
    print("--set=%s=%s" % (name, value))
PY
  }
  same_as_renderer() {  # IMAGE VALUES-FILE SCRIPT [ARG...]
    local image=$1 values=$2 script=$3
    shift 3
    mapfile -t items < <(sets "$values")
    "$renderer" "$script" --index 0 -o "expected-$image" "${items[@]}" "$@" >/dev/null ||
      { echo "the renderer refused ${items[*]}"; exit 1; }
    cmp -s "$image" "expected-$image" ||
      { echo "$image is not the renderer's image for ${items[*]} $*"; exit 1; }
    echo "$image equals tintlathe-render ${items[*]} $*"
  }
  same_as_renderer typed.png typed.json original.txt
  grep -q '"radius": 0.4' typed.json || { echo "the typed radius was not kept:"; cat typed.json; exit 1; }
  grep -q '"centre": \[0.5' typed.json && { echo "the handle drag did not move the centre"; exit 1; }
  same_as_renderer random1.png random1.json original.txt
  cmp -s random1.png random2.png || { echo "Randomize with the same seed gave another image"; exit 1; }
  # The renamed script takes the preset's radius as its size; count, no
  # longer declared, stays in the file.
  same_as_renderer preset.png preset.json shader.txt --preset Rand
  grep -q '"count"' shader.txt.params.json || { echo "the removed parameter's value was dropped"; exit 1; }
  echo "real window params test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
start_with_script() {
  rm -f "$MAP"
  TINTLATHE_RANDOM_SEED=7 TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" shader.txt >>"$WORK/app.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - shader.txt" 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] || fail "the window never appeared"
  wait_for '[ -f "$MAP" ] && grep -q "^param.centre.handle " "$MAP"' 150 || fail "no parameters panel"
  xdotool windowfocus --sync "$wid"
  sleep 0.5
}

# A checksum of the preview's picture as it is on the screen.
preview_sum() {
  local x y w h
  locate preview
  import -window root -crop "$((w - 10))x$((h - 10))+$x+$y" "$WORK/preview.png"
  local sum
  sum=$(convert "$WORK/preview.png" rgb:- | md5sum | cut -d" " -f1)
  [ -z "${KEEP_WORK:-}" ] || cp "$WORK/preview.png" "$WORK/preview-$sum.png"
  echo "$sum"
}

changes_from() {  # SUM: waits until the preview differs from it
  local old=$1
  wait_for '[ "$(preview_sum)" != "$old" ]' 50
}

becomes() {  # SUM: waits until the preview shows it again
  local want=$1
  wait_for '[ "$(preview_sum)" == "$want" ]' 50
}

save_image() {  # NAME
  local x y w h dialog
  locate saveImage
  dialog=$(click_until_window $((x + w / 2)) $((y + h / 2)) "^Save Image File$")
  [ -n "$dialog" ] || fail "no save dialog"
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 30 "$1"
  confirm_dialog "^Save Image File$" || fail "the save dialog stayed"
  wait_for "[ -s '$1' ]" 100 || fail "$1 was not written"
  sleep 0.5
}

# Ctrl+S writes the script and the values beside it; a copy for the checks.
keep_values() {  # COPY
  press ctrl+s
  wait_for '[ -s shader.txt.params.json ]' 50 || fail "no parameter file beside the script"
  sleep 0.3
  cp shader.txt.params.json "$1"
}

start_with_script
defaults=$(preview_sum)

# A drag along the slider: one undo step, taken back by Ctrl+Z from the
# slider that has the focus.
locate param.radius.slider
sy=$((y + h / 2))
sx=$((x + 12 + (w - 24) / 4))
xdotool mousemove "$sx" "$sy" mousedown 1
for i in $(seq 1 12); do
  xdotool mousemove $((sx + i * 3)) "$sy"
  sleep 0.05
done
xdotool mouseup 1
changes_from "$defaults" || fail "dragging the slider did not change the image"
[ "$(sed -n 's/^focus //p' "$MAP")" == "param.radius.slider" ] || fail "the slider does not have the focus"
xdotool key ctrl+z
becomes "$defaults" || fail "Ctrl+Z did not take the whole drag back"
[ "$(xdotool getwindowname "$wid" | cut -c1)" != "*" ] || fail "a value change marked the script changed"

# A value typed into the field.
locate param.radius.field
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 3 1
xdotool type --delay 30 "0.4"
xdotool key Return
changes_from "$defaults" || fail "the typed radius did not change the image"
typed=$(preview_sum)

# The centre's handle dragged on the preview.
locate param.centre.handle
hx=$((x + w / 2))
hy=$((y + h / 2))
xdotool mousemove "$hx" "$hy" mousedown 1
for i in $(seq 1 10); do
  xdotool mousemove $((hx + i * 4)) $((hy + i * 3))
  sleep 0.05
done
xdotool mouseup 1
changes_from "$typed" || fail "dragging the handle did not change the image"
wait_for 'locate param.centre.handle; [ $((x + w / 2)) -ge $((hx + 30)) ]' 30 || fail "the handle did not follow the drag"
save_image typed.png
keep_values typed.json

# A double-click on the label resets that value; Reset all the rest.
locate param.radius.label
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
sleep 0.5
locate paramResetAll
click_at $((x + w / 2)) $((y + h / 2))
becomes "$defaults" || fail "Reset all did not bring the defaults back"

# Randomize with the seed fixed; its values saved as the preset "Rand".
locate paramRandomize
click_at $((x + w / 2)) $((y + h / 2))
changes_from "$defaults" || fail "Randomize changed nothing"
save_image random1.png
keep_values random1.json
locate paramSavePreset
dialog=$(click_until_window $((x + w / 2)) $((y + h / 2)) "^Save Preset As")
[ -n "$dialog" ] || fail "no preset name dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "Rand"
confirm_dialog "^Save Preset As" || fail "the preset dialog stayed"
wait_for 'grep -q "\"Rand\"" shader.txt.params.json' 50 || fail "the preset was not written"
quit_program " after the preset"

# The same seed in a new session: the same values, the same image.
start_with_script
locate paramRandomize
click_at $((x + w / 2)) $((y + h / 2))
sleep 1
save_image random2.png
quit_program " after the second Randomize"

# radius renamed to size (was = radius) and count removed: the preset still
# applies, chosen with the keyboard from the drop-down.
cp shader.txt original.txt
write_script shader.txt renamed
start_with_script
locate paramResetAll
click_at $((x + w / 2)) $((y + h / 2))
sleep 1
before=$(preview_sum)
locate paramPreset
click_at $((x + w / 2)) $((y + h / 2))
sleep 0.5
xdotool key Down Return
changes_from "$before" || fail "choosing the preset changed nothing"
save_image preset.png
cp shader.txt.params.json preset.json
python3 - preset.json <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
data["last"] = {}
json.dump(data, open(sys.argv[1], "w"))
PY
import -window root "$WORK/shot.png"
quit_program " after the preset"
