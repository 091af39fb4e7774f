#!/usr/bin/env bash
# Takes docs/screenshot.png: the program under a private X server, started
# from the repository root, after its first image.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
mkdir -p docs
steps=$(mktemp)
cat > "$steps" <<STEPS
set -u
"$build/tintlathe" >/dev/null 2>&1 &
app=\$!
timeout 30 xdotool search --sync --name "^Tintlathe ver " >/dev/null
sleep 2
import -window root -crop 920x640+0+0 +repage docs/screenshot.png
kill \$app
wait \$app 2>/dev/null || true
STEPS
tests/gui/with-xvfb.sh bash "$steps"
rm -f "$steps"
echo "wrote docs/screenshot.png"
