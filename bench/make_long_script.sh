#!/usr/bin/env bash
# Writes a valid per-pixel script of about LINES lines to stdout: keywords,
# strings, numbers, line and block comments, as a long script has them.
# The bulk sits in a branch no pixel takes, so rendering it stays quick and
# the editor's own cost is what shows.
# Usage: bench/make_long_script.sh LINES
set -euo pipefail
lines="${1:?usage: make_long_script.sh LINES}"
awk -v n="$lines" 'BEGIN {
  print "-- a long script: the body below never runs for a pixel"
  print "local v, s, t, w = 0, \"\", {}, 0"
  print "if seqIndex < 0 then"
  for (i = 4; i <= n - 3; i++) {
    k = i % 8
    if (k == 0) printf "  v = v + 0.125 * nx  -- step %d\n", i
    else if (k == 1) printf "  s = \"label %d\" .. s\n", i
    else if (k == 2) printf "  if v > %d then v = v - 1 end\n", i
    else if (k == 3) printf "  --[[ note %d: a block comment ]]\n", i
    else if (k == 4) printf "  t[%d] = { %d, '"'"'x'"'"', true, 2.5e-3 }\n", i, i
    else if (k == 5) printf "  for j = 1, 3 do v = v + j end\n"
    else if (k == 6) printf "  v = math.floor(v / 3) -- %d\n", i
    else printf "  w = math.sin(v) * %d.5\n", i
  }
  print "end"
  print "return nx * 255, ny * 255, 128"
}'
