#!/usr/bin/env bash
# tintlathe-render --watch as someone with their own editor and an image
# viewer on the output uses it: the script written in place, then saved by
# rename as vim and VS Code do, the base image replaced, a script error and
# its fix; each change gives exactly one new render, equal to a one-off
# render of the same files, and Ctrl+C (SIGINT) ends the watch with status 0
# and no temporary file left beside the output.
# Usage: watch-render-test.sh RENDERER
set -euo pipefail
renderer="$1"
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir expected
size="--width 32 --height 24 --image-b None --table None"
fail() { echo "FAIL: $*"; echo "--- watch log"; cat log || true; exit 1; }

renders() { grep -c '^tintlathe-render: wrote "out.png"' log || true; }
# Waits up to 20 s for the count of renders to reach $1, then a second more
# to see that no further one follows.
expect_renders() {
  for _ in $(seq 400); do [ "$(renders)" -ge "$1" ] && break; sleep 0.05; done
  sleep 1
  [ "$(renders)" == "$1" ] || fail "$(renders) renders after $2, not $1"
  kill -0 "$pid" 2>/dev/null || fail "the watch ended after $2"
}
# out.png holds what a one-off render of the same files gives.
expect_output() {
  "$renderer" s.lua $size --image-a a.png -o expected/out.png 2>/dev/null || true
  cmp -s out.png expected/out.png || fail "out.png after $1 is not the render of the files on disk"
}

printf 'return x * 8, y * 8, 0\n' > s.lua
"$renderer" s.lua $size --image-a None -o a.png
printf 'local r, g, b = C.GetRGB(0, x, y, 0)\nreturn g, r, 40\n' > s.lua

"$renderer" s.lua --watch $size --image-a a.png -o out.png </dev/null 2>log &
pid=$!
expect_renders 1 "the start"
expect_output "the start"

printf 'local r, g, b = C.GetRGB(0, x, y, 0)\nreturn 255 - g, r, 90\n' > s.lua
expect_renders 2 "a write in place"
expect_output "a write in place"

printf 'local r, g, b = C.GetRGB(0, x, y, 0)\nreturn b, g, r\n' > .s.lua.swp
mv .s.lua.swp s.lua
expect_renders 3 "a save by rename"
expect_output "a save by rename"

printf 'return 200, x * 8, y * 8\n' > other.lua
"$renderer" other.lua $size --image-a None -o new-a.png
mv new-a.png a.png
expect_renders 4 "the base image replaced"
expect_output "the base image replaced"

printf 'return (\n' > s.lua
for _ in $(seq 400); do grep -q 's.lua:1:' log && break; sleep 0.05; done
grep -q 's.lua:1:' log || fail "the script error was not said"
expect_renders 5 "a script error"

printf 'local r, g, b = C.GetRGB(0, x, y, 0)\nreturn r, r, r\n' > s.lua
expect_renders 6 "the error fixed"
expect_output "the error fixed"

kill -INT "$pid"
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "the watch did not end on SIGINT"
wait "$pid" || status=$?
pid=
[ "$status" == 0 ] || fail "the watch ended with status $status on SIGINT"
left=$(ls -A | tr '\n' ' ')
[ "$left" == "a.png expected log other.lua out.png s.lua " ] || fail "files left: $left"
echo "watch render test passed"
