#!/usr/bin/env bash
# What watching the script file and the inputs costs while nothing changes:
# the window's CPU time (user + system clock ticks from /proc/PID/stat) over
# a quiet stretch, with Edit > Watch Script File on and off, in alternating
# pairs under a private X server. Prints each run and the medians.
# Usage: bench/watch_idle_bench.sh [build dir] [pairs] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
pairs="${2:-3}"
seconds="${3:-10}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/root/scripts"
cp "$build/tintlathe" "$work/bin/"
cp -r Samples Resource "$work/root/"
printf 'return C.GetRGBNormal(0, nx, ny, 0)\n' > "$work/root/scripts/watched.txt"
steps="$work/steps.sh"
cat > "$steps" <<STEPS
set -u
cd "$work/root"
ticks() { awk '{print \$14 + \$15}' "/proc/\$1/stat"; }
measure() {  # on|off
  if [ "\$1" = off ]; then
    printf -- '-BeginConfItemclsFrameMain\nWatchScriptFile=0\n-EndConfItem\n' > "$work/bin/TintlatheConfigure.txt"
  else
    rm -f "$work/bin/TintlatheConfigure.txt"
  fi
  "$work/bin/tintlathe" scripts/watched.txt >/dev/null 2>&1 &
  local app=\$!
  timeout 30 xdotool search --sync --name "^Tintlathe - watched.txt\\\$" >/dev/null 2>&1 || { echo "no window"; kill \$app; return 1; }
  sleep 3  # the first image, then quiet
  local before after
  before=\$(ticks \$app)
  sleep $seconds
  after=\$(ticks \$app)
  kill \$app; wait \$app 2>/dev/null || true
  echo "\$(( after - before ))"
}
on=(); off=()
for pair in \$(seq 1 $pairs); do
  a=\$(measure on); b=\$(measure off)
  echo "pair \$pair: watching on \$a ticks, off \$b ticks over $seconds s"
  on+=("\$a"); off+=("\$b")
done
median() { printf '%s\n' "\$@" | sort -n | awk '{v[NR]=\$1} END {print v[int((NR+1)/2)]}'; }
echo "median over $seconds s: watching on \$(median "\${on[@]}") ticks, off \$(median "\${off[@]}") ticks (\$(getconf CLK_TCK) ticks a second)"
STEPS
tests/gui/with-xvfb.sh bash "$steps"
