#!/usr/bin/env bash
# The default layout and the splitter under a real mouse, in a real window
# under a private X server: the image-size row drawn at the default 320-pixel
# left pane looks exactly as it does with room to spare (nothing clipped or
# squeezed), GTK reports no critical problem, and neither a double-click on
# the sash nor a drag to either edge makes a pane vanish.
# Usage: real-window-layout-test.sh PROGRAM SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

# Where the preview's grey background begins in the screenshot $1, just right
# of the sash; at y 150 the left pane shows the editor, never that grey, and
# the preview shows its background above the image.
preview_start() {
  convert "$WORK/$1.png" -crop 920x1+0+150 +repage txt:- |
    awk -F'[,:]' '/#606060/ && $1 >= 100 && !found { print $1; found = 1 }'
}

if ! inside_session; then
  session_prepare "$1" "$2"
  session_run

  if grep -q "CRITICAL" "$work/app.log"; then fail "GTK reported critical problems:"; fi

  default=$(preview_start default)
  [ -n "$default" ] || fail "no preview in the default layout"
  wide=$(preview_start wide)
  [ -n "$wide" ] || fail "no preview after the drags"
  # The sash is as wide in both; the left pane starts at 320 pixels.
  sash=$(( default - 320 ))
  echo "sash $sash px; left pane after the last drag $(( wide - sash )) px"
  [ $(( wide - sash )) -gt 400 ] || fail "the last drag did not widen the left pane"

  # The size row (y 96..124): the link toggle and label at the left, the two
  # size fields at the right end, must look the same at 320 pixels as in the
  # wide pane. A clipped "+" or a squeezed field differs.
  band() {  # SHOT X WIDTH OUT
    convert "$work/$1.png" -crop "$3x29+$2+96" +repage "$work/$4.png"
  }
  band default 0 120 default-left
  band wide 0 120 wide-left
  band default $(( 320 - 180 )) 180 default-right
  band wide $(( wide - sash - 180 )) 180 wide-right
  for part in left right; do
    differing=$(compare -metric AE "$work/default-$part.png" "$work/wide-$part.png" null: 2>&1 || true)
    echo "size row, $part end: $differing pixels differ from the wide pane"
    [ "$differing" == "0" ] || fail "the size row's $part end is not drawn whole at the default width"
  done

  # Both panes survive the double-click and the drags to either edge, each at
  # least as wide as the preview's zoom box and "Save Image" button.
  for s in doubleclick left right; do
    start=$(preview_start "$s")
    [ -n "$start" ] || fail "the preview vanished after: $s"
    left=$(( start - sash ))
    preview=$(( 920 - start ))
    echo "after $s: left pane $left px, preview $preview px"
    [ "$left" -ge 200 ] || fail "the left pane nearly vanished after: $s"
    [ "$preview" -ge 200 ] || fail "the preview nearly vanished after: $s"
  done
  [ "$(preview_start doubleclick)" == "$default" ] || fail "the double-click moved the sash"
  echo "real window layout test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
launch_program
sleep 2
# The pointer rests on the empty screen below the window: nothing hovered.
shot() { xdotool mousemove 100 700; sleep 0.4; import -window root "$WORK/$1.png"; }
drag_sash() {  # FROM_X TO_X, at mid height
  xdotool mousemove "$1" 350 mousedown 1
  sleep 0.2
  local step=$(( ($2 - $1) / 8 )) i
  for i in 1 2 3 4 5 6 7; do xdotool mousemove $(( $1 + i * step )) 350; sleep 0.05; done
  xdotool mousemove "$2" 350
  sleep 0.1
  xdotool mouseup 1
  sleep 0.5
}
shot default
start=$(preview_start default)
# The window sits at (0, 0) without a window manager; the sash is the few
# pixels left of the preview.
xdotool mousemove $(( start - 3 )) 350 click --repeat 2 --delay 100 1
sleep 0.5
shot doubleclick
start=$(preview_start doubleclick)
[ -n "$start" ] && drag_sash $(( start - 3 )) 0
shot left
start=$(preview_start left)
[ -n "$start" ] && drag_sash $(( start - 3 )) 919
shot right
start=$(preview_start right)
[ -n "$start" ] && drag_sash $(( start - 3 )) 560
shot wide
stop_program
