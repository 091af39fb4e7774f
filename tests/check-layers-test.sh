#!/usr/bin/env bash
# The layer check on small trees: a clean one passes; an include of a higher
# layer, of no layer, or a loop between two files fails with a message that
# names the file.
# Usage: check-layers-test.sh SOURCE_DIR
set -euo pipefail
checker="$1/scripts/check-layers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {  # tree NAME: a fresh src/ with one file per layer, each including the one below
  rm -rf "$work/$1"
  mkdir -p "$work/$1/src/core/a" "$work/$1/src/imageio" "$work/$1/src/imagewx" "$work/$1/src/gui/b" "$work/$1/src/cli"
  echo '#pragma once' > "$work/$1/src/core/a/Low.h"
  printf '#include "core/a/Low.h"\n' > "$work/$1/src/core/a/Low.cpp"
  printf '#pragma once\n#include "core/a/Low.h"\n' > "$work/$1/src/imageio/Io.h"
  printf '#pragma once\n#include "imageio/Io.h"\n' > "$work/$1/src/imagewx/Wx.h"
  printf '#pragma once\n#include "imagewx/Wx.h"\n' > "$work/$1/src/gui/b/Win.h"
  printf '#include "imageio/Io.h"\n' > "$work/$1/src/cli/Main.cpp"
}

expect() {  # expect STATUS PATTERN NAME
  local status=0
  python3 "$checker" "$work/$3" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$1" ] || { [ -n "$2" ] && ! grep -q -- "$2" "$work/out"; }; then
    echo "case $3: wanted status $1 and \"$2\", got status $status:"
    cat "$work/out"
    exit 1
  fi
}

tree clean
expect 0 "" clean

tree up
echo '#include "gui/b/Win.h"' >> "$work/up/src/core/a/Low.cpp"
expect 1 "src/core/a/Low.cpp: core may not include gui" up

tree across
echo '#include "gui/b/Win.h"' >> "$work/across/src/cli/Main.cpp"
expect 1 "src/cli/Main.cpp: cli may not include gui" across

# The renderer must not reach wxImage, the GUI library's image type.
tree gui-image
echo '#include "imagewx/Wx.h"' >> "$work/gui-image/src/cli/Main.cpp"
expect 1 "src/cli/Main.cpp: cli may not include imagewx" gui-image

tree nowhere
echo '#include "panels/Old.h"' >> "$work/nowhere/src/imageio/Io.h"
expect 1 "in no layer folder" nowhere

tree loop
printf '#pragma once\n#include "gui/b/Win.h"\n' > "$work/loop/src/gui/b/Panel.h"
echo '#include "gui/b/Panel.h"' > "$work/loop/src/gui/b/Win.cpp"
expect 1 "include loop: gui/b/Panel -> gui/b/Win -> gui/b/Panel" loop
echo "the layer check passes a clean tree and names every fault"
