#!/usr/bin/env bash
# Edit > Watch Script File with the real program: the script's file saved by
# another program, by rename (as most editors save) and in place, is read in
# and shown, each within a second, a running generation giving way; with unsaved changes in the window the
# question comes, Return keeps the window's script and Alt+R reloads; a base
# image rewritten on disk is used at once. Turned off in the Edit menu, a
# change is left alone, and Ctrl+Q keeps the setting.
# Usage: real-window-watch-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  mkdir -p "$work/root/scripts"
  printf 'return 255, 0, 0\n' > "$work/root/scripts/watched.txt"
  printf 'return C.GetRGBNormal(0, 0.5, 0.5, 0)\n' > "$work/root/scripts/image.txt"
  convert -size 16x16 xc:'#00ffff' "$work/root/Samples/DefaultImageA_2K.png"
  session_run
  grep -qx 'WatchScriptFile=0' "$work/bin/TintlatheConfigure.txt" \
    || { echo "the settings do not keep watching turned off"; cat "$work/bin/TintlatheConfigure.txt"; exit 1; }
  echo "the watched files were followed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
centre() { convert "$WORK/shot.png" -crop 1x1+$((x + w / 2))+$((y + h / 2)) -format '%[hex:p{0,0}]' info:; }
now_ms() { date +%s%3N; }
# Waits up to $2 seconds until the preview's centre is $1; sets waited_ms.
wait_colour() {
  local want=$1 limit_ms=$(( $2 * 1000 )) start
  start=$(now_ms)
  while :; do
    import -window root "$WORK/shot.png"
    waited_ms=$(( $(now_ms) - start ))
    [ "$(centre)" == "$want" ] && return 0
    [ $waited_ms -lt $limit_ms ] || return 1
    sleep 0.05
  done
}
# Changes the file by the command in $2 and wants the preview to show $1
# within a second. A starved moment may stall one try; a second one must not.
changed_within_second() {
  local want=$1 change=$2 back=$3
  for attempt in 1 2; do
    eval "$change"
    wait_colour "$want" 10 || fail "the preview never showed $want after: $change (centre $(centre))"
    echo "shown $waited_ms ms after: $change"
    [ $waited_ms -le 1000 ] && return 0
    # Back to the colour before, for the second try.
    eval "$back"
    wait_colour "$4" 10 || fail "the preview did not go back to $4"
  done
  fail "showing the changed file took more than a second twice"
}
set_text() { printf 'return %s\n' "$1" > scripts/watched.txt; }  # in place: same file
rename_text() { printf 'return %s\n' "$1" > scripts/.watched.txt.swp && mv scripts/.watched.txt.swp scripts/watched.txt; }

rm -f "$MAP"
TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" scripts/watched.txt >>"$WORK/app.log" 2>&1 &
app=$!
wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - watched.txt\$" 2>/dev/null | head -n 1 || true)
[ -n "$wid" ] || fail "no window titled with the script's name"
wait_for '[ -f "$MAP" ] && grep -q "^preview " "$MAP"' 100 || fail "no widget map"
locate preview
wait_colour FF0000 20 || fail "the script's red image never showed"

changed_within_second 00FF00 "rename_text '0, 255, 0'" "rename_text '255, 0, 0'" FF0000
changed_within_second 0000FF "set_text '0, 0, 255'" "set_text '0, 255, 0'" 00FF00
# The file replaced again by rename: the watch follows the name, not the
# file it first led to.
changed_within_second FFFF00 "rename_text '255, 255, 0'" "rename_text '0, 0, 255'" 0000FF

# A text that comes while a generation runs stops it, and the newest shows:
# the slow script would run for minutes.
rename_text '0, 0, 0' && sleep 0.3
printf 'local s = 0\nfor i = 1, 1e7 do s = s + i end\nreturn 0, 0, 0\n' > scripts/.slow && mv scripts/.slow scripts/watched.txt
sleep 1.5
rename_text '255, 255, 0'
wait_colour FFFF00 10 || fail "a change during a long generation did not stop it (centre $(centre))"
echo "a running generation gave way $waited_ms ms after the change"

# Unsaved changes: a comment typed at the end of the editor.
locate editor
click_at $((x + w / 2)) $((y + h / 2))
press ctrl+End
xdotool type -- '-- mine'
wait_for '[ -n "$(visible "^\*Tintlathe - watched.txt$")" ]' 50 || fail "typing did not mark the script unsaved"
set_text '255, 0, 255'
question=$(find_window "^Script file changed$" 10)
[ -n "$question" ] || fail "no question before unsaved changes were replaced"
import -window root "$WORK/question.png"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Return
wait_for '[ -z "$(visible "^Script file changed$")" ]' 50 || fail "Return did not answer the question"
sleep 0.5
locate preview
import -window root "$WORK/shot.png"
[ "$(centre)" == "FFFF00" ] || fail "Keep mine did not keep the image of the window's script (centre $(centre))"
[ -n "$(visible "^\*Tintlathe - watched.txt$")" ] || fail "Keep mine did not keep the unsaved changes"
grep -q '255, 0, 255' scripts/watched.txt || fail "Keep mine changed the file"
# The same file again asks nothing; a new text asks again, and Alt+R reloads.
rename_text '0, 255, 255'
question=$(find_window "^Script file changed$" 10)
[ -n "$question" ] || fail "no question for the second change"
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key alt+r
wait_for '[ -z "$(visible "^Script file changed$")" ]' 50 || fail "Alt+R did not answer the question"
wait_colour 00FFFF 10 || fail "Reload did not show the file's script (centre $(centre))"
wait_for '[ -n "$(visible "^Tintlathe - watched.txt$")" ]' 50 || fail "after Reload the script still counts as unsaved"

# Our own save asks nothing and reads nothing back.
press ctrl+s
sleep 1.5
[ -z "$(visible "^Script file changed$")" ] || fail "the window's own save raised the question"

# A base image rewritten on disk: the next image uses it at once.
cp scripts/image.txt scripts/watched.txt
wait_colour 00FFFF 10 || fail "the base image script did not show image A's cyan (centre $(centre))"
convert -size 16x16 xc:'#ff8000' Samples/.a.png && mv Samples/.a.png Samples/DefaultImageA_2K.png
wait_colour FF8000 10 || fail "the rewritten base image was not used (centre $(centre))"
echo "the rewritten base image was shown $waited_ms ms after"
convert -size 16x16 xc:'#0080ff' png:- > Samples/DefaultImageA_2K.png
wait_colour 0080FF 10 || fail "the base image written in place was not used (centre $(centre))"

# Edit > Watch Script File (Search is highlighted as the menu opens; five
# down past Undo, Redo, Generate and Auto Refresh) turns it off: a change
# on disk is left alone then, and Ctrl+Q keeps the choice.
press alt+e
sleep 0.8
xdotool key Down Down Down Down Down
sleep 0.2
import -window root "$WORK/edit-menu.png"
xdotool key Return
sleep 0.5
rename_text '255, 255, 255'
sleep 1.5
import -window root "$WORK/shot.png"
[ "$(centre)" == "0080FF" ] || fail "with watching off the changed file was still read (centre $(centre))"

quit_program ""
