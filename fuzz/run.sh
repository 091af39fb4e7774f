#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each for a bounded
# time on a copy of its seed corpus (the corpus in the repository does not
# grow). Needs clang from the distribution.
#
#   fuzz/run.sh [seconds per target, default 60] [target ...]
#
# Prints the executions and coverage each target reached; exits non-zero
# when any target found a crash (the input is kept in build-fuzz/findings/)
# or ran fewer than FUZZ_MIN_RUNS inputs (default 1000): a target that
# stalls or never starts must not pass as fuzzed.
set -euo pipefail

seconds=${1:-60}
min_runs=${FUZZ_MIN_RUNS:-1000}
shift || true
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$root/build-fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_table fuzz_settings fuzz_numbered_name fuzz_script_text fuzz_image_cache fuzz_lua_compile
           fuzz_param_declarations)
fi

bash "$root/scripts/install-deps.sh"
if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang >/dev/null
fi

cmake -S "$root" -B "$build" -DTINTLATHE_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DTINTLATHE_BUILD_TESTS=OFF -DTINTLATHE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j2

# The targets write their inputs to files; a memory file system keeps that
# from dominating the run time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# Settings round trips are most telling where the locale can encode any
# value; an explicitly chosen locale is left alone.
if [ -z "${LC_ALL:-}" ] && [ -z "${LANG:-}" ]; then
  export LANG=C.UTF-8
fi

work=$build/fuzz-run
findings=$build/findings
mkdir -p "$findings"
failed=0
summary=()
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  # Decoded images run to tens of MiB each; under ASan the freed ones stay
  # mapped for a while, so resident memory grows far past the live heap
  # (about 25 MiB when a 5 s run once crossed 2 GiB).
  case $name in
    image_cache) max_len=65536 rss_limit=4096 ;;
    *) max_len=4096 rss_limit=2048 ;;
  esac
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name"
  cp "$here/corpus/$name/"* "$work/$name/"
  log=$work/$name.log
  echo "== $target: ${seconds}s"
  set +e
  # A fuzzer that hangs while reporting (the leak check's stop-the-world
  # once hung after an out-of-memory report) must not hold up the run.
  timeout -k 10 $((seconds + 120)) "$build/fuzz/$target" "$work/$name" \
    -max_total_time="$seconds" -max_len="$max_len" \
    -rss_limit_mb="$rss_limit" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" >"$log" 2>&1
  status=$?
  set -e
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' || true)
  corpus_files=$(find "$work/$name" -type f | wc -l)
  corpus_bytes=$(find "$work/$name" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  echo "${done_line:-no DONE line}"
  grep -E '^stat::' "$log" || true
  if [ $status -ne 0 ]; then
    failed=1
    echo "!! $target stopped with status $status; last lines of $log:"
    tail -n 40 "$log"
    summary+=("$target: FAILED (status $status), see $log and $findings")
  elif ! [[ "${runs:-}" =~ ^[0-9]+$ ]] || [ "$runs" -lt "$min_runs" ]; then
    failed=1
    echo "!! $target ran ${runs:-an unknown number of} inputs, fewer than $min_runs; last lines of $log:"
    tail -n 20 "$log"
    summary+=("$target: FAILED (${runs:-no} executions, at least $min_runs needed), see $log")
  else
    summary+=("$target: ${runs:-?} executions, $(echo "$done_line" | grep -oE 'cov: [0-9]+'), corpus ${corpus_files} files / ${corpus_bytes} bytes")
  fi
done

echo
echo "== summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
exit $failed
