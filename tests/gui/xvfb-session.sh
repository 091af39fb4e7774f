# shellcheck shell=bash
# Sourced by the real-program tests: the built program in a real window under
# a private X server, driven with real key presses and clicks (xdotool). The
# program writes where its controls are and which has the focus
# (TINTLATHE_WIDGET_MAP), so clicks can follow the layout.
#
# A test script sources this after `set -euo pipefail`, prepares its work
# folder outside the X server and runs itself again inside one:
#
#   if ! inside_session; then
#     session_prepare PROGRAM SOURCE_DIR   # $work: bin/tintlathe, root/Samples, root/Resource
#     ...                                  # its own files
#     session_run ARG...                   # this script again under with-xvfb.sh
#     ...                                  # its checks of what was left in $work
#     exit 0
#   fi
#   ...                                    # its steps inside the X server, in $ROOT
#
# SESSION_TRACE=1 traces the steps inside; KEEP_WORK=1 keeps the work folder.
# A failing test leaves its last screenshot ($work/shot.png) in $TMPDIR.

session_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$session_dir/gtk-criticals.sh"

inside_session() { [ -n "${SESSION_INSIDE:-}" ]; }

# ---------------------------------------------------------------- outside

# A scratch work folder, removed at the end, with a copy of the program in
# bin/ and of the repository's Samples and Resource in root/, where the
# program is started (it writes its settings beside itself, not into the
# build).
session_prepare() {  # PROGRAM SOURCE_DIR
  work=$(mktemp -d)
  WORK="$work"
  trap session_end EXIT
  mkdir -p "$work/bin" "$work/root"
  cp "$1" "$work/bin/tintlathe"
  cp -r "$2/Samples" "$2/Resource" "$work/root/"
}

session_end() {
  local rc=$?
  if [ $rc -ne 0 ] && [ -f "$work/shot.png" ]; then
    local keep
    keep="${TMPDIR:-/tmp}/$(basename "$0" .sh)-failure-$$.png"
    cp "$work/shot.png" "$keep"
    echo "screenshot at the failure: $keep"
  fi
  if [ -n "${KEEP_WORK:-}" ]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}

# Runs this script again inside a private X server with the arguments given,
# then fails on any critical warning in the program's log that is not in
# gtk_criticals_allowed (set by the caller, a reason beside each). Returns
# only when both went well.
session_run() {
  local rc=0
  SESSION_INSIDE=1 WORK="$work" "$session_dir/with-xvfb.sh" bash ${SESSION_TRACE:+-x} "$0" "$@" || rc=$?
  check_gtk_criticals "$work/app.log" || rc=1
  [ $rc -eq 0 ] || exit $rc
}

# ---------------------------------------------------------------- inside

if inside_session; then
  ROOT="$WORK/root"
  MAP="$WORK/map.txt"
  cd "$ROOT" || exit 1
  trap 'echo "FAIL: line $LINENO: $BASH_COMMAND exited with $?"' ERR
fi
app=""
wid=""
other=""   # another X client the test started

# Says what failed, shows the program's output, keeps a screenshot and ends
# what the test started.
fail() {
  echo "FAIL: $*"
  if inside_session; then
    import -window root "$WORK/shot.png" 2>/dev/null || true
    [ -z "$other" ] || kill "$other" 2>/dev/null || true
    [ -z "$app" ] || kill -9 "$app" 2>/dev/null || true
  fi
  echo "--- the program's output:"
  cat "$WORK/app.log" 2>/dev/null || true
  exit 1
}

# Waits (up to $2 tenths of a second, default 50) until the command in $1
# succeeds. The command sees the caller's variables, not $1, $2...
wait_for() {
  local wait_tries=${2:-50}
  for _ in $(seq 1 "$wait_tries"); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# The first shown window whose name matches $1, or nothing.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

# The same, waiting up to $2 seconds for it.
find_window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

# Presses Return in the dialog whose name matches the pattern $1 and waits
# for it to close, long enough for a starved machine to work through the
# keys typed before; then again, twice at the most: GTK's file chooser may
# show a completion of the typed path just before the key, and that popup
# takes a Return as it would a user's. A second Return sent while the first
# is still queued would reach the main window, so it waits that long first.
confirm_dialog() {
  local confirmed_pattern=$1 dialog
  for _ in 1 2 3; do
    xdotool key Return
    wait_for '[ -z "$(visible "$confirmed_pattern")" ]' 300 && return 0
    dialog=$(visible "$confirmed_pattern")
    if [ -n "$dialog" ]; then xdotool windowfocus --sync "$dialog" 2>/dev/null || true; fi
  done
  return 1
}

# Clicks at ($1, $2) until a window named like $3 shows, three times at the
# most (a click while the program is busy may be lost); prints the window.
click_until_window() {
  local found=""
  for _ in 1 2 3; do
    xdotool mousemove "$1" "$2" click 1
    found=$(find_window "$3" 5)
    [ -n "$found" ] && break
  done
  echo "$found"
}

# Keys go to the main window.
press() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key "$@"
}

click_at() {
  xdotool mousemove "$1" "$2" click 1
  sleep 0.15
}

# Sets x, y, w and h (the caller declares them local) to where the control
# named $1 in the widget map is on the screen.
locate() {
  # shellcheck disable=SC2034 # the caller's
  read -r _ x y w h < <(grep "^$1 " "$MAP") || fail "$1 is not on the screen"
}

# Clicks the ribbon tool with the id $1.
click_tool() {
  local x y w h
  locate "tool$1"
  click_at $((x + w / 2)) $((y + h / 2))
}

# The ribbon's Sequence, Base Image and Table tools show their panels.
show_panels() {
  local tool x y w h
  for tool in tool6028 tool6030 tool6033; do
    locate "$tool"
    click_at $((x + w / 2)) $((y + h / 2))
  done
  wait_for 'grep -q "^minText " "$MAP" && grep -q "^baseImage0 " "$MAP" && grep -q "^tablePath " "$MAP"' ||
    fail "the input panels did not appear"
}

# The ribbon's Sequence tool shows the sequence panel.
show_sequence_panel() {
  click_tool 6028
  wait_for 'grep -q "^playToggle " "$MAP"' || fail "the sequence panel did not appear"
}

# Starts the program ($1, by default the copy in bin/) and waits for its
# window and its widget map. Its output goes to app.log, run after run.
launch_program() {
  rm -f "$MAP"
  TINTLATHE_WIDGET_MAP="$MAP" "${1:-$WORK/bin/tintlathe}" >>"$WORK/app.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --name "^Tintlathe ver " 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] || fail "the window never appeared"
  wait_for '[ -f "$MAP" ] && grep -q "^editor " "$MAP"' 100 || fail "no widget map"
}

# Ends the program with TERM. It must still be running: a crash before this
# point fails.
stop_program() {
  kill -0 "$app" 2>/dev/null || fail "the program ended before the test did"
  kill "$app"
  local status=0
  wait "$app" 2>/dev/null || status=$?
  app=""
  # 143 is the TERM sent above.
  [ $status -eq 143 ] || [ $status -eq 0 ] || fail "the program ended with status $status"
}

# Ctrl+Q in the main window: the program must end by itself, with status 0.
# $1 tells from where, for the messages.
quit_program() {
  press ctrl+q
  wait_for '! kill -0 "$app" 2>/dev/null' 100 || fail "Ctrl+Q$1 did not end the program"
  local status=0
  wait "$app" || status=$?
  app=""
  [ $status -eq 0 ] || fail "after Ctrl+Q$1 the program ended with status $status"
}
