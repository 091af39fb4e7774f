#!/usr/bin/env bash
# Keys and clicks as a user sends them: the built program in a real window
# under a private X server, driven with real X key presses and clicks
# (xdotool). The program writes where its controls are and which has the
# focus (TINTLATHE_WIDGET_MAP), so the clicks follow the layout.
#
# Usage: real-input-test.sh PROGRAM SOURCE_DIR MODE [PLACE...]
#   shortcuts PLACE...  every menu accelerator from each focus place, each
#                       checked by its effect; then Ctrl+Q from the last one
#   toggle              the size link toggle: Space and Return do not flip it,
#                       shortcuts, Tab and typing go on after a click on it
#   undo                Ctrl+Z and Ctrl+Y act on the focused control only
#   dialogs             each file dialog starts from its own last file, and
#                       Save Image writes the name typed, after any other
#   filter              the image filter lists an upper-case .JPG in the
#                       dialog's file list
#   play                F6 from the editor and the Play toggle play the
#                       sequence (the slider moves) and stop it; a frame
#                       scrubbed with the slider's keys and saved is the
#                       renderer's frame for that index
#   play-save           Save Image while playing holds the frame on show
#                       while its dialog is open, saves that frame, and
#                       playing goes on afterwards
#   play-escape         Escape in another X client leaves playing alone;
#                       Escape in Tintlathe stops it
#   play-error          a script error during playing stops it and is shown
#   scroll              the editor's scroll bar follows the text and moves it
#   undo-steps          Ctrl+Z in the editor takes back one typed line, or what
#                       was typed since a pause, at a time; a word typed
#                       quickly goes whole
set -euo pipefail

. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  program="$1"
  session_prepare "$1" "$2"
  # The renderer beside the program, for the frames to compare with.
  if [ -x "$(dirname "$program")/tintlathe-render" ]; then cp "$(dirname "$program")/tintlathe-render" "$work/bin/"; fi
  # Each generation adds a line with the size and index it was given; the
  # last line is a comment, so text typed after it keeps the script valid.
  cat > "$work/root/Samples/Default.txt" <<'SCRIPT'
if x == 0 and y == 0 then
  local f = io.open("generations.log", "a")
  f:write(width, " ", height, " ", seqIndex, "\n")
  f:close()
end
return nx * 255, ny * 255, 0
-- the end
SCRIPT
  shift 2
  # GTK's file chooser, closed with Escape while it still loads its folder,
  # later runs the pending selection of the offered file on its disposed
  # list; only under load, and no call of ours is on that path (we use no
  # tree views).
  gtk_criticals_allowed=(
    "Gtk-CRITICAL .*gtk_tree_view_get_(selection|model): assertion 'GTK_IS_TREE_VIEW \\(tree_view\\)' failed"
    "Gtk-CRITICAL .*gtk_tree_selection_(unselect_all|get_mode|get_selected): assertion 'GTK_IS_TREE_SELECTION \\(selection\\)' failed"
  )
  session_run "$@"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
mode="$1"
shift
LOG="$ROOT/generations.log"
SCRIPT_FILE="$ROOT/s.txt"
SAVED_TITLE="Tintlathe - s.txt"
NEW_TITLE="Tintlathe ver 1.08"

count() { if [ -f "$LOG" ]; then wc -l < "$LOG"; else echo 0; fi; }
title() { xdotool getwindowname "$wid"; }
focused() { sed -n 's/^focus //p' "$MAP" 2>/dev/null; }

# Clicks into the control: text fields near their left end (a spin control's
# buttons sit at the right), the editor below its text (the caret goes to
# the end).
click_place() {
  local name=$1 x y w h
  locate "$name"
  case "$name" in
    editor) click_at $((x + w / 2)) $((y + h - 8)) ;;
    widthSpin | heightSpin | minText | maxText | currentText) click_at $((x + 12)) $((y + h / 2)) ;;
    *) click_at $((x + w / 2)) $((y + h / 2)) ;;
  esac
}

# Puts the keyboard focus on a control as a user would. Buttons, the slider
# and the zoom box are reached with Tab (or Shift+Tab) from a field beside
# them: a click would press them (or open the zoom list). Tab never passes
# through the editor, which types it.
focus_place() {
  local name=$1 from="" key=Tab
  case "$name" in
    searchButton | linkToggle) from=searchField key=shift+Tab ;;
    outputBrowse) from=outputText ;;
    slider) from=currentText ;;
    baseImageBrowse0) from=baseImage0 ;;
    baseImageBrowse1) from=baseImage1 ;;
    tableBrowse) from=tablePath ;;
    zoomCombo | saveImage) from=preview ;;
  esac
  if [ -z "$from" ]; then
    click_place "$name"
  else
    click_place "$from"
    wait_for '[ "$(focused)" == "$from" ]' 20 || fail "a click did not focus $from"
    local was
    for _ in $(seq 1 8); do
      was=$(focused)
      [ "$was" == "$name" ] && break
      [ "$was" != editor ] || fail "$key from $from reached the editor before $name"
      press "$key"
      wait_for '[ "$(focused)" != "$was" ]' 10 || true
    done
  fi
  wait_for '[ "$(focused)" == "$name" ]' 20 || fail "the focus is on '$(focused)', not on $name"
}

# Waits for a window titled exactly $1 and closes it with Escape.
expect_dialog() {
  local pattern="^$1\$" dialog
  wait_for '[ -n "$(visible "$pattern")" ]' || fail "$2: no window \"$1\""
  dialog=$(visible "$pattern")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  wait_for '[ -z "$(visible "$pattern")" ]' || fail "$2: Escape did not close \"$1\""
  # No window manager gives the main window back its activation.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

expect_title() {
  local wanted=$1
  wait_for '[ "$(title)" == "$wanted" ]' 30 || fail "$2: the title is \"$(title)\", not \"$1\""
}

# Types a full path into the file dialog titled $1 and confirms it.
answer_file_dialog() {
  local pattern="^$1\$" dialog
  wait_for '[ -n "$(visible "$pattern")" ]' || fail "no window \"$1\""
  dialog=$(visible "$pattern")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool key ctrl+l
  sleep 0.2
  xdotool key ctrl+a
  xdotool type --delay 15 "$2"
  sleep 0.2
  confirm_dialog "$pattern" || fail "the dialog \"$1\" stayed open"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# Waits for the file dialog titled $1, types $2 (nothing when empty) where
# the focus is as it comes up, over whatever GTK selected there, and
# confirms with Return, which must close it.
type_into_dialog() {
  local pattern="^$1\$" dialog
  wait_for '[ -n "$(visible "$pattern")" ]' || fail "no window \"$1\""
  dialog=$(visible "$pattern")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  if [ -n "$2" ]; then xdotool type --delay 30 "$2"; fi
  sleep 0.3
  confirm_dialog "$pattern" || fail "Return did not close the dialog \"$1\" (typed: \"$2\")"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
}

# The first four bytes of a file, in hex.
magic() { head -c 4 "$1" | od -An -tx1 | tr -d ' \n'; }

# The script file holds exactly what was saved at the start: no character
# from a shortcut, no control character at all.
check_script_file() {
  cmp -s "$SCRIPT_FILE" "$WORK/expected.txt" || {
    od -c "$SCRIPT_FILE" | head -n 20
    fail "$1: the script file changed"
  }
  if tr -d '\r\n' < "$SCRIPT_FILE" | LC_ALL=C grep -q '[[:cntrl:]]'; then fail "$1: control characters in the script"; fi
}

start_program() {
  launch_program
  wait_for '[ "$(count)" -ge 1 ]' 100 || fail "no first image"
  xdotool windowfocus --sync "$wid"

  # The script gets a file, so Ctrl+S has somewhere to write.
  press alt+ctrl+s
  answer_file_dialog "Save Script File" "$SCRIPT_FILE"
  expect_title "$SAVED_TITLE" "Save As at the start"
  cp "$SCRIPT_FILE" "$WORK/expected.txt"
  # Something to find, so Ctrl+F sends the focus to the editor.
  focus_place searchField
  xdotool type --delay 15 "return"
}

quit_from() {
  focus_place "$1"
  quit_program " from $1"
  [ -f "$WORK/bin/TintlatheConfigure.txt" ] || fail "Ctrl+Q from $1 wrote no settings file"
}

# A second click on the preview soon after the first, at the same place,
# arrives as a double click: it must take the focus back all the same.
check_quick_second_click() {
  local x y w h
  echo "--- a quick second click on the preview"
  locate preview
  xdotool mousemove $((x + w / 3)) $((y + h / 3)) click 1
  wait_for '[ "$(focused)" == preview ]' 20 || fail "a click did not focus the preview"
  press Tab
  wait_for '[ "$(focused)" != preview ]' 20 || fail "Tab did not leave the preview"
  xdotool click 1
  wait_for '[ "$(focused)" == preview ]' 20 || fail "a second click within the double-click time left the focus on $(focused)"
}

check_shortcuts_from() {
  local place=$1 n
  echo "--- shortcuts from $place"

  focus_place "$place"
  n=$(count)
  press F5
  wait_for '[ "$(count)" -gt "$n" ]' || fail "F5 from $place did not generate"

  focus_place "$place"
  press F1
  expect_dialog "About" "F1 from $place"

  focus_place "$place"
  press alt+ctrl+s
  expect_dialog "Save Script File" "Alt+Ctrl+S from $place"
  expect_title "$SAVED_TITLE" "after Alt+Ctrl+S from $place"

  focus_place "$place"
  rm -f "$SCRIPT_FILE"
  press ctrl+s
  wait_for '[ -f "$SCRIPT_FILE" ]' || fail "Ctrl+S from $place did not save"
  check_script_file "Ctrl+S from $place"

  if [ "$place" != editor ]; then
    focus_place "$place"
    press ctrl+f
    wait_for '[ "$(focused)" == editor ]' 20 || fail "Ctrl+F from $place did not search (focus: $(focused))"
  fi

  focus_place "$place"
  press ctrl+n
  expect_title "$NEW_TITLE" "Ctrl+N from $place"

  # An unsaved change: Quit asks first, and Escape keeps the program.
  click_place editor
  xdotool type "x"
  expect_title "*$NEW_TITLE" "typing into the new script"
  focus_place "$place"
  press ctrl+q
  expect_dialog "Unsaved changes" "Ctrl+Q from $place"
  kill -0 "$app" 2>/dev/null || fail "Escape in the question ended the program"
  click_place editor
  xdotool key BackSpace
  expect_title "$NEW_TITLE" "taking the change back"

  focus_place "$place"
  n=$(count)
  press ctrl+o
  answer_file_dialog "Open Script File" "$SCRIPT_FILE"
  expect_title "$SAVED_TITLE" "Ctrl+O from $place"
  wait_for '[ "$(count)" -gt "$n" ]' || fail "the opened script was not generated"
}

# The sequence panel, for the playing modes.
set_field() {
  focus_place "$1"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$2"
}

# A screenshot of the control $1 into $WORK/$2.png.
shoot() {
  local x y w h
  locate "$1"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$WORK/$2.png"
}

# Whether the slider's look changes within a second: the sequence plays.
slider_moves() {
  local differing
  shoot slider before
  sleep 1
  shoot slider after
  differing=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1 || true)
  [ "$differing" != "0" ]
}

expect_playing() {
  wait_for 'slider_moves' 5 || fail "$1: the slider does not move"
}

expect_stopped() {
  sleep 0.5
  ! slider_moves || ! slider_moves || fail "$1: the slider still moves"
}

# A script whose frames differ from index to index and that logs each
# render; with $1 it fails at that index.
write_play_script() {
  {
    echo 'if x == 0 and y == 0 then'
    echo '  local f = io.open("generations.log", "a")'
    echo '  f:write(width, " ", height, " ", seqIndex, "\n")'
    echo '  f:close()'
    echo 'end'
    if [ -n "${1:-}" ]; then echo "if seqIndex == $1 then error(\"no frame $1\") end"; fi
    echo 'return nx * 255, ny * 200 + seqIndex * 3, nt * 255'
    echo '-- the end'
  } > "$ROOT/Samples/Default.txt"
}

# The last line of the log once the next generation has written it.
generate() {
  local n
  n=$(count)
  press F5
  wait_for '[ "$(count)" -gt "$n" ]' || fail "F5 did not generate"
  tail -n 1 "$LOG"
}

case "$mode" in
shortcuts)
  start_program
  for place in "$@"; do
    case "$place" in
      minText | maxText | currentText | outputText | outputBrowse | slider | baseImage* | tablePath | tableBrowse)
        grep -q "^minText " "$MAP" || show_panels ;;
    esac
    check_shortcuts_from "$place"
    [ "$place" != preview ] || check_quick_second_click
  done
  eval "last=\${$#}"
  quit_from "$last"
  ;;

toggle)
  start_program
  [ "$(generate)" == "256 256 0" ] || fail "the size does not start at 256 x 256"
  # Click it off; Space and Return must not flip it back.
  click_place linkToggle
  wait_for '[ "$(focused)" == linkToggle ]' 20 || fail "the toggle took no focus"
  press space
  press Return
  sleep 0.3
  # Shortcuts work while it has the focus...
  n=$(count)
  press F5
  wait_for '[ "$(count)" -gt "$n" ]' || fail "F5 after a click on the toggle did nothing"
  press F1
  expect_dialog "About" "F1 after a click on the toggle"
  # ...and Tab leaves it, so the next keys reach the next control.
  wait_for '[ "$(focused)" == linkToggle ]' 20 || fail "the toggle lost the focus to $(focused)"
  press Tab
  wait_for '[ "$(focused)" != linkToggle ]' 20 || fail "Tab did not leave the toggle"
  # Unlinked: a new width leaves the height alone.
  focus_place widthSpin
  xdotool key End BackSpace 8 Tab
  [ "$(generate)" == "258 256 0" ] || fail "the link was on after Space and Return: $(tail -n 1 "$LOG")"
  # Click it on again: switching on leaves both sizes as they are...
  click_place linkToggle
  [ "$(generate)" == "258 256 0" ] || fail "switching the link on changed the sizes: $(tail -n 1 "$LOG")"
  # ...and from then on the width follows the height.
  focus_place heightSpin
  xdotool key End BackSpace 0 Tab
  [ "$(generate)" == "250 250 0" ] || fail "the link did not come back on: $(tail -n 1 "$LOG")"
  # Typing after Tab from the toggle goes into the control Tab reached.
  click_place linkToggle
  for _ in $(seq 1 4); do
    [ "$(focused)" == searchField ] && break
    press Tab
    sleep 0.15
  done
  [ "$(focused)" == searchField ] || fail "Tab from the toggle never reached the search field"
  xdotool key ctrl+a
  xdotool type --delay 15 "return"
  press ctrl+f
  wait_for '[ "$(focused)" == editor ]' 20 || fail "the text typed after the toggle was lost"
  check_script_file "after the toggle"
  quit_from linkToggle
  ;;

undo)
  start_program
  show_panels
  # The editor gets a change to undo, saved, so the title shows any change
  # that Undo or Redo makes to the script.
  click_place editor
  xdotool type --delay 15 -- "-x"
  press ctrl+s
  expect_title "$SAVED_TITLE" "saving the typed text"

  # Fields: three steps back, three forward; the script stays as it is.
  for field in outputText baseImage0 baseImage1 tablePath minText maxText; do
    focus_place "$field"
    xdotool key End
    xdotool type --delay 30 "abc"
    press ctrl+z ctrl+z ctrl+z
    sleep 0.2
    expect_title "$SAVED_TITLE" "Ctrl+Z in $field"
    press ctrl+y ctrl+y ctrl+y
    sleep 0.2
    expect_title "$SAVED_TITLE" "Ctrl+Y in $field"
  done

  # Undo reaches the field's own text: the generation sees it.
  focus_place currentText
  xdotool key End 7
  [ "$(generate)" == "256 256 7" ] || fail "the typed index was not used: $(tail -n 1 "$LOG")"
  focus_place currentText
  press ctrl+z
  [ "$(generate)" == "256 256 0" ] || fail "Ctrl+Z in the index field did not undo it: $(tail -n 1 "$LOG")"
  focus_place currentText
  press ctrl+y
  [ "$(generate)" == "256 256 7" ] || fail "Ctrl+Y in the index field did not redo it: $(tail -n 1 "$LOG")"
  expect_title "$SAVED_TITLE" "undo in the index field"

  focus_place widthSpin
  xdotool key End 1
  press ctrl+z
  press Tab
  [ "$(generate)" == "256 256 7" ] || fail "Ctrl+Z in the width did not undo it: $(tail -n 1 "$LOG")"

  # The search field: after Undo it is empty, so Ctrl+F only focuses it.
  focus_place searchField
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "end"
  press ctrl+z ctrl+z ctrl+z
  press ctrl+f
  sleep 0.3
  [ "$(focused)" == searchField ] || fail "the search field still held text after Ctrl+Z"
  press ctrl+y ctrl+y ctrl+y
  press ctrl+f
  wait_for '[ "$(focused)" == editor ]' 20 || fail "Ctrl+Y in the search field did not bring its text back"

  # Controls without text: nothing happens to the script.
  for place in linkToggle searchButton slider preview saveImage messageBox; do
    focus_place "$place"
    press ctrl+z
    sleep 0.2
    expect_title "$SAVED_TITLE" "Ctrl+Z on $place"
  done

  # In the editor, the editor's own history.
  focus_place editor
  press ctrl+z
  expect_title "*$SAVED_TITLE" "Ctrl+Z in the editor"
  press ctrl+y
  expect_title "$SAVED_TITLE" "Ctrl+Y in the editor"
  # Ctrl+Alt chords that are no shortcut type nothing into the script.
  press ctrl+alt+k ctrl+alt+x ctrl+alt+1
  sleep 0.3
  expect_title "$SAVED_TITLE" "Ctrl+Alt chords in the editor"
  quit_from editor
  ;;

dialogs)
  start_program
  # Saved images, one after another, each under the very name typed, in the
  # format its extension asks for (PNG when unknown or missing), whatever
  # was saved before.
  saves=(
    "one.JPG JPEG"
    "one.jpeg JPEG"
    "two.tif PNG"
    "three.PNG PNG"
    "four.jpeg JPEG"
    "five PNG"
    "six.bmp PC bitmap"
  )
  for row in "${saves[@]}"; do
    read -r name format <<<"$row"
    click_place saveImage
    type_into_dialog "Save Image File" "$name"
    wait_for '[ -s "$name" ]' || fail "typing $name wrote no $name: $(ls)"
    sleep 0.5
    file -b "$name" | grep -q "^$format" || fail "$name holds no $format data: $(file -b "$name")"
  done
  written=$(ls -p | grep -v -e / -e '^s.txt$' -e '^generations.log$' | sort | tr '\n' ' ')
  [ "$written" == "five four.jpeg one.JPG one.jpeg six.bmp three.PNG two.tif " ] ||
    fail "the saved files are named otherwise than typed: $written"

  # A base image remembers its own last file: a .JPG chosen by its typed
  # path is offered again, after the saves above, and Return alone takes it.
  # (GTK keeps the typed-location mode, so this does not show that the image
  # filter lists .JPG files; the filter mode does.)
  show_panels
  mkdir -p pics
  cp one.JPG pics/shot.JPG
  click_tool 6031
  answer_file_dialog "Select Base Image File" "$ROOT/pics/shot.JPG"
  click_tool 6031
  type_into_dialog "Select Base Image File" ""

  # The table's dialog starts at the table's own file under its own filter,
  # not at the images saved above: Return alone opens that table.
  click_tool 6034
  type_into_dialog "Select Table File" ""

  press ctrl+q
  wait_for '! kill -0 $app 2>/dev/null' 100 || fail "Ctrl+Q did not end the program"
  wait "$app" || true
  settings="$WORK/bin/TintlatheConfigure.txt"
  grep -qxF "LastOpendBaseImage=$ROOT/pics/shot.JPG" "$settings" ||
    fail "the base image dialog did not take the offered .JPG: $(cat "$settings")"
  grep -qxF "LastOpendTable=$ROOT/Samples/table.txt" "$settings" ||
    fail "the table dialog did not start at the table's own file: $(cat "$settings")"
  ;;

filter)
  # A fresh start, so GTK's dialog shows its file list rather than the typed
  # location. The base image dialog opens on a.png; End goes to the last
  # file the list shows, which is b.JPG only when the image filter lists
  # it (c.txt is no image and stays hidden either way).
  mkdir -p pics
  convert -size 16x16 xc:red "pics/a.png"
  convert -size 16x16 xc:blue "JPG:pics/b.JPG"
  echo "not an image" > pics/c.txt
  settings="$WORK/bin/TintlatheConfigure.txt"
  printf -- '-BeginConfItemclsFrameMain\nLastOpendBaseImage=%s\n-EndConfItem\n' "$ROOT/pics/a.png" > "$settings"
  TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" >"$WORK/app.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " | head -n 1)
  [ -n "$wid" ] || fail "the window never appeared"
  wait_for '[ -f "$MAP" ] && [ "$(count)" -ge 1 ]' 100 || fail "no first image"
  xdotool windowfocus --sync "$wid"
  show_panels
  click_tool 6031
  wait_for '[ -n "$(visible "^Select Base Image File$")" ]' || fail "no base image dialog"
  dialog=$(visible "^Select Base Image File$")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.8
  xdotool key End
  sleep 0.3
  xdotool key Return
  wait_for '[ -z "$(visible "^Select Base Image File$")" ]' || fail "Return did not close the base image dialog"
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  press ctrl+q
  wait_for '! kill -0 $app 2>/dev/null' 100 || fail "Ctrl+Q did not end the program"
  wait "$app" || true
  grep -qxF "LastOpendBaseImage=$ROOT/pics/b.JPG" "$settings" ||
    fail "the image filter's list did not offer b.JPG: $(grep LastOpendBaseImage "$settings")"
  ;;

scroll)
  for i in $(seq 1 300); do echo "-- line $i"; done >> Samples/Default.txt
  start_program
  read -r _ ex ey ew eh < <(grep "^editor " "$MAP")
  read -r _ bx by bw bh < <(grep "^editorScroll " "$MAP") || fail "the editor has no scroll bar on the screen"
  [ "$bx" -ge $((ex + ew)) ] && [ "$by" -le $((ey + eh / 2)) ] || fail "the scroll bar is not beside the editor"
  bar_pixels() { import -window root -crop "${bw}x${bh}+${bx}+${by}" "$WORK/$1.png"; }
  # The bar follows the text however it moves: Ctrl+End from the editor.
  focus_place editor
  press ctrl+Home
  sleep 0.3
  bar_pixels top
  press ctrl+End
  sleep 0.3
  bar_pixels end
  ! compare -metric AE "$WORK/top.png" "$WORK/end.png" null: 2>/dev/null || fail "the scroll bar stayed put when Ctrl+End scrolled the text"
  # A click low in its trough moves the text; a click on the first line
  # shown then puts the caret there.
  press ctrl+Home
  sleep 0.3
  click_at $((bx + bw / 2)) $((by + bh - 10))
  sleep 0.3
  click_at $((ex + ew / 2)) $((ey + 6))
  xdotool key Home
  xdotool type "X"
  press ctrl+s
  expect_title "$SAVED_TITLE" "saving after the scroll"
  line=$(grep -n '^X' "$SCRIPT_FILE" | cut -d: -f1)
  [ -n "$line" ] && [ "$line" -gt 25 ] || fail "a click on the scroll bar did not scroll the text (typed at line ${line:-none})"
  quit_from editor
  ;;

undo-steps)
  start_program
  # The last line of the saved script that is not empty (saved with CR LF).
  last_line() { tr -d '\r' < "$SCRIPT_FILE" | grep -v '^$' | tail -n 1; }
  save_and_expect_last() {  # LINE WHAT
    press ctrl+s
    expect_title "$SAVED_TITLE" "saving $2"
    [ "$(last_line)" == "$1" ] || fail "$2: the script ends with \"$(last_line)\", not \"$1\""
  }
  click_place editor
  xdotool key ctrl+End Return
  sleep 1.3
  # Three lines, each typed quickly, with pauses between them.
  xdotool type --delay 60 -- "--one"
  xdotool key Return
  sleep 1.3
  xdotool type --delay 60 -- "--two"
  xdotool key Return
  sleep 1.3
  xdotool type --delay 60 -- "--three"
  expect_title "*$SAVED_TITLE" "typing three lines"
  press ctrl+z
  save_and_expect_last "--two" "after one Ctrl+Z"
  press ctrl+z
  save_and_expect_last "--one" "after a second Ctrl+Z"
  press ctrl+y
  save_and_expect_last "--two" "after Ctrl+Y"
  # Right after the save: a word typed quickly is one step, back to the
  # saved text with one Ctrl+Z.
  cp "$SCRIPT_FILE" "$WORK/before-word.txt"
  xdotool type --delay 60 -- "--word"
  expect_title "*$SAVED_TITLE" "typing a word"
  press ctrl+z
  expect_title "$SAVED_TITLE" "one Ctrl+Z after the word"
  press ctrl+s
  cmp -s "$SCRIPT_FILE" "$WORK/before-word.txt" || fail "one Ctrl+Z did not take back the whole word"
  quit_from editor
  ;;

play)
  write_play_script
  start_program
  show_sequence_panel
  set_field maxText 20
  focus_place editor
  press F6
  expect_playing "F6 from the editor"
  press F6
  expect_stopped "F6 again"
  check_script_file "F6 in the editor"
  click_place playToggle
  expect_playing "a click on Play"
  click_place playToggle
  expect_stopped "a click on Stop"
  # A changed (and saved) script: the frames played are of no use now, so
  # the scrubbed one is rendered afresh.
  click_place editor
  xdotool type "x"
  press ctrl+s
  expect_title "$SAVED_TITLE" "saving the changed script"
  n=$(count)
  # Scrub: Home, then five steps right, to index 5; the frame is rendered
  # in the background and shown.
  focus_place slider
  xdotool key Home
  for _ in 1 2 3 4 5; do xdotool key Right; sleep 0.1; done
  wait_for 'tail -n +$((n + 1)) "$LOG" | grep -q "^256 256 5$"' 100 || fail "frame 5 was never rendered: $(tail -n 3 "$LOG")"
  sleep 1.5
  click_place saveImage
  type_into_dialog "Save Image File" "scrubbed.png"
  wait_for '[ -s scrubbed.png ]' || fail "Save Image wrote nothing"
  sleep 0.5
  "$WORK/bin/tintlathe-render" "$SCRIPT_FILE" --min 0 --max 20 --frames 5:6 -o "$WORK/expected0000.png" >/dev/null ||
    fail "the renderer failed"
  differing=$(compare -metric AE scrubbed.png "$WORK/expected0005.png" null: 2>&1 || true)
  [ "$differing" == "0" ] || fail "the scrubbed frame differs from the renderer's frame 5 in $differing pixels"
  quit_from editor
  ;;

play-save)
  write_play_script
  start_program
  show_sequence_panel
  set_field maxText 40
  focus_place editor
  press F6
  expect_playing "F6 from the editor"
  click_place saveImage
  wait_for '[ -n "$(visible "^Save Image File$")" ]' || fail "no Save Image dialog"
  # Moved down (there is no window manager to place it), it leaves the
  # slider in sight. The dialog stays open a while: the slider must not
  # move meanwhile.
  xdotool windowmove "$(visible "^Save Image File$")" 0 300
  sleep 0.5
  shoot slider held1
  sleep 2
  shoot slider held2
  differing=$(compare -metric AE "$WORK/held1.png" "$WORK/held2.png" null: 2>&1 || true)
  [ "$differing" == "0" ] || fail "playing went on behind the Save Image dialog (the slider moved)"
  type_into_dialog "Save Image File" "held.png"
  wait_for '[ -s held.png ]' || fail "Save Image wrote nothing"
  expect_playing "after the dialog"
  # Which frame the file holds, by the renderer's frames.
  "$WORK/bin/tintlathe-render" "$SCRIPT_FILE" --min 0 --max 40 --sequence -o "$WORK/expected0000.png" >/dev/null ||
    fail "the renderer failed"
  saved=""
  for i in $(seq 0 39); do
    if [ "$(compare -metric AE held.png "$WORK/expected$(printf %04d "$i").png" null: 2>&1 || true)" == "0" ]; then
      saved=$i
      break
    fi
  done
  [ -n "$saved" ] || fail "held.png is none of the 40 frames"
  # It is the frame that was on show while the dialog was open: the slider
  # at that index looks as it did then.
  focus_place editor
  press F6
  expect_stopped "F6 after the save"
  set_field currentText "$saved"
  press Tab
  sleep 1
  shoot slider atSaved
  differing=$(compare -metric AE "$WORK/held1.png" "$WORK/atSaved.png" null: 2>&1 || true)
  [ "$differing" == "0" ] || fail "held.png holds frame $saved, not the frame on show while the dialog was open"
  quit_from editor
  ;;

play-escape)
  write_play_script
  start_program
  show_sequence_panel
  set_field maxText 200
  focus_place editor
  press F6
  expect_playing "F6 from the editor"
  xmessage -geometry 300x100+420+250 "another program" &
  other=$!
  owid=$(timeout 10 xdotool search --sync --onlyvisible --name "^xmessage$" | head -n 1)
  [ -n "$owid" ] || fail "xmessage did not appear"
  xdotool mousemove 560 300
  xdotool windowfocus --sync "$owid"
  [ "$(xdotool getwindowfocus)" == "$owid" ] || fail "xmessage did not take the focus"
  for _ in 1 2 3; do
    xdotool key Escape
    sleep 0.3
  done
  [ "$(xdotool getwindowfocus)" == "$owid" ] || fail "the focus left xmessage"
  expect_playing "Escape in another program"
  kill "$other"
  focus_place editor
  press Escape
  expect_stopped "Escape in Tintlathe"
  check_script_file "Escape in the editor"
  quit_from editor
  ;;

play-error)
  write_play_script 4
  start_program
  show_sequence_panel
  set_field maxText 20
  shoot messageBox quiet
  focus_place editor
  press F6
  wait_for 'grep -q " 4$" "$LOG"' 100 || fail "frame 4 was never rendered"
  expect_stopped "the script error"
  # The message box shows the error: far more dark pixels than before.
  shoot messageBox loud
  before=$(convert "$WORK/quiet.png" -threshold 50% -negate -format "%[fx:mean*w*h]" info:)
  after=$(convert "$WORK/loud.png" -threshold 50% -negate -format "%[fx:mean*w*h]" info:)
  [ "${after%.*}" -gt $((${before%.*} + 30)) ] || fail "no error in the message box ($before, then $after dark pixels)"
  quit_from editor
  ;;

*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac
echo "real input test ($mode) passed"
