#!/usr/bin/env bash
# Prints the time from starting the program to its first image on screen,
# under a private X server, from the repository root.
# Usage: bench/startup_bench.sh [build dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-5}"
steps=$(mktemp)
cat > "$steps" <<STEPS
set -u
for run in \$(seq 1 $runs); do
  start=\$(date +%s%N)
  "$build/tintlathe" >/dev/null 2>&1 &
  app=\$!
  while :; do
    if import -window root -crop 500x400+400+150 +repage png:- 2>/dev/null \
         | convert png:- -unique-colors -format "%w" info: 2>/dev/null | awk '{exit !(\$1 > 200)}'; then
      break
    fi
  done
  end=\$(date +%s%N)
  echo "run \$run: first image after \$(( (end - start) / 1000000 )) ms"
  kill \$app; wait \$app 2>/dev/null || true
done
STEPS
tests/gui/with-xvfb.sh bash "$steps"
rm -f "$steps"
