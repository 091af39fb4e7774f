#!/usr/bin/env bash
# The main window's minimum size, in a real window under a private X server:
# xdotool shrinks it to 100 x 50 pixels with and without the three input
# panels, and showing the panels in the shrunk window grows it. Each time,
# from the widget map, every control is on the window, none overlaps
# another, the buttons, toggles, spin controls and the zoom box keep the
# size they have in the roomy window, the one-line fields keep their height,
# and the editor and the preview keep room to work in. Run with English
# labels and with Japanese ones.
# Usage: real-window-min-size-test.sh PROGRAM SOURCE_DIR [ja]
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  program="$1"
  session_prepare "$1" "$2"
  if [ "${3:-}" == ja ]; then
    # The catalogue beside the program, as in the build.
    mkdir -p "$work/bin/locale"
    cp -r "$(dirname "$program")/locale/ja" "$work/bin/locale/"
    mkdir -p "$work/locales"
    if localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" 2>/dev/null; then export LOCPATH="$work/locales"; fi
  fi
  # Without a window manager nothing stops xdotool's size from reaching
  # the window: GTK lays its boxes out once at 100 x 50, below their
  # minimum, before it puts its minimum back.
  gtk_criticals_allowed=(
    "Gtk-CRITICAL .*gtk_distribute_natural_allocation: assertion 'extra_space >= 0' failed"
  )
  session_run "${3:-en}"
  echo "real window minimum size test (${3:-en}) passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
if [ "$1" == ja ]; then
  unset LC_ALL LC_MESSAGES LANGUAGE
  export LANG=ja_JP.UTF-8
fi

# The window's size as "w h".
window_size() { xdotool getwindowgeometry --shell "$wid" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' '; }

# Shrinks the window to 100 x 50 and waits until it and its map have settled.
# Without a window manager to hold the window to its minimum, GTK puts it
# back itself only when the size it asked for last is not that minimum: so
# the window is made roomy first.
shrink() {
  xdotool windowsize "$wid" 900 700
  sleep 0.5
  xdotool windowsize "$wid" 100 50
  sleep 1
  wait_for '[ "$(window_size)" != "100 50" ]' 30 || fail "the window stayed at 100 x 50"
  local before=""
  for _ in $(seq 1 20); do
    before=$(cat "$MAP")
    sleep 0.3
    [ "$(cat "$MAP")" == "$before" ] && break
  done
}

# Checks the map against the window's size and the roomy map ($WORK/roomy.txt).
check_layout() {  # WHAT
  local what=$1 size
  shift
  size=$(window_size)
  cp "$MAP" "$WORK/map-$what.txt"
  import -window root -crop "${size/ /x}+0+0" +repage "$WORK/shot-$what.png"
  echo "$what: window $size"
  awk -v what="$what" -v size="$size" -v roomyfile="$WORK/roomy.txt" '
    BEGIN {
      split(size, s, " "); W = s[1]; H = s[2]; bad = 0
      while ((getline line < roomyfile) > 0) {
        split(line, f, " ")
        if (f[1] != "focus") { rw[f[1]] = f[4]; rh[f[1]] = f[5] }
      }
      fixed = " widthSpin heightSpin linkToggle searchButton zoomCombo saveImage outputBrowse " \
              "baseImageBrowse0 baseImageBrowse1 tableBrowse playToggle playRate minText maxText currentText "
      line1 = " searchField outputText baseImage0 baseImage1 tablePath "
    }
    $1 == "focus" { next }
    {
      n[++count] = $1; x[count] = $2; y[count] = $3; w[count] = $4; h[count] = $5
      if ($2 < 0 || $3 < 0 || $2 + $4 > W || $3 + $5 > H) {
        printf "%s: %s (%d,%d %dx%d) is not inside the %dx%d window\n", what, $1, $2, $3, $4, $5, W, H; bad = 1
      }
      fix = index(fixed, " " $1 " ") > 0 || $1 ~ /^tool/
      if (fix && ($4 != rw[$1] || $5 != rh[$1])) {
        printf "%s: %s is %dx%d, in the roomy window %dx%d\n", what, $1, $4, $5, rw[$1], rh[$1]; bad = 1
      }
      if (index(line1, " " $1 " ") > 0 && ($5 != rh[$1] || $4 < 2 * $5)) {
        printf "%s: the field %s is %dx%d (roomy: %dx%d)\n", what, $1, $4, $5, rw[$1], rh[$1]; bad = 1
      }
      if ($1 == "editor" && ($4 < 200 || $5 < 80)) { printf "%s: the editor is %dx%d\n", what, $4, $5; bad = 1 }
      if ($1 == "messageBox" && $5 < 30) { printf "%s: the message box is %dx%d\n", what, $4, $5; bad = 1 }
      if ($1 == "preview" && ($4 < 120 || $5 < 120)) { printf "%s: the preview is %dx%d\n", what, $4, $5; bad = 1 }
    }
    END {
      for (i = 1; i <= count; i++)
        for (j = i + 1; j <= count; j++)
          if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
            printf "%s: %s and %s overlap\n", what, n[i], n[j]; bad = 1
          }
      exit bad
    }' "$MAP" || fail "$what: controls squeezed, clipped or overlapping (the map is map-$what.txt)"
  for name in editor preview saveImage zoomCombo searchField widthSpin heightSpin messageBox "$@"; do
    grep -q "^$name " "$MAP" || fail "$what: $name is not on the screen"
  done
}

launch_program
sleep 1.5
# The panels shown once in the roomy window, for their controls' sizes there.
show_panels_settled() {
  show_panels
  sleep 0.5
}
hide_panels() {
  local tool x y w h
  for tool in tool6033 tool6030 tool6028; do
    locate "$tool"
    click_at $((x + w / 2)) $((y + h / 2))
  done
  wait_for '! grep -q "^minText " "$MAP"' || fail "the input panels did not go"
  sleep 0.5
}
show_panels_settled
cp "$MAP" "$WORK/roomy.txt"
hide_panels

panels="minText maxText currentText outputText outputBrowse slider playToggle playRate baseImage0 baseImage1 \
baseImageBrowse0 baseImageBrowse1 tablePath tableBrowse"
shrink
check_layout plain
# Shown in the shrunk window, the panels make it grow.
show_panels_settled
check_layout grown $panels
shrink
check_layout panels $panels
stop_program
