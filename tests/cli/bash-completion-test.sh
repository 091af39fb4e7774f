#!/bin/bash
# The bash completion of tintlathe-render, sourced as bash-completion would:
# options, --format's values, file names, and every option --help lists.
# Usage: bash-completion-test.sh RENDERER SOURCE_DIR
set -u
renderer=$1
completion=$2/data/bash-completion/tintlathe-render
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# complete WORDS... : what the completion offers for the last word, one a
# line, sorted; run in a clean bash without bash-completion's helpers.
complete_words() {
  (cd "$work" && bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _tintlathe_render
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$@")
}

expect() {
  local want=$1; shift
  local got
  got=$(complete_words "$@")
  if [ "$got" != "$want" ]; then
    echo "FAIL: completing [$*]: got [$got], want [$want]" >&2
    failures=$((failures + 1))
  fi
}

touch "$work/spiral.txt" "$work/sky.png" "$work/other file.txt"
mkdir "$work/frames"

expect "--threads" tintlathe-render --th
expect "$(printf '%s\n' bmp gif jpeg mp4 png webm)" tintlathe-render --format ""
expect "jpeg" tintlathe-render --format j
# bash splits "--format=we" at the "=".
expect "webm" tintlathe-render --format = we
expect "$(printf '%s\n' bmp gif jpeg mp4 png webm)" tintlathe-render --format =
expect "$(printf '%s\n' --quality --quiet)" tintlathe-render s.txt --qu
expect "$(printf '%s\n' sky.png spiral.txt)" tintlathe-render s
expect "other file.txt" tintlathe-render -o ot
expect "frames" tintlathe-render --output fr
expect "" tintlathe-render --width ""

# Every option of --help can be completed.
options=$("$renderer" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "FAIL: no options in --help" >&2; failures=$((failures + 1)); }
for option in $options; do
  if ! complete_words tintlathe-render "$option" | grep -qxF -- "$option"; then
    echo "FAIL: $option is in --help but not completed" >&2
    failures=$((failures + 1))
  fi
done

# Registered for the command's name.
registered=$(bash --norc --noprofile -c 'source "$1"; complete -p tintlathe-render' _ "$completion")
case $registered in
  *"-F _tintlathe_render tintlathe-render"*) ;;
  *) echo "FAIL: not registered: $registered" >&2; failures=$((failures + 1)) ;;
esac

[ "$failures" -eq 0 ] && echo "bash completion: all checks passed"
exit $((failures > 0))
