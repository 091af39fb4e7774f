#!/usr/bin/env bash
# Runs a command under a private X server that is stopped afterwards.
# XVFB_SCREEN sets its screen (default 1280x800x24).
set -u

# Xvfb looks at its exit flag just before it goes to sleep in its poll: a
# SIGTERM landing in between is only acted on at its next wake-up, which for
# an idle server is the screen saver's timer ten minutes later. So the
# signal is sent again until the server has gone, and a server that still
# stays is killed. (bash reaps its children as they end, so kill -0 fails
# once the server has exited.)
stop_xvfb() {  # PID
  local tries
  for tries in $(seq 1 50); do
    kill -TERM "$1" 2>/dev/null || break
    for _ in 1 2 3 4 5; do
      kill -0 "$1" 2>/dev/null || break 2
      sleep 0.02
    done
  done
  if kill -0 "$1" 2>/dev/null; then
    echo "with-xvfb.sh: Xvfb ignored $tries SIGTERMs; killed" >&2
    kill -KILL "$1" 2>/dev/null
  fi
  wait "$1" 2>/dev/null
}

dispfile=$(mktemp)
Xvfb -displayfd 9 -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp -noreset 9>"$dispfile" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 200); do [ -s "$dispfile" ] && break; sleep 0.05; done
if [ ! -s "$dispfile" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  stop_xvfb "$xpid"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$dispfile")"
# A data folder of its own: recovery copies never meet the user's, nor
# another test's.
data_home=$(mktemp -d)
export XDG_DATA_HOME="$data_home"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11 GSETTINGS_BACKEND=memory
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# The command's standard error is kept to look for critical warnings; it is
# passed on afterwards.
errors=$(mktemp)
"$@" 2>"$errors"
rc=$?
cat "$errors" >&2
stop_xvfb "$xpid"
rm -f "$dispfile"
rm -rf "$data_home"
. "$(dirname "$0")/gtk-criticals.sh"
# In-process tests answer file dialogs without showing them (wxTEST_DIALOG):
# GTK's chooser, destroyed before it has read its folder, runs its folder
# callback on its disposed views. A shown chooser (the real program, checked
# apart from this) never gets there, and there is no way to wait for the
# chooser from outside it.
gtk_criticals_allowed=(
  "Gtk-CRITICAL \\*\\*: [0-9:.]+: gtk_tree_(view|selection)_[a-z_]+: assertion 'GTK_IS_TREE_(VIEW \\(tree_view\\)|SELECTION \\(selection\\))' failed"
)
if ! check_gtk_criticals "$errors" && [ $rc -eq 0 ]; then
  echo "with-xvfb.sh: failed on the critical warnings above" >&2
  rc=1
fi
rm -f "$errors"
exit $rc
