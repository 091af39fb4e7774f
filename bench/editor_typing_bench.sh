#!/usr/bin/env bash
# How long scripts feel in the editor, measured from outside the program the
# way a user meets them: the real program in a real window under a private
# X server, a generated script opened with Ctrl+O through the file dialog,
# a click into the editor and real X key presses (xdotool). Prints, for each
# script length:
#   open      wall time from Return in the file dialog until the program is
#             idle again (no CPU used for a while) with the script's title,
#             the part of it after the dialog's window went away, and the
#             program's CPU time over it;
#   start     wall time from starting the program with the script as its
#             start-up script until it is idle;
#   keystroke the program's CPU time (the scheduler's count from /proc) per
#             typed character, per Return and per Backspace in a run of
#             keys, and for single keys (Return, Backspace, Down) pressed
#             on the last line shown with a pause after each; from the first
#             key until the program is idle again, idle CPU subtracted;
#   X server  the X server's CPU per typed character, for comparison.
# Auto Refresh stays as a user finds it at start (off), so no generation
# runs while typing. Figures, not a pass/fail test. Starts and finds the
# program and its controls with the real-window tests' helpers
# (tests/gui/xvfb-session.sh).
#
# Usage: bench/editor_typing_bench.sh [build dir] [lines...]   (default 2000 4000)
# BENCH_BREAKS sets how many Returns and Backspaces a run has (default 10).
# With PERF_TYPING=path (PERF_OPEN=path), perf records the typing (the
# opening) into path.LINES.
set -euo pipefail

. "$(dirname "$0")/../tests/gui/xvfb-session.sh"

if ! inside_session; then
  cd "$(dirname "$0")/.."
  build="${1:-build}"
  shift || true
  sizes="${*:-2000 4000}"
  session_prepare "$build/tintlathe" .
  for n in $sizes; do bench/make_long_script.sh "$n" > "$work/long$n.txt"; done
  session_run $sizes
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
SIZES="$*"
xserver=$(pgrep -P "$PPID" -x Xvfb | head -n 1 || true)
tick_ms=$((1000 / $(getconf CLK_TCK)))
typed="local q = 12 -- note "
chars_per_round=${#typed}
rounds=4
breaks=${BENCH_BREAKS:-10}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# CPU ticks used so far by process $1 (all its threads).
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The same in microseconds, from the scheduler's own count: one key costs
# less than a tick, so ticks would only show whether one happened to fall.
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s / 1000 }'; }

# Waits until the program has used at most one tick in 500 ms; prints the
# wall time (ms) at which its CPU count last moved.
wait_idle() {
  local last t quiet_since moved
  last=$(cpu "$app")
  moved=$(now_ms)
  quiet_since=$moved
  while :; do
    sleep 0.02
    t=$(cpu "$app")
    if [ $((t - last)) -gt 1 ]; then
      last=$t
      moved=$(now_ms)
      quiet_since=$moved
    elif [ $(($(now_ms) - quiet_since)) -ge 500 ]; then
      break
    elif [ "$t" != "$last" ]; then
      # A lone tick (the caret blinking) is no work; keep the last real one.
      last=$t
    fi
  done
  echo "$moved"
}

start_program() {
  # A data folder of its own: the recovery copy of the text typed into the
  # last one would bring up the restore question instead of the window.
  XDG_DATA_HOME=$(mktemp -d "$WORK/data.XXXXXX")
  export XDG_DATA_HOME
  launch_program
}

# Waits until the program has used at most one tick (a caret blink) in the
# last second. Work the program defers to idle time (wrapping, colouring
# what scrolls in) is part of what a key costs, so it is waited out too.
wait_settled() {
  local samples=() t
  while :; do
    t=$(cpu_us "$app")
    samples+=("$t")
    if [ ${#samples[@]} -gt 20 ]; then
      samples=("${samples[@]:1}")
      [ $((t - samples[0])) -le 10000 ] && return 0
    fi
    sleep 0.05
  done
}

# CPU ms of the program per key, from the first key until the program has
# settled again, less the idle rate measured just before over 2 s.
# $1: keys sent; the rest: the xdotool command.
measure_keys() {
  local count=$1 c0 x0 w0 c1 x1 w1 i0 i1
  shift
  wait_settled
  i0=$(cpu_us "$app")
  sleep 2
  i1=$(cpu_us "$app")
  c0=$(cpu_us "$app")
  x0=$(cpu_us "$xserver")
  w0=$(now_ms)
  "$@"
  wait_settled
  c1=$(cpu_us "$app")
  x1=$(cpu_us "$xserver")
  w1=$(now_ms)
  awk -v c=$((c1 - c0)) -v i=$((i1 - i0)) -v span=$((w1 - w0)) -v x=$((x1 - x0)) -v n="$count" \
    'BEGIN { idle = i * span / 2000; d = c - idle; if (d < 0) d = 0;
             printf "%.1f ms CPU/key (raw %.1f, idle %.1f; X server %.1f)", d / 1000 / n, c / 1000 / n, idle / 1000 / n, x / 1000 / n }'
}

echo "CPU tick: $tick_ms ms; $((rounds * chars_per_round)) characters, $breaks Returns, $breaks Backspaces per script"
for n in $SIZES; do
  script="$WORK/long$n.txt"
  name="long$n.txt"

  # Open through the file dialog, from a program started with the default script.
  start_program
  wait_idle >/dev/null
  press ctrl+o
  dialog=$(find_window "^Open Script File$" 10)
  [ -n "$dialog" ] || fail "no open dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool key ctrl+l
  sleep 0.2
  xdotool type --delay 15 "$script"
  wait_idle >/dev/null
  [ -z "${PERF_OPEN:-}" ] || { perf record -q --call-graph dwarf,16384 -F 400 -o "$PERF_OPEN.$n" -p "$app" 2>/dev/null & perf=$!; sleep 1; }
  t0=$(now_ms)
  c0=$(cpu "$app")
  # GTK's dialog takes its own time to go away, the same for any file.
  confirm_dialog "^Open Script File$" || fail "the open dialog did not close"
  tc=$(now_ms)
  wait_for '[ "$(xdotool getwindowname "$wid")" == "Tintlathe - $name" ]' 300 ||
    fail "the script did not open: title \"$(xdotool getwindowname "$wid")\""
  t1=$(wait_idle)
  c1=$(cpu "$app")
  echo "$n lines: open $((t1 - t0)) ms, $((t1 - tc)) ms of it after the dialog closed (program CPU $(((c1 - c0) * tick_ms)) ms, the image's generation included)"
  if [ -n "${PERF_OPEN:-}" ]; then kill -INT "$perf"; wait "$perf" || true; fi

  # Into the editor, in the middle of what it shows, and type.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  locate editor
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.3
  [ -z "${PERF_TYPING:-}" ] || { perf record -q --call-graph dwarf,16384 -F 400 -o "$PERF_TYPING.$n" -p "$app" 2>/dev/null & perf=$!; sleep 1; }
  printf '%s lines: typing   %s\n' "$n" \
    "$(measure_keys $((rounds * chars_per_round)) bash -c "for r in \$(seq 1 $rounds); do xdotool type --delay 40 '$typed'; done")"
  printf '%s lines: Return   %s\n' "$n" "$(measure_keys $breaks xdotool key --delay 80 --repeat $breaks Return)"
  printf '%s lines: Backspace %s\n' "$n" "$(measure_keys $breaks xdotool key --delay 80 --repeat $breaks BackSpace)"
  # One key, then a pause, the way most edits come: work deferred to idle time
  # is not shared with the next key. On the last line shown, so each Return
  # and Down scrolls the text by a line.
  xdotool mousemove $((x + w / 2)) $((y + h - 8)) click 1
  sleep 0.3
  for key in Return BackSpace Down; do
    single=""
    for _ in 1 2 3 4 5; do
      single+=" $(measure_keys 1 xdotool key "$key" | cut -d' ' -f1)"
    done
    printf '%s lines: one %s at a time, ms CPU each:%s\n' "$n" "$key" "$single"
  done
  if [ -n "${PERF_TYPING:-}" ]; then kill -INT "$perf"; wait "$perf" || true; fi
  title=$(xdotool getwindowname "$wid")
  [ "${title:0:1}" == "*" ] || echo "  (the title does not show the change: \"$title\")"
  stop_program

  # Started with it as the start-up script.
  cp "$script" Samples/Default.txt.long
  mv Samples/Default.txt Samples/Default.txt.orig
  mv Samples/Default.txt.long Samples/Default.txt
  t0=$(now_ms)
  start_program
  t1=$(wait_idle)
  echo "$n lines: start $((t1 - t0)) ms"
  stop_program
  mv Samples/Default.txt.orig Samples/Default.txt
done
t0=$(now_ms)
start_program
t1=$(wait_idle)
echo "default script: start $((t1 - t0)) ms"
stop_program
