#!/usr/bin/env bash
# --engine fast gives the bytes, the messages, the problem counts and the
# problem map (--problem-map) of the default engine for every shipped sample, every guide example and the difference corpus
# (tests/cli/fast-corpus): scripts that hit each known difference between
# LuaJIT and Lua 5.2. Corpus files named fast-* must be rendered by the fast
# engine (fast-slices* by rows shared out over threads), fallback-* must be taken by the gate and then fall back, lua-*
# must be declined by the gate, cancel-* must be cancelled in the fast engine. A first line "-- render: ARGS" adds options.
set -euo pipefail
root="$1"
render="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cd "$root"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check() {
  local script="$1" name size extra
  name="$(basename "$script" .txt)"
  extra=()
  if head -1 "$script" | grep -q '^-- render: '; then
    read -r -a extra <<< "$(head -1 "$script" | sed 's/^-- render: //')"
  fi
  # Odd sizes: bands of unequal height, rows that end mid-chunk.
  for engine in lua fast; do
    set +e
    "$render" -v --width 61 --height 47 --index 3 ${extra[@]+"${extra[@]}"} --engine "$engine" \
      -o "$out/$name-$engine.bmp" --problem-map "$out/$name-$engine-map.png" "$script" 2> "$out/$name-$engine.err"
    echo $? > "$out/$name-$engine.status"
    set -e
    # The how-and-how-long line differs by design; every other line must not.
    grep -Ev '^tintlathe-render: frame [0-9]+: ' "$out/$name-$engine.err" > "$out/$name-$engine.msg" || true
    # ...but the counts on it must agree.
    sed -nE 's/^tintlathe-render: frame [0-9]+: .* s, ([0-9]+ colour values wrapped)/\1/p' "$out/$name-$engine.err" \
      > "$out/$name-$engine.counts"
  done
  cmp -s "$out/$name-lua.status" "$out/$name-fast.status" || fail "$name: exit status $(cat "$out/$name-lua.status") vs $(cat "$out/$name-fast.status")"
  cmp -s "$out/$name-lua.msg" "$out/$name-fast.msg" || { fail "$name: messages differ"; diff "$out/$name-lua.msg" "$out/$name-fast.msg" || true; }
  if [ -e "$out/$name-lua.bmp" ] || [ -e "$out/$name-fast.bmp" ]; then
    cmp "$out/$name-lua.bmp" "$out/$name-fast.bmp" || fail "$name: images differ"
  fi
  cmp -s "$out/$name-lua.counts" "$out/$name-fast.counts" \
    || { fail "$name: problem counts differ"; diff "$out/$name-lua.counts" "$out/$name-fast.counts" || true; }
  if [ -e "$out/$name-lua-map.png" ] || [ -e "$out/$name-fast-map.png" ]; then
    cmp "$out/$name-lua-map.png" "$out/$name-fast-map.png" || fail "$name: problem maps differ"
  fi
  local how
  how="$(grep -E '^tintlathe-render: frame [0-9]+: ' "$out/$name-fast.err" | head -1)"
  case "$name" in
    fast-slices*) [[ "$how" == *" slices on LuaJIT"* ]] || fail "$name: not rendered by the fast engine's slices: $how" ;;
    fast-*) [[ "$how" == *"fast engine: "*" on LuaJIT"* ]] || fail "$name: not rendered by the fast engine: $how" ;;
    fallback-*) [[ "$how" == *"the fast engine declined: the worker"* ]] || fail "$name: did not fall back from the worker: $how" ;;
    cancel-*) [[ "$how" == *"fast engine: cancelled"* ]] || fail "$name: not cancelled in the fast engine: $how" ;;
    lua-*) [[ "$how" == *"the fast engine declined: the script"* ]] || fail "$name: not declined by the gate: $how" ;;
  esac
  echo "$name: $how"
}

shift 2
# Further arguments name the scripts to compare instead of all of them.
[ "$#" -gt 0 ] || set -- Samples/*.txt docs/examples/*.txt tests/cli/fast-corpus/*.txt
count=0
for script in "$@"; do
  check "$script"
  count=$((count + 1))
done
echo "$count scripts compared, $failures failures"
[ "$failures" -eq 0 ]
