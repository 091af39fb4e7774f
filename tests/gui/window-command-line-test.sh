#!/usr/bin/env bash
# The window's command line without a display: --help and --version (and -h,
# -V) print to standard output and end with 0, an unknown option is a usage
# error (2) on standard error; none of them needs GTK or an X server. The
# control: a plain start without a display fails, so the display really is
# missing.
# Usage: window-command-line-test.sh PROGRAM VERSION
set -euo pipefail
program="$1"
version="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() {  # ARG...: status in $status, output in out and err
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
}

for option in --help -h; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option ended with $status: $(cat "$work/err")"
  head -n 1 "$work/out" | grep -qx 'Usage: tintlathe \[OPTION\]\.\.\. \[FILE\]\.\.\.' || fail "$option: $(cat "$work/out")"
  grep -q -- '--version' "$work/out" || fail "$option does not list --version"
  [ ! -s "$work/err" ] || fail "$option wrote to stderr: $(cat "$work/err")"
done
for option in --version -V; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option ended with $status"
  [ "$(cat "$work/out")" == "tintlathe $version" ] || fail "$option printed: $(cat "$work/out")"
  [ ! -s "$work/err" ] || fail "$option wrote to stderr: $(cat "$work/err")"
done
# Before the files as after them.
run script.txt --help
[ "$status" -eq 0 ] && grep -q '^Usage:' "$work/out" || fail "--help after a file"

for option in --frobnicate -x; do
  run "$option" script.txt
  [ "$status" -eq 2 ] || fail "$option ended with $status, not 2"
  [ ! -s "$work/out" ] || fail "$option wrote to stdout: $(cat "$work/out")"
  grep -q "^tintlathe: .*'$option'" "$work/err" || fail "$option: $(cat "$work/err")"
  grep -q -- "--help" "$work/err" || fail "$option does not point at --help"
done

# The control: without these options the window needs the display it lacks.
run "$work/no-such-script.txt"
[ "$status" -ne 0 ] || fail "the window started without a display: the checks above prove nothing"
echo "the command line answers without a display"
