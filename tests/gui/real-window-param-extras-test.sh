#!/usr/bin/env bash
# Make Parameter…, Copy Render Command and File > Examples as a user reaches
# them, with real keys in a real window under a private X server:
# - the caret on a number in the editor, the menu key, "Make Parameter…"
#   (the last entry), a bad name refused and asked again, a good one taken;
#   the saved script has the declaration and P.level, and one Ctrl+Z takes
#   the whole change back; then a right click on another number;
# - Edit > Copy Render Command (the last but two); the clipboard's command,
#   run by sh in the script's folder (a name with a space and a quote),
#   writes the very bytes the Save Image button writes;
# - File > Examples > the first entry opens a copy as a new script, and
#   Ctrl+S then asks for a name.
# Usage: real-window-param-extras-test.sh PROGRAM RENDERER SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

folder="art's dir"
original='local a = 0.25
return a * 255, nx * 255, seqIndex'
if ! inside_session; then
  command -v xclip >/dev/null || { echo "xclip is missing (scripts/install-deps.sh installs it)"; exit 1; }
  session_prepare "$1" "$3"
  mkdir -p "$work/root/$folder" "$work/renderer"
  cp "$2" "$work/renderer/tintlathe-render"
  printf '%s\n' "$original" > "$work/root/$folder/shade.txt"
  session_run
  echo "make parameter, copy render command and examples work from the keyboard"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
script="$ROOT/$folder/shade.txt"
saved() { tr -d '\r' < "$script"; }

rm -f "$MAP"
TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" "$folder/shade.txt" >>"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - shade.txt\$" 2>/dev/null | head -n 1 || true)
[ -n "$wid" ] || fail "no window titled with the script's name"
wait_for '[ -f "$MAP" ] && grep -q "^editor " "$MAP"' 100 || fail "no widget map"
sleep 1

# The caret into "0.25" on the first line: "local a = " is ten characters.
locate editor
click_at $((x + w - 20)) $((y + h - 10))
press ctrl+Home
xdotool key --repeat 12 Right
sleep 0.2
xdotool key Menu
sleep 0.8
import -window root "$WORK/context-menu.png"
xdotool key Up
sleep 0.2
xdotool key Return
wait_for '[ -n "$(visible "^Make Parameter\$")" ]' 100 || fail "no \"Make Parameter\" dialog"
dialog=$(visible "^Make Parameter\$")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 30 "end"
xdotool key Return
# The name is refused and asked for again, the reason in the new dialog.
wait_for '[ -n "$(visible "^Make Parameter\$")" ] && [ "$(visible "^Make Parameter\$")" != "$dialog" ]' 100 ||
  fail "a keyword was taken as a name"
dialog=$(visible "^Make Parameter\$")
sleep 0.3
import -window root "$WORK/asked-again.png"
# A dialog just shown on a slow machine (a sanitizer build) may not have
# its field focused yet: keys typed then go nowhere, and Return gives the
# refused name again. So the name is typed again while the dialog stays.
named=""
for _ in 1 2 3; do
  dialog=$(visible "^Make Parameter\$")
  [ -n "$dialog" ] || { named=1; break; }
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 30 "level"
  xdotool key Return
  if wait_for '[ -z "$(visible "^Make Parameter\$")" ]' 100; then named=1; break; fi
done
[ -n "$named" ] || fail "the name dialog stayed open"
sleep 0.3
press ctrl+s
want='--@param { "level", 0.25, min = 0, max = 0.5, step = 0.01 }
local a = P.level
return a * 255, nx * 255, seqIndex'
wait_for '[ "$(saved)" == "$want" ]' 50 || fail "the saved script is not the made parameter: $(saved)"
import -window root "$WORK/made.png"

# One Ctrl+Z in the editor takes the whole change back.
locate editor
click_at $((x + w - 20)) $((y + h - 10))
press ctrl+z
sleep 0.3
press ctrl+s
wait_for '[ "$(saved)" == "$original" ]' 50 || fail "one Ctrl+Z did not take the change back: $(saved)"
press ctrl+y
sleep 0.3
press ctrl+s
wait_for '[ "$(saved)" == "$want" ]' 50 || fail "Ctrl+Y did not make it again: $(saved)"

# A right click on the first "255" (found by the editor's colour for
# numbers) offers the same for that number.
# Save holds the window half a second; the editor is shot once it is
# painted again and stays the same.
locate editor
sleep 0.8
import -window root "$WORK/numbers.png"
for _ in $(seq 1 20); do
  sleep 0.3
  import -window root "$WORK/numbers-again.png"
  [ "$(compare -metric AE "$WORK/numbers.png" "$WORK/numbers-again.png" null: 2>&1 || true)" == "0" ] && break
  mv "$WORK/numbers-again.png" "$WORK/numbers.png"
done
read -r nx ny < <(convert "$WORK/numbers.png" -crop "${w}x${h}+${x}+${y}" +repage -fuzz 12% -fill white -opaque black \
  -fill black -opaque '#098658' -fill white +opaque black txt:- | awk -F'[,: ]+' '/#000000/ && (m == "" || $1 < m) {m = $1; r = $2} END {print m, r}')
[ -n "$nx" ] || fail "no number coloured in the editor"
echo "a number at ($nx, $ny) in the editor at ($x, $y)"
xdotool mousemove $((x + nx + 3)) $((y + ny)) click 3
sleep 0.8
import -window root "$WORK/right-click-menu.png"
xdotool key Up
sleep 0.2
xdotool key Return
wait_for '[ -n "$(visible "^Make Parameter\$")" ]' 100 || fail "no \"Make Parameter\" dialog after a right click"
dialog=$(visible "^Make Parameter\$")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 30 "red"
confirm_dialog "^Make Parameter\$" || fail "the name dialog stayed open"
sleep 0.3
press ctrl+s
want='--@param { "level", 0.25, min = 0, max = 0.5, step = 0.01 }
--@param { "red", 255, min = 0, max = 510, step = 1 }
local a = P.level
return a * P.red, nx * 255, seqIndex'
wait_for '[ "$(saved)" == "$want" ]' 50 || fail "the right click made no parameter of the first 255: $(saved)"

# The image on show now is of the saved script: F5, then Save Image.
press F5
sleep 1
locate saveImage
dialog=$(click_until_window $((x + w / 2)) $((y + h / 2)) "^Save Image File\$")
[ -n "$dialog" ] || fail "no \"Save Image File\" dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 15 "$WORK/saved.png"
sleep 0.2
confirm_dialog "^Save Image File\$" || fail "the image dialog stayed open"
wait_for '[ -s "$WORK/saved.png" ]' 100 || fail "Save Image wrote nothing"

# Edit: Search, Undo, Redo, Generate, Auto Refresh, Watch Script File,
# Play/Stop, Trace Pixel, Copy Render Command, Render Threads, Fast Engine:
# from the top, Up reaches the last, and twice more.
press alt+e
sleep 0.8
xdotool key Up
sleep 0.2
xdotool key Up
sleep 0.2
xdotool key Up
sleep 0.2
import -window root "$WORK/edit-menu.png"
xdotool key Return
wait_for 'xclip -o -selection clipboard 2>/dev/null | grep -q "^tintlathe-render "' 50 ||
  fail "no render command on the clipboard: $(xclip -o -selection clipboard 2>&1 || true)"
command=$(xclip -o -selection clipboard)
echo "copied: $command"
(cd "$ROOT/$folder" && PATH="$WORK/renderer:$PATH" sh -c "$command") || fail "the copied command failed: $command"
cmp "$WORK/saved.png" "$ROOT/$folder/shade.png" || fail "the copied command wrote other bytes than Save Image"

# File: New Script, Open Script, Open Recent, Examples > its first entry.
press alt+f
sleep 0.8
xdotool key Down Down Down
sleep 0.2
xdotool key Right
sleep 0.8
import -window root "$WORK/examples-menu.png"
xdotool key Return
wait_for '[ -n "$(xdotool search --name "^Tintlathe ver " 2>/dev/null || true)" ]' 50 ||
  fail "the example did not open as a new script"
sleep 0.5
import -window root "$WORK/example.png"
press ctrl+s
wait_for '[ -n "$(visible "^Save Script File\$")" ]' 100 || fail "Save of the example asked for no name"
xdotool key Escape
wait_for '[ -z "$(visible "^Save Script File\$")" ]' 50 || fail "the save dialog stayed open"
[ "$(saved)" == "$want" ] || fail "the script's file changed"
quit_program ""
