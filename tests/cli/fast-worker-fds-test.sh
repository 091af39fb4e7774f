#!/usr/bin/env bash
# The fast engine's worker inherits no descriptor but its shared block, which
# it maps and closes: its standard streams are /dev/null and nothing else of
# the renderer's is open in it, not even a file the renderer was given open
# for writing. And it runs under a seccomp filter.
set -euo pipefail
render="$1"
dir="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
printf 'while true do end\nreturn 0, 0, 0\n' > "$dir/loop.txt"
exec 7> "$dir/open-for-writing"
"$render" --engine fast --time-limit 20 -o "$dir/out.bmp" "$dir/loop.txt" 2> "$dir/err" &
pid=$!
worker=""
for _ in $(seq 200); do
  worker="$(pgrep -P "$pid" -f tintlathe-fast-worker || true)"
  [ -n "$worker" ] && break
  sleep 0.05
done
[ -n "$worker" ] || { echo "FAIL: no worker started"; cat "$dir/err"; exit 1; }
fds="$(ls /proc/"$worker"/fd | sort -n | tr '\n' ' ')"
[ "$fds" = "0 1 2 " ] || { echo "FAIL: the worker holds descriptors $fds"; ls -l /proc/"$worker"/fd; exit 1; }
for fd in 0 1 2; do
  target="$(readlink /proc/"$worker"/fd/$fd)"
  [ "$target" = /dev/null ] || { echo "FAIL: descriptor $fd is $target"; exit 1; }
done
grep -q '/memfd:tintlathe-fast' /proc/"$worker"/maps || { echo "FAIL: the shared block is not mapped"; exit 1; }
# Writing files, starting programs and sockets are refused by a seccomp filter.
grep -qP '^Seccomp:\t2$' /proc/"$worker"/status || { echo "FAIL: no seccomp filter: $(grep Seccomp /proc/"$worker"/status)"; exit 1; }
# A cancel (here Ctrl+C) kills the worker with the render.
kill -INT "$pid"
wait "$pid" || true
if kill -0 "$worker" 2>/dev/null; then echo "FAIL: the worker outlived the render"; exit 1; fi
echo "worker descriptors: $fds"
