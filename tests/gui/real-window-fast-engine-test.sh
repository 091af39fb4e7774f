#!/usr/bin/env bash
# Edit > Fast Engine as a user reaches it: in a real window under a private X
# server, Alt+E and Up (the last item) turn it on; the next generation (F5)
# and the playback (F6) then start the fast engine's worker, while the first
# generation, before the item was chosen, does not. The choice is kept in the
# settings file and holds after a restart. The worker beside the program is
# a wrapper that notes each start and runs the real one.
# Usage: real-window-fast-engine-test.sh PROGRAM WORKER SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

if ! inside_session; then
  session_prepare "$1" "$3"
  cp "$2" "$work/bin/real-fast-worker"
  printf '#!/bin/sh\necho started >> "%s/worker-starts"\nexec "%s/bin/real-fast-worker" "$@"\n' "$work" "$work" \
    > "$work/bin/tintlathe-fast-worker"
  chmod +x "$work/bin/tintlathe-fast-worker"
  session_run
  grep -qx 'FastEngine=1' "$work/bin/TintlatheConfigure.txt" ||
    { echo "the settings file does not keep the fast engine:"; cat "$work/bin/TintlatheConfigure.txt"; exit 1; }
  echo "real window fast engine test passed"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
starts() { [ -f "$WORK/worker-starts" ] && wc -l < "$WORK/worker-starts" || echo 0; }
launch_program
sleep 2
[ "$(starts)" -eq 0 ] || fail "the default engine started the fast worker"
# Search, Undo, Redo, Generate, Auto Refresh, Play/Stop, Copy Render Command,
# Render Threads, Fast Engine: from the top, Up reaches the last.
press alt+e
sleep 0.8
xdotool key Up
sleep 0.2
import -window root "$WORK/edit-menu.png"
xdotool key Return
sleep 0.3
press F5
wait_for '[ "$(starts)" -ge 1 ]' 100 || fail "F5 with Fast Engine on started no worker"
import -window root "$WORK/shot.png"
before=$(starts)
press F6
wait_for '[ "$(starts)" -gt '"$before"' ]' 100 || fail "the playback started no worker"
press F6
sleep 0.5
quit_program ""

# Kept: the first generation after a restart uses it again.
rm -f "$WORK/worker-starts"
launch_program
wait_for '[ "$(starts)" -ge 1 ]' 100 || fail "after a restart the fast engine was not used"
quit_program " after the restart"
