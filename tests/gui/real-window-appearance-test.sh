#!/usr/bin/env bash
# The window as today's desktops show it, in a real window under a private X
# server, three times: as it is, scaled by the desktop (GDK_SCALE=2), and
# under a dark theme (GTK_THEME=Adwaita:dark). Measured on screenshots:
# - the editor's lines at GDK_SCALE=2 are about twice as far apart as at 1
#   (its text scales like the rest of the window);
# - under the dark theme the editor's page is dark with light text, and the
#   link toggle's and the search button's icons are drawn, whole (not a
#   dot), against the button;
# - the window names its class as the desktop entry's StartupWMClass, and
#   sets its icon.
# The three screenshots are kept in ARTEFACT_DIR.
# Usage: real-window-appearance-test.sh PROGRAM SOURCE_DIR ARTEFACT_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$2"
  artefacts="$3"
  mkdir -p "$artefacts"
  # As in a source tree: the window finds its icon in data/icons.
  mkdir -p "$work/root/data"
  cp -r "$2/data/icons" "$2/data/org.tintlathe.tintlathe.desktop" "$work/root/data/"
  # Room for the window scaled twice over.
  XVFB_SCREEN=2560x1600x24 session_run
  for mode in normal scale2 dark; do
    cp "$work/appearance-$mode.png" "$artefacts/"
  done
  echo "screenshots: $artefacts/appearance-{normal,scale2,dark}.png"
  echo "real window appearance test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb

# Grey levels of a part of a screenshot, as "width height" then the values.
grey_pgm() {  # SHOT X Y W H OUT
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -depth 8 "pgm:$6"
}

# Prints facts about the text in an editor crop: the line pitch (median
# distance between the tops of consecutive runs of rows holding ink), the
# page's grey and the ink's mean grey.
text_facts() {  # PGM
  python3 - "$1" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
# P5 header: magic, width, height, maxval, then one byte per pixel.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
pos += 1
w, h = int(fields[1]), int(fields[2])
pixels = data[pos:pos + w * h]
counts = [0] * 256
for v in pixels:
    counts[v] += 1
page = counts.index(max(counts))
ink_rows, ink = [], []
for y in range(h):
    row = pixels[y * w:(y + 1) * w]
    dark = [v for v in row if abs(v - page) > 60]
    ink_rows.append(len(dark) > 0)
    ink.extend(dark)
tops = [y for y in range(1, h) if ink_rows[y] and not ink_rows[y - 1]]
gaps = sorted(b - a for a, b in zip(tops, tops[1:]))
pitch = gaps[len(gaps) // 2] if gaps else 0
print(pitch, page, sum(ink) // max(1, len(ink)))
PYTHON
}

# Width and height of the box around the pixels that stand out from the
# crop's commonest grey.
ink_extent() {  # PGM
  python3 - "$1" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
pos += 1
w, h = int(fields[1]), int(fields[2])
pixels = data[pos:pos + w * h]
counts = [0] * 256
for v in pixels:
    counts[v] += 1
back = counts.index(max(counts))
xs, ys = [], []
for y in range(h):
    for x in range(w):
        if abs(pixels[y * w + x] - back) > 60:
            xs.append(x)
            ys.append(y)
print((max(xs) - min(xs) + 1) if xs else 0, (max(ys) - min(ys) + 1) if ys else 0)
PYTHON
}

# Starts the program with the environment given, shoots its window and
# leaves $shot and the map; the editor's text facts in $facts.
shoot() {  # MODE SCALE ENV...
  local mode=$1 scale=$2 x y w h size
  shift 2
  rm -f "$MAP"
  env "$@" TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" >>"$WORK/app.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] || fail "$mode: the window never appeared"
  wait_for '[ -f "$MAP" ] && grep -q "^editor " "$MAP" && grep -q "^linkToggle " "$MAP"' 100 || fail "$mode: no widget map"
  sleep 2
  cp "$MAP" "$WORK/map-$mode.txt"
  shot="$WORK/appearance-$mode.png"
  size=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd'x')
  import -window root -crop "$size+0+0" +repage "$shot"
  cp "$shot" "$WORK/shot.png"
  # The map is in the toolkit's units, the screenshot in the screen's pixels.
  locate editor
  grey_pgm "$shot" $((x * scale + 4 * scale)) $((y * scale)) $((w * scale * 3 / 4)) $((h * scale)) "$WORK/editor-$mode.pgm"
  facts=$(text_facts "$WORK/editor-$mode.pgm")
  echo "$mode: editor line pitch, page grey, ink grey: $facts"
}

shoot normal 1 GDK_SCALE=1
read -r pitch1 page1 _ <<<"$facts"
class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
wanted=$(sed -n 's/^StartupWMClass=//p' "$ROOT/data/org.tintlathe.tintlathe.desktop")
[ -n "$wanted" ] || fail "the desktop entry names no StartupWMClass"
[ "$class" == "$wanted" ] || fail "the window's class is \"$class\", the desktop entry's StartupWMClass \"$wanted\""
icons=$(xprop -id "$wid" _NET_WM_ICON)
grep -q 'Icon (48 x 48)' <<<"$icons" || fail "the window sets no 48 x 48 icon: $(head -c 200 <<<"$icons")"
stop_program

shoot scale2 2 GDK_SCALE=2
read -r pitch2 _ <<<"$facts"
stop_program
[ "$pitch1" -gt 0 ] && [ "$pitch2" -gt 0 ] || fail "no lines of text found in the editor ($pitch1, $pitch2)"
# About twice: the font's own rounding at each size moves it a little.
[ $((pitch2 * 10)) -ge $((pitch1 * 17)) ] && [ $((pitch2 * 10)) -le $((pitch1 * 23)) ] \
  || fail "at GDK_SCALE=2 the editor's lines are $pitch2 pixels apart, at 1 $pitch1: not about twice"

shoot dark 1 GTK_THEME=Adwaita:dark
read -r _ page ink <<<"$facts"
[ "$page1" -gt 200 ] || fail "the editor's page is not light under the light theme (grey $page1)"
[ "$page" -lt 80 ] || fail "under the dark theme the editor's page is light (grey $page)"
[ "$ink" -gt 120 ] || fail "under the dark theme the editor's text is dark (grey $ink)"
for name in linkToggle searchButton; do
  locate "$name"
  grey_pgm "$shot" "$x" "$y" "$w" "$h" "$WORK/$name.pgm"
  read -r iw ih < <(ink_extent "$WORK/$name.pgm")
  echo "dark: $name ${w}x$h, its icon spans ${iw}x$ih"
  # The icons are 24 pixels across and the magnifier's glass alone 11: a
  # dot, or nothing, spans far less than the whole drawing.
  [ $((iw + ih)) -ge 30 ] || fail "under the dark theme the $name icon spans only ${iw}x$ih pixels"
done
stop_program
