#!/usr/bin/env bash
# with-xvfb.sh ends promptly even when its SIGTERM reaches Xvfb in the moment
# between the server's last look at its exit flag and its sleep in epoll_wait.
# Such a server only sees the flag at its next wake-up (the screen saver's
# timer, ten minutes on), and a single kill-and-wait then kept a test that
# had passed running into ctest's timeout.
#
# gdb holds the real server at the entry of epoll_wait with nothing left to
# do (a SIGALRM, whose handler only moves the scheduler's clock, ends the
# poll it was sleeping in), and lets it go once with-xvfb.sh's SIGTERM is
# pending: the handler runs there and the server goes to sleep with the flag
# set, as in the race.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${XVFB_STOP_SCRATCH:-}" ]; then
  command -v gdb >/dev/null || { echo "FAIL: no gdb (scripts/install-deps.sh installs it)"; exit 1; }
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  start=$(date +%s)
  rc=0
  XVFB_STOP_SCRATCH="$scratch" timeout 40 "$here/with-xvfb.sh" bash "$0" || rc=$?
  took=$(( $(date +%s) - start ))
  # gdb has let the server go by then; it ends right after.
  gdb_pid=$(cat "$scratch/gdb.pid" 2>/dev/null || true)
  if [ -n "$gdb_pid" ]; then
    for _ in $(seq 1 100); do
      kill -0 "$gdb_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  if [ $rc -eq 124 ]; then
    echo "FAIL: with-xvfb.sh was still waiting for Xvfb 40 s after its command ended"
    exit 1
  fi
  if [ $rc -ne 0 ]; then
    echo "FAIL: with-xvfb.sh exited with $rc"
    cat "$scratch/gdb.log" 2>/dev/null || true
    exit 1
  fi
  # The race was really set up: the SIGTERM was pending while gdb held the
  # server at its poll.
  if [ ! -f "$scratch/term-pending" ] || ! grep -q "Breakpoint 1, .*epoll_wait" "$scratch/gdb.log"; then
    echo "FAIL: the server was not held at its poll when the SIGTERM came"
    cat "$scratch/gdb.log" 2>/dev/null || true
    exit 1
  fi
  if [ "$took" -gt 15 ]; then
    echo "FAIL: with-xvfb.sh took $took s to stop the server"
    exit 1
  fi
  echo "with-xvfb.sh stopped the server in $took s"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
scratch="$XVFB_STOP_SCRATCH"
xpid=$(pgrep -P "$PPID" -x Xvfb | head -n 1 || true)
[ -n "$xpid" ] || { echo "FAIL: no Xvfb beside this script"; exit 1; }
# A client has come and gone, and the server sleeps.
xdotool getdisplaygeometry >/dev/null
for _ in $(seq 1 100); do
  grep -q epoll_wait "/proc/$xpid/wchan" 2>/dev/null && break
  sleep 0.05
done

# Waits (up to 30 s) until a SIGTERM is pending for the server.
cat >"$scratch/term-wait.sh" <<EOF
for _ in \$(seq 1 1500); do
  pending=\$(awk '/^ShdPnd:/ { print \$2 }' /proc/$xpid/status)
  if (( 0x\$pending & (1 << 14) )); then touch "$scratch/term-pending"; exit 0; fi
  sleep 0.02
done
exit 1
EOF
cat >"$scratch/gdb.cmd" <<EOF
set pagination off
handle SIGALRM nostop noprint pass
handle SIGTERM nostop noprint pass
break epoll_wait
signal SIGALRM
delete
shell touch "$scratch/held"
shell bash "$scratch/term-wait.sh"
detach
quit
EOF
gdb -p "$xpid" -batch -nx -x "$scratch/gdb.cmd" </dev/null >"$scratch/gdb.log" 2>&1 &
echo $! >"$scratch/gdb.pid"
for _ in $(seq 1 300); do
  [ -f "$scratch/held" ] && break
  sleep 0.05
done
[ -f "$scratch/held" ] || { echo "FAIL: gdb did not hold the server at its poll"; exit 1; }
# Done: with-xvfb.sh now stops the server.
