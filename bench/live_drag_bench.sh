#!/usr/bin/env bash
# A slider dragged by a real hand while each render takes about 100 ms: the
# real program in a real window under a private X server, a 512 x 512
# script with one number parameter, and a drag along its slider of 60
# pointer motions over 2 s (xdotool). Prints, per drag and as medians:
#   renders started and cancelled during the drag (and after it, until the
#   window is idle again);
#   the time from the last motion to its image on screen: from just before
#   the last motion is sent to the end of the first paint of the preview
#   after the last live image was shown; the goal is one render time +
#   50 ms at most;
#   paints of the preview handled per second during the drag (every value
#   change asks for one, so a window that keeps up paints about as often as
#   the hand moves: 30 per second here).
# The program writes what it showed and painted, with times, to the file
# TINTLATHE_LIVE_STATS names. The script's work is tuned first with
# tintlathe-render so that one 512 x 512 render takes about 100 ms on this
# machine; the window's own single-render time is measured by key steps and
# printed. Figures, not a pass/fail test. Uses the real-window tests'
# helpers (tests/gui/xvfb-session.sh).
#
# Usage: bench/live_drag_bench.sh [build dir] [drags]   (default build 3)
# BENCH_ITER fixes the script's inner loop count instead of tuning it.
set -euo pipefail

. "$(dirname "$0")/../tests/gui/xvfb-session.sh"

write_script() {  # FILE ITER
  cat > "$1" <<SCRIPT
--@param { "phase", 0.5, min = 0, max = 1, step = 0.001 }
local s = 0
for i = 1, $2 do s = s + math.sin(nx * i + P.phase * 6.2832) end
return 128 + 12 * s / math.sqrt($2), 255 * ny, 255 * P.phase
SCRIPT
}

if ! inside_session; then
  cd "$(dirname "$0")/.."
  build="${1:-build}"
  drags="${2:-3}"
  session_prepare "$build/tintlathe" .
  # Median of three renderer times (the renderer's own, without start-up).
  render_ms() {
    for _ in 1 2 3; do
      "$build/tintlathe-render" "$work/root/drag.txt" --width 512 --height 512 -o "$work/tune.png" -v 2>&1 |
        sed -n 's/.*threads, \([0-9.]*\) s,.*/\1/p'
    done | sort -n | sed -n 2p | awk '{ printf "%d", $1 * 1000 }'
  }
  iter=${BENCH_ITER:-40}
  write_script "$work/root/drag.txt" "$iter"
  if [ -z "${BENCH_ITER:-}" ]; then
    for _ in 1 2; do
      ms=$(render_ms)
      iter=$(( iter * 100 / (ms > 0 ? ms : 1) ))
      [ "$iter" -ge 1 ] || iter=1
      write_script "$work/root/drag.txt" "$iter"
    done
  fi
  echo "script: inner loop $iter, tintlathe-render 512 x 512: $(render_ms) ms (median of 3)"
  session_run "$drags"
  exit 0
fi

# ---------------------------------------------------------------- inside Xvfb
DRAGS=$1
STATS="$WORK/live.txt"
now_ms() { echo $(($(date +%s%N) / 1000000)); }
shown_lines() { grep -c '^shown' "$STATS" 2>/dev/null || true; }
# Waits until the log has not grown for a second.
wait_quiet() {
  local size=-1
  while [ "$(stat -c %s "$STATS" 2>/dev/null || echo 0)" != "$size" ]; do
    size=$(stat -c %s "$STATS" 2>/dev/null || echo 0)
    sleep 1
  done
}

start_window() {
  rm -f "$MAP" "$STATS"
  TINTLATHE_LIVE_STATS="$STATS" TINTLATHE_WIDGET_MAP="$MAP" "$WORK/bin/tintlathe" drag.txt >>"$WORK/app.log" 2>&1 &
  app=$!
  wid=$(timeout 30 xdotool search --sync --name "^Tintlathe - drag.txt" 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] || fail "the window never appeared"
  wait_for '[ -f "$MAP" ] && grep -q "^param.phase.slider " "$MAP"' 150 || fail "no parameters panel"
  xdotool windowfocus --sync "$wid"
  sleep 0.5
  # 512 x 512 (the height follows the linked width), then F5.
  local x y w h
  locate widthSpin
  xdotool mousemove $((x + w / 3)) $((y + h / 2)) click --repeat 3 1
  xdotool type --delay 30 "512"
  xdotool key Tab
  sleep 0.3
  press F5
  sleep 2
}

# The window's own single-render time: key steps on the slider, one at a
# time, each waited for.
measure_single() {
  local x y w h n
  locate param.phase.field
  click_at $((x + w / 2)) $((y + h / 2))
  xdotool key shift+Tab
  sleep 0.3
  for _ in 1 2 3 4 5; do
    n=$(shown_lines)
    xdotool key Right
    wait_for '[ "$(shown_lines)" -gt "$n" ]' 50 || fail "a key step rendered nothing"
    sleep 0.2
  done
  single=$(grep '^shown' "$STATS" | awk '{ print $4 }' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
}

# The renderer's threads and the window's may differ: the loop is tuned
# again on the window's own time until a render takes 75 to 135 ms.
iter=$(sed -n 's/^for i = 1, \([0-9]*\) do.*/\1/p' drag.txt)
for attempt in 1 2 3; do
  start_window
  measure_single
  echo "window: inner loop $iter, one 512 x 512 live render takes $single ms (median of 5 key steps)"
  if [ -n "${BENCH_ITER:-}" ] || { [ "$single" -ge 75 ] && [ "$single" -le 135 ]; } || [ $attempt -eq 3 ]; then break; fi
  stop_program
  iter=$(( iter * 100 / (single > 0 ? single : 1) ))
  [ "$iter" -ge 1 ] || iter=1
  write_script drag.txt "$iter"
done
import -window root "$WORK/shot.png"

locate param.phase.slider
sy=$((y + h / 2))
results="$WORK/results.txt"
: > "$results"
for drag in $(seq 1 "$DRAGS"); do
  wait_quiet
  # The thumb sits where the value is: back to 0.2 from the keyboard first.
  xdotool key Home
  xdotool key --repeat 200 --delay 0 Right
  wait_quiet
  sx=$((x + 12 + (w - 24) / 5))
  xdotool mousemove "$sx" "$sy" mousedown 1
  sleep 0.3
  moves=()
  for i in $(seq 1 59); do moves+=(mousemove $((sx + i * 2)) "$sy" sleep 0.0333); done
  first=$(now_ms)
  xdotool "${moves[@]}"
  last=$(now_ms)
  xdotool mousemove $((sx + 120)) "$sy"
  xdotool mouseup 1
  wait_quiet
  python3 - "$STATS" "$first" "$last" "$single" "$drag" <<'PY' | tee -a "$results"
import sys
path, first, last, single, drag = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
shown, paints = [], []
for line in open(path):
    f = line.split()
    if f[0] == "shown":
        shown.append((int(f[1]), int(f[5]), int(f[7])))
    elif f[0] == "paint":
        paints.append(int(f[1]))
before = [s for s in shown if s[0] < first]
after = [s for s in shown if s[0] >= first]
base = before[-1] if before else (0, 0, 0)
end = after[-1]
on_screen = min(p for p in paints if p >= end[0])
latency = on_screen - last
during = [p for p in paints if first <= p <= last]
rate = len(during) / ((last - first) / 1000.0)
print("drag %s: renders started %d, cancelled %d, images shown %d; last motion to its image %d ms (goal %d ms: %s); "
      "preview paints during the drag %.1f per second"
      % (drag, end[1] - base[1], end[2] - base[2], len(after), latency, single + 50,
         "met" if latency <= single + 50 else "missed", rate))
PY
done
python3 - "$results" <<'PY'
import re, statistics, sys
rows = [list(map(float, re.findall(r"[\d.]+", l)))for l in open(sys.argv[1])]
# drag, started, cancelled, shown, latency, goal, rate
med = lambda i: statistics.median(r[i] for r in rows)
print("median of %d drags: started %d, cancelled %d, last motion to its image %d ms, %.1f paints per second"
      % (len(rows), med(1), med(2), med(4), med(6)))
PY
stop_program
